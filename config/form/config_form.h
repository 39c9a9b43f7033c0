#pragma once
// TConfig: the Configuration form. The user types an address record number
// and an SY value, ticks the values wanted and presses Enter; the entry joins
// the entry list as one config file line, sorted in at its place. The File
// menu creates, opens and saves config files.
//
// The entry list (config/entry_list.h) is the form's whole model: it holds
// the bytes of each entry line exactly as the file holds them, the list
// control shows them row for row, and Save writes those bytes back, so a
// file opened and saved unedited stays byte for byte the same whatever 8-bit
// character set it was written in.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/entry_list.h"
#include "config/features.h"
#include "extract/value_kind.h"
#include "io/safe_save.h"
#include "platform/dialog.h"

namespace quelt {

class TConfig : public TDialog {
  public:
    TConfig(TServices& services, TWindowHandle parent);
    ~TConfig() override;

    // What an unsaved form is called.
    static constexpr std::string_view kUntitled = "Untitled";

    // State, for the main window and tests.
    bool IsChanged() const { return ChangedFlag != 0; }
    const std::string& FileName() const { return CurrentFileName; }
    // The bytes of the list lines, first to last; empty while the form is closed.
    std::vector<std::string> EntryLines() const;

    // Entry form and list.
    void CmEnter();
    void CmClear();
    void CmDelete();
    void CmHelp();
    void CmSelChange();
    void CmLoadLine();

    // File menu.
    void CmFileNew();
    void CmFileOpen();
    // Opens `path` as File / Open does once that file is chosen: the change
    // prompt first, then its entries, or "File open error". Only while the
    // form is open.
    void OpenFile(const std::string& path);
    void CmFileSave();
    void CmFileSaveAs();
    // Recent Files: entry `index`, 0 the most recent.
    void CmFileRecent(std::size_t index);
    void CmExit();
    // File / Import Features: a data file chosen, then ImportFeaturesFrom.
    void CmFileImportFeatures();
    // Reads the features of the data file `path` and shows them in the
    // import dialog; its OK adds the ticked ones as entry lines. A file that
    // cannot be read, or has no header line, gives its message instead. Only
    // while the form is open.
    void ImportFeaturesFrom(const std::string& path);

  protected:
    void SetupWindow() override;
    bool CanClose() override;
    // A config file dropped on the form opens as File / Open opens it.
    bool CanDrop(const std::vector<std::string>& paths) const override;
    void Drop(const std::vector<std::string>& paths) override;

  private:
    // How text typed on the form becomes bytes: in the character set of the
    // file that was opened (Latin-1 when its bytes are not UTF-8), else UTF-8.
    enum class TCharset { Utf8, Latin1 };

    void ClearForm();
    void NewForm();
    // The change prompt; true when the command may go on. Its Yes goes on only
    // once the entries are in a file.
    bool ChangePrompt();
    void OpenChosen(const std::string& path);
    bool Save();
    bool SaveAs();
    // With `checkFile`, the file must still be as it was read or last saved,
    // or the user agrees to replace it.
    bool SaveLines(bool checkFile);
    bool WriteFile(bool checkFile);
    void ReadFile();
    void ShowFileName();
    void AddFeatures(const std::vector<TFeaturePick>& picks, const TFeatureList& features,
                     const std::string& dataName);
    void ShowEntries();
    void ShowNames();
    // The file just read or written joins the front of Recent Files.
    void RememberRecentFile();
    void ShowRecentFiles();

    // The selected row of the list, -1 for none.
    int SelectedRow() const;
    // Shows `line` as row `row` of the list, with the feature's name from
    // the last imported data file as its tooltip.
    void InsertRow(int row, const std::string& line);
    // The name of the feature of `line` in the last imported data file, UTF-8.
    std::string NameOf(const std::string& line) const;
    int BoxOf(int kind) const;
    void AddLine(std::string line);
    void RemoveLine(std::size_t row);
    std::string DescriptionBytes() const;
    void SetDescription(std::string bytes);
    std::string FieldBytes(int id, std::size_t limit) const;
    // Bytes of the form's character set as UTF-8 text.
    std::string Decode(std::string_view bytes) const;

    TEntryList Entries;
    // The check box of each value kind, found on the template by its label.
    std::array<int, kValueKinds> KindBoxes{};
    std::string CurrentFileName;
    // What the file held when it was opened or last saved.
    TFileState FileState;
    std::int16_t ChangedFlag = 0;
    TCharset Charset = TCharset::Utf8;
    // The description's bytes as last read or set, and the text the field
    // showed for them: unedited, the bytes are written back as they were.
    std::string DescriptionRead;
    std::string DescriptionShown;
    // The names of the features of the last imported data file, by
    // FeatureKey: the tooltips of the entry lines.
    std::unordered_map<std::string, std::string> ImportedNames;
};

}  // namespace quelt
