// Not a test: a window that shows the Win32 table, tabs, status bar and
// chart canvas with the program's own charts, to look at and to take
// screenshots of (at each DPI the prefix is set to).
//
//   controls_showcase.exe [table|scrolled|charts] [SECONDS=20]
//
// `scrolled`: the table scrolled sideways to a cell far right, its first
// column in place.

#include <cmath>
#include <cstdlib>
#include <string>

#include <windows.h>

#include <commctrl.h>

#include "platform/dialog_template.h"
#include "platform/status_bar.h"
#include "platform/table.h"
#include "platform/tabs.h"
#include "platform/win32/complex_controls.h"
#include "results/chart/chart_stack.h"
#include "results/chart/histogram.h"
#include "results/chart/run_chart.h"
#include "results/reader.h"
#include "results/verdict.h"

namespace {

using quelt::TCheck;
using quelt::TColor;

// A result of many rows and columns: file names, checks, values with some
// out of tolerance in red.
class TShowcaseModel : public quelt::TTableModel {
  public:
    // Twelve million cells in all, none of them stored: Cell works each one out from its row and
    // column when asked.
    int RowCount() const override { return 20000; }
    int ColumnCount() const override { return 600; }
    quelt::TTableColumn Column(int column) const override {
        if (column == 0) return {"File Name", "", TCheck::None};
        if (column == 1) return {"Use", "Rows taken into the charts", TCheck::Partial};
        return {"ADR:" + std::to_string(column * 10) + " SY:X ACT", "", TCheck::None};
    }
    quelt::TTableCell Cell(int row, int column) const override {
        quelt::TTableCell cell;
        if (column == 0) {
            cell.Text = "part" + std::to_string(row + 1) + ".dat";
            // Rows 4, 13, 22 and so on, which show as part5, part14 and part23.
            cell.Bold = row % 9 == 4;
            return cell;
        }
        if (column == 1) {
            // Rows 2, 7, 12 and so on are off and the rest on, which is the mixture the column's
            // Partial check in Column stands for.
            cell.Check = row % 5 == 2 ? TCheck::Off : TCheck::On;
            return cell;
        }
        // Swings between 24.970 and 25.030. The red cells are those where the sine passes about
        // 0.83 in size, since 0.03 * 0.83 is roughly 0.025.
        const double value = 25 + 0.03 * std::sin(row * 0.7 + column);
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", value);
        cell.Text = text;
        cell.Align = quelt::TAlign::Right;
        if (std::abs(value - 25) > 0.025) {
            cell.Background = TColor{255, 138, 138};
            cell.Foreground = TColor{170, 0, 0};
        }
        cell.Italic = column == 3;
        return cell;
    }
};

// Builds the text that ParseResult reads for the charts: a header line and 60 rows, separated by
// commas and ended by CR LF. It uses no random numbers, so each run shows the same charts.
std::string ResultText() {
    std::string text =
        "File Name,ADR:10 SY:X ACT,ADR:10 SY:X NOM,ADR:10 SY:X UTOL,ADR:10 SY:X LTOL,"
        "ADR:10 SY:X DEV\r\n";
    for (int row = 0; row < 60; ++row) {
        // The two waves together stay within 0.014 + 0.006 = 0.020, the tolerance written in each
        // row. The extra 0.012 lifts row 17 to about 0.021, just outside; row 41 drops to about
        // -0.015 and stays inside.
        const double deviation = 0.014 * std::sin(row * 0.45) + 0.006 * std::cos(row * 1.7) +
                                 (row == 17 ? 0.012 : 0) - (row == 41 ? 0.015 : 0);
        char line[160];
        std::snprintf(line, sizeof line, "part%d.dat,%.3f,25.000,0.020,-0.020,%.3f\r\n", row + 1,
                      25 + deviation, deviation);
        text += line;
    }
    return text;
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_SIZE:
            quelt::LayOutFrameClient(window);
            return 0;
        case WM_DESTROY:
            // Makes GetMessageW return 0, which ends the loop in wmain, whether the user or the
            // timer closed the window.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, w, l);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool charts = argc > 1 && std::wstring(argv[1]) == L"charts";
    const int seconds = argc > 2 ? _wtoi(argv[2]) : 20;
    // Registers the common control classes, which has to happen before a window of such a class is
    // created.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour given in place of a brush needs the + 1, so that colour number 0 is not
    // taken for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"QueltShowcase";
    RegisterClassExW(&wc);
    // Scales the frame with the screen: its 900 by 600 at 96 DPI become 1350 by 900 at 144.
    const UINT dpi = GetDpiForSystem();
    const HWND frame =
        CreateWindowExW(0, wc.lpszClassName, L"Controls showcase", WS_OVERLAPPEDWINDOW, 0, 0,
                        MulDiv(900, int(dpi), 96), MulDiv(600, int(dpi), 96), nullptr, nullptr,
                        wc.hInstance, nullptr);

    quelt::TTabs& tabs = *quelt::MakeTabs(frame);
    const RECT none = {0, 0, 10, 10};
    // Handed to the table by address, so it lives in wmain, past the end of the message loop.
    TShowcaseModel model;
    const HWND table = quelt::MakeTableControl(
        tabs.Handle(), 1, none,
        quelt::kTableFrozenFirstColumn | quelt::kTableRowNumbers | quelt::kTableStripes);
    quelt::TableOfControl(table)->SetModel(&model);
    quelt::TableOfControl(table)->FitColumns(2);
    tabs.AddTab(table, "&Table");

    quelt::results::TTable result;
    quelt::results::TReadError error;
    quelt::results::ParseResult(ResultText(), result, error);
    // Built from the parsed result, so ParseResult has to come first. The charts take both, and
    // the stack takes the charts by address; as locals of wmain they all last through the message
    // loop.
    const quelt::results::TVerdicts verdicts(result);
    const quelt::chart::TRunChart run(result, verdicts, 0);
    const quelt::chart::THistogramChart histogram(result, verdicts, 0);
    quelt::chart::TChartStack stack;
    stack.SetDrawings(&run, &histogram);
    const HWND canvas = quelt::MakeCanvasControl(tabs.Handle(), 2, none, "charts");
    quelt::CanvasOfControl(canvas)->SetDrawing(&stack);
    tabs.AddTab(canvas, "C&harts");

    quelt::TStatusBar& bar = quelt::StatusBarOf(frame);
    bar.SetPaneText(bar.AddPane("watchState"), "Watching 2 folders");
    // The escapes are the two UTF-8 bytes of an accented e, so the pane also shows text beyond
    // ASCII.
    bar.SetPaneText(bar.AddPane("fileState"), "C:\\lot\\r\xc3\xa9sultat.txt");
    bar.ShowMessage("Read at 10:00:00");
    // Both tabs must have been added by now: index 0 is the table and 1 the charts. Words other
    // than `charts` open the table.
    tabs.SetCurrentTab(charts ? 1 : 0);
    if (argc > 1 && std::wstring(argv[1]) == L"scrolled")
        quelt::TableOfControl(table)->SetCurrent(3, 40);

    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    // The callback runs from DispatchMessageW below. Destroying the frame there takes the same way
    // out as closing it by hand: WM_DESTROY, then the quit message.
    SetTimer(frame, 1, static_cast<UINT>(seconds) * 1000,
             [](HWND w, UINT, UINT_PTR, DWORD) { DestroyWindow(w); });
    MSG message;
    // Stops at 0 for the quit message and also at -1, which GetMessageW returns on an error.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
