#pragma once
// TImportDialog: the features of one data file in a table, for picking the
// ones the config should name and the values wanted of each. A row shows a
// feature's address, SY, name and the file's ACT, NOM, UTOL and LTOL values;
// one check column per value kind says which values to add. A click on a
// check column's caption ticks the column in every row the filter shows, or
// clears it when all those rows are ticked already. The filter narrows the
// rows by address or name.
//
// A dialog from its template (res::kImportTemplate): Execute() returns kIdOk
// when the user pressed OK; then take Picks().

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/features.h"
#include "platform/dialog.h"
#include "platform/table.h"

namespace quelt {

// Whether `feature` is a row the filter text shows: its address (without
// blanks, or as "10/X") from its start, or its name anywhere; letters
// without regard to case. Blanks around the text do not count; an empty
// filter shows every row.
bool FeatureShown(const TFeature& feature, std::string_view filter);

class TImportDialog : public TDialog {
  public:
    // The table's columns: address, SY, name, the shown values, then one
    // check column per value kind in the order of the kind table.
    static constexpr int kAddressColumn = 0;
    static constexpr int kSYColumn = 1;
    static constexpr int kNameColumn = 2;
    static constexpr int kFirstValueColumn = 3;
    static constexpr int kShownValues = 4;  // ACT, NOM, UTOL, LTOL
    static constexpr int kFirstCheckColumn = kFirstValueColumn + kShownValues;
    static constexpr int kColumns = kFirstCheckColumn + kValueKinds;
    static constexpr int CheckColumn(int kind) { return kFirstCheckColumn + kind; }

    // `fileName` is the data file's name as shown (UTF-8); Help goes through
    // `services`.
    TImportDialog(TServices& services, TFeatureList features, std::string fileName,
                  TWindowHandle parent);
    ~TImportDialog() override;

    // What a click on the caption of a check column does.
    void ToggleColumn(int kind);
    // The tick of value `kind` of the feature at `feature` (file order,
    // filtered out or not).
    bool Ticked(std::size_t feature, int kind) const;
    void SetTicked(std::size_t feature, int kind, bool ticked);
    // Ticked values of every row, filtered out or not.
    std::size_t TickedCount() const { return ticked_; }
    // The features the table shows, by their place in file order.
    const std::vector<std::size_t>& ShownFeatures() const { return shown_; }
    const TFeatureList& Features() const { return features_; }
    // The features with a ticked value and their ticked kinds, in file order.
    std::vector<TFeaturePick> Picks() const;

  protected:
    void SetupWindow() override;

  private:
    class TFeatureTable;

    void CmHelp();
    void FilterChanged();
    void ShowState();
    TCheck ColumnState(int kind) const;

    TFeatureList features_;
    std::string fileName_;
    std::vector<TKindSet> ticks_;     // per feature, in file order
    std::vector<std::size_t> shown_;  // the features the filter shows
    std::string filter_;              // trimmed
    std::size_t ticked_ = 0;
    std::unique_ptr<TFeatureTable> table_;
};

}  // namespace quelt
