// What opening a table costs on the Win32 backend: the time from making
// the control to its first paint, for tables of the same visible part and
// ever more rows and columns, and the cells the model was asked for. The
// huge table should cost what its visible part costs.
//
//   scripts/wine-gui.sh run FOLDER build-windows/tests/gui/win32/win32_table_open.exe

#include <chrono>
#include <cstdio>
#include <string>

#include <windows.h>

#include <commctrl.h>

#include "platform/dialog_template.h"
#include "platform/table.h"
#include "platform/win32/complex_controls.h"

namespace {

using Clock = std::chrono::steady_clock;

// Computes each cell from its row and column and stores none, so a table of 20000 x 600 takes no
// more memory in the model than a small one.
class TModel : public quelt::TTableModel {
  public:
    TModel(int rows, int columns) : rows_(rows), columns_(columns) {}
    int RowCount() const override { return rows_; }
    int ColumnCount() const override { return columns_; }
    quelt::TTableColumn Column(int column) const override {
        return {"Feature " + std::to_string(column), "", quelt::TCheck::None};
    }
    // Row 2, column 5 gives 2 * 0.001 + 5, the text "5.002000", and since 2 + 5 divides by 7 it
    // also gets the background colour.
    quelt::TTableCell Cell(int row, int column) const override {
        ++asked;
        quelt::TTableCell cell;
        cell.Text = std::to_string(row * 0.001 + column);
        if ((row + column) % 7 == 0) cell.Background = quelt::TColor{255, 138, 138};
        return cell;
    }
    int rows_, columns_;
    // Mutable because Cell is const and still has to count its calls.
    mutable long asked = 0;
};

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Handles the messages now in the queue and returns once it is empty, where GetMessageW would wait
// for the next one.
void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int wmain() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"Table", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    Pump();
    std::printf("%-16s %10s %10s %10s %12s %10s\n", "table", "make ms", "model ms", "paint ms",
                "cells asked", "fit ms");
    // Rows and columns grow separately before they grow together, so a rising time shows which of
    // the two it follows.
    const int sizes[][2] = {{40, 10}, {20000, 10}, {40, 600}, {20000, 600}};
    // Round 0 runs the same steps unprinted, so that costs paid once per process stay out of the
    // printed figures.
    for (int round = 0; round < 2; ++round)
        for (const auto& size : sizes) {
            TModel model(size[0], size[1]);
            const auto start = Clock::now();
            const HWND handle = quelt::MakeTableControl(
                window, 1, {0, 0, 980, 660},
                quelt::kTableFrozenFirstColumn | quelt::kTableRowNumbers | quelt::kBorder);
            const auto made = Clock::now();
            quelt::TableOfControl(handle)->SetModel(&model);
            const auto modelled = Clock::now();
            // RDW_UPDATENOW paints before the call returns; otherwise WM_PAINT would wait in the
            // queue and fall outside the measured time.
            RedrawWindow(handle, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            const auto painted = Clock::now();
            // Read before FitColumns, so that cells asked for while fitting are not counted.
            const long asked = model.asked;
            quelt::TableOfControl(handle)->FitColumns(2);
            const auto fitted = Clock::now();
            if (round == 1)
                std::printf("%6d x %-7d %10.1f %10.1f %10.1f %12ld %10.1f\n", size[0], size[1],
                            Ms(start, made), Ms(made, modelled), Ms(modelled, painted), asked,
                            Ms(painted, fitted));
            // The control goes before the model whose address it was given leaves scope.
            DestroyWindow(handle);
            Pump();
        }
    DestroyWindow(window);
    return 0;
}
