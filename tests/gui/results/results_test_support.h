#pragma once
// Shared by the Results window's tests: a scratch folder, the window's menu
// items by the texts shown, and a small result file whose every cell is
// known.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame_window.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "platform/user_settings.h"
#include "results/window/live_result.h"
#include "results/window/result_data.h"
#include "tests/support/test_files.h"

namespace quelt::testing {

namespace fs = std::filesystem;

class TResultsScratch {
  public:
    fs::path Path(std::string_view name) const { return dir_.Path() / name; }
    std::string Text(std::string_view name) const { return Path(name).string(); }
    std::string Write(std::string_view name, std::string_view bytes) const {
        testing_support::WriteBytes(Path(name), bytes);
        return Text(name);
    }
    // Writes a new file and renames it over `name`, as a safe save does.
    std::string Replace(std::string_view name, std::string_view bytes) const {
        const std::string temp = std::string(name) + ".new";
        Write(temp, bytes);
        fs::rename(Path(temp), Path(name));
        return Text(name);
    }
    const fs::path& Root() const { return dir_.Path(); }

  private:
    testing_support::TScratchDir dir_;
};

// The scripted services with the user's settings in the INI file `file`,
// as the desktop keeps them.
class TIniScriptedServices : public TScriptedServices {
  public:
    explicit TIniScriptedServices(const fs::path& file) : ini_(file.string()) {}
    TUserSettings& UserSettings() override { return ini_; }

  private:
    TIniUserSettings ini_;
};

// The item `item` of menu `menu` of a frame window, by the texts shown (an
// accelerator named after a TAB is not part of the text): its command,
// 0 when there is none.
inline int MenuCommand(const TFrameWindow& window, std::string_view menu, std::string_view item) {
    const std::vector<std::string> menus = MenuBarTexts(window.Window());
    for (std::size_t m = 0; m < menus.size(); ++m) {
        if (menus[m] != menu) continue;
        for (const TMenuItemView& view : PopupItems(window.Window(), static_cast<int>(m)))
            if (std::string_view(view.Text).substr(0, view.Text.find('\t')) == item)
                return view.Command;
    }
    ADD_FAILURE() << "no menu item " << menu << " / " << item;
    return 0;
}

// What the user sees of that item, and a click on it.
inline TMenuItemView MenuItem(const TFrameWindow& window, std::string_view menu,
                              std::string_view item) {
    const int command = MenuCommand(window, menu, item);
    return command ? testing::MenuItem(window.Window(), command) : TMenuItemView{};
}
inline void ChooseMenuItem(const TFrameWindow& window, std::string_view menu,
                           std::string_view item) {
    if (const int command = MenuCommand(window, menu, item))
        TriggerMenuItem(window.Window(), command);
}

// Three features: 10 X with ACT, NOM, UTOL, LTOL and DEV; 20 D with ACT and
// EXC; 30 R with ACT alone (no verdict). b.dat has 10 X above its upper limit
// and 20 D with EXC 0.020; d.dat has 10 X below its lower limit; c.dat is an
// error row; 30 R is not in b.dat.
//
//   model column  0     1     2     3      4      5     6      7      8
//                 name  X ACT X NOM X UTOL X LTOL X DEV D ACT  D EXC  R ACT
inline constexpr std::string_view kResult =
    "File Name,ADR:10 SY:X ACT,ADR:10 SY:X NOM,ADR:10 SY:X UTOL,ADR:10 SY:X LTOL,"
    "ADR:10 SY:X DEV,ADR:20 SY:D ACT,ADR:20 SY:D EXC,ADR:30 SY:R ACT\r\n"
    "a.dat,25.012,25.000,0.020,-0.020,0.012,80.110,,5.020\r\n"
    "b.dat,25.032,25.000,0.020,-0.020,0.032,80.170,0.020, \r\n"
    "Error in processing header for c.dat\r\n"
    "d.dat,24.975,25.000,0.020,-0.020,-0.025,79.950,0,5.010\r\n";

// A result of `rows` rows and `features` features of five columns each
// (ACT NOM UTOL LTOL DEV); `shift` moves every ACT, so that a second write
// differs from the first in every row.
inline std::string LargeResult(int rows, int features, double shift = 0) {
    std::string out = "File Name";
    for (int f = 1; f <= features; ++f)
        for (const char* kind : {"ACT", "NOM", "UTOL", "LTOL", "DEV"})
            out += ",ADR:" + std::to_string(f) + " SY:X " + kind;
    out += "\r\n";
    char cell[64];
    for (int r = 0; r < rows; ++r) {
        out += "part" + std::to_string(r) + ".dat";
        for (int f = 1; f <= features; ++f) {
            const double dev = ((r * 7 + f * 3) % 41 - 20) / 1000.0 + shift;
            std::snprintf(cell, sizeof cell, ",%.3f,10.000,0.030,-0.030,%.3f", 10 + dev, dev);
            out += cell;
        }
        out += "\r\n";
    }
    return out;
}

// Reads `path` and works out its figures as the window's background read
// does, but at once.
inline std::shared_ptr<const TResultFigures> Loaded(const std::string& path) {
    return FiguresOf(ReadResult(fs::path(path)));
}

}  // namespace quelt::testing
