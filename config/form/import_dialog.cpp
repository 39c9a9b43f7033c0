/*
 * Lets the user tick which values of a data file's features to take over, in a table that a filter
 * can narrow, and returns the ticks as picks. The dialog holds the state and the table model only
 * reads it: shown_ maps table rows to indexes in features_.Features, and ticks_ runs parallel to
 * that list. Filtering rebuilds shown_ but leaves ticks_ alone, so ticks on hidden rows still
 * count. After a tick or filter change, ShowState brings the OK button, the table and the summary
 * into line.
 */
#include "config/form/import_dialog.h"

#include "config/form/import_features.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace quelt {
namespace {

constexpr std::string_view kFilterCue = "Address or name";

// Folds ASCII letters alone and leaves other bytes as they are, so accented letters in a name
// match in their own case only.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
    // The size test has to come first: this form of std::equal reads as many characters of text as
    // start has.
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(),
                      [](char a, char b) { return Lower(a) == Lower(b); });
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return Lower(a) == Lower(b); }) != text.end();
}

// The result is a view into text, so the caller's storage must outlive it.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string KindName(int kind) {
    return std::string(KindInfo(kind).Name);
}

std::string Plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

bool FeatureShown(const TFeature& feature, std::string_view filter) {
    filter = Trimmed(filter);
    if (filter.empty()) return true;
    // Address and SY match from the start, the name anywhere. With short address "12" and SY "3"
    // the label is "12/3": the filters "1" and "12/" match it, "2/3" does not.
    const std::string label = feature.ShortAddress() + "/" + std::string(feature.EntrySY());
    return StartsWithNoCase(label, filter) || ContainsNoCase(feature.Name, filter);
}

// ---- The table's model ---------------------------------------------------------

class TImportDialog::TFeatureTable : public TTableModel {
  public:
    // The model copies nothing and reads the dialog's members on each call, so the dialog must
    // outlive it.
    explicit TFeatureTable(TImportDialog& dialog) : dialog_(dialog) {}

    int RowCount() const override { return static_cast<int>(dialog_.shown_.size()); }
    int ColumnCount() const override { return kColumns; }

    TTableColumn Column(int column) const override {
        // Indexed by column number, so the order must follow the address, SY and name columns,
        // with a caption for each column before kFirstValueColumn.
        static constexpr const char* kCaptions[] = {"ADR", "SY", "Name"};
        if (column < kFirstValueColumn) return {kCaptions[column], {}, TCheck::None};
        if (column < kFirstCheckColumn) {
            const int kind = column - kFirstValueColumn;
            return {KindName(kind), "The " + KindName(kind) + " value in " + dialog_.fileName_,
                    TCheck::None};
        }
        const int kind = column - kFirstCheckColumn;
        return {KindName(kind),
                "Add " + KindName(kind) + " (" + std::string(KindInfo(kind).Label) +
                    "). Click to tick or clear it in every row shown.",
                dialog_.ColumnState(kind)};
    }

    TTableCell Cell(int row, int column) const override {
        // A row is a position in shown_, not a feature number; ticks_ and the feature list both
        // need the index looked up here.
        const std::size_t index = dialog_.shown_[static_cast<std::size_t>(row)];
        const TFeature& feature = dialog_.features_.Features[index];
        TTableCell cell;
        switch (column) {
            case kAddressColumn:
                cell.Text = feature.ShortAddress();
                cell.Align = TAlign::Right;
                break;
            case kSYColumn:
                cell.Text = feature.EntrySY();
                break;
            case kNameColumn:
                cell.Text = feature.Name;
                break;
            default:
                if (column < kFirstCheckColumn) {
                    cell.Text =
                        feature.Values[static_cast<std::size_t>(column - kFirstValueColumn)];
                    cell.Align = TAlign::Right;
                } else {
                    cell.Check =
                        dialog_.ticks_[index][static_cast<std::size_t>(column - kFirstCheckColumn)]
                            ? TCheck::On
                            : TCheck::Off;
                }
        }
        return cell;
    }

    void CheckClicked(int row, int column) override {
        const std::size_t index = dialog_.shown_[static_cast<std::size_t>(row)];
        const int kind = column - kFirstCheckColumn;
        dialog_.SetTicked(index, kind, !dialog_.Ticked(index, kind));
    }

    void CaptionClicked(int column) override {
        // Captions of the text and value columns do nothing; the bounds also keep the kind passed
        // on within the check columns.
        if (column >= kFirstCheckColumn && column < kColumns)
            dialog_.ToggleColumn(column - kFirstCheckColumn);
    }

  private:
    TImportDialog& dialog_;
};

// ---- The dialog ----------------------------------------------------------------

TImportDialog::TImportDialog(TServices& services, TFeatureList features, std::string fileName,
                             TWindowHandle parent)
    : TDialog(services, parent, res::kImportTemplate),
      features_(std::move(features)),
      fileName_(std::move(fileName)),
      ticks_(features_.Features.size(), TKindSet{}),
      table_(std::make_unique<TFeatureTable>(*this)) {
    // No filter is set yet, so all features start out shown, in list order.
    for (std::size_t i = 0; i < features_.Features.size(); ++i) shown_.push_back(i);
    Bind(res::kImportHelp, &TImportDialog::CmHelp);
    BindNotify(res::kImportFilter, TNotify::Change, &TImportDialog::FilterChanged);
}

TImportDialog::~TImportDialog() = default;

void TImportDialog::SetupWindow() {
    SetSearchField(res::kImportFilter, kFilterCue);
    if (TTable* table = TableOf(res::kImportTable)) {
        // The table gets a plain pointer; table_ keeps ownership of the model.
        table->SetModel(table_.get());
        // Some room between the texts, which would else touch the grid.
        table->FitColumns(2);
    }
    ShowState();
}

void TImportDialog::CmHelp() {
    ShowHelpFile(Services(), Window(), THelpCommand::Context, res::kHelpContextImport);
}

void TImportDialog::FilterChanged() {
    // Copied into a string because Trimmed returns a mere view of the field's text.
    const std::string text(Trimmed(GetText(res::kImportFilter)));
    // Typing a blank after "12" leaves the trimmed filter the same, so the rows are not rebuilt.
    if (text == filter_) return;
    filter_ = text;
    shown_.clear();
    for (std::size_t i = 0; i < features_.Features.size(); ++i)
        if (FeatureShown(features_.Features[i], filter_)) shown_.push_back(i);
    if (TTable* table = TableOf(res::kImportTable)) table->Reload();
    ShowState();
}

bool TImportDialog::Ticked(std::size_t feature, int kind) const {
    // Only the feature index is checked; kind must already be in range.
    return feature < ticks_.size() && ticks_[feature][static_cast<std::size_t>(kind)];
}

void TImportDialog::SetTicked(std::size_t feature, int kind, bool ticked) {
    // An unchanged tick returns early, which spares the recount and redraw in ShowState.
    if (feature >= ticks_.size() || Ticked(feature, kind) == ticked) return;
    ticks_[feature][static_cast<std::size_t>(kind)] = ticked;
    ShowState();
}

void TImportDialog::ToggleColumn(int kind) {
    const auto k = static_cast<std::size_t>(kind);
    // With two of three shown rows ticked this is false, so the click ticks all three; the next
    // click clears them. Hidden rows keep their ticks.
    const bool allTicked =
        std::all_of(shown_.begin(), shown_.end(), [&](std::size_t i) { return ticks_[i][k]; });
    // Written directly instead of through SetTicked, so that ShowState runs once for the column
    // and not once per row.
    for (std::size_t i : shown_) ticks_[i][k] = !allTicked;
    ShowState();
}

TCheck TImportDialog::ColumnState(int kind) const {
    const auto k = static_cast<std::size_t>(kind);
    const auto ticked = static_cast<std::size_t>(
        std::count_if(shown_.begin(), shown_.end(), [&](std::size_t i) { return ticks_[i][k]; }));
    // Zero is tested first: with no rows shown, 0 also equals shown_.size(), and the caption would
    // otherwise appear ticked.
    return ticked == 0 ? TCheck::Off : ticked == shown_.size() ? TCheck::On : TCheck::Partial;
}

// The ticks counted, OK enabled when there are any, the table's check boxes
// and captions, and the summary line.
void TImportDialog::ShowState() {
    // Counted afresh over all features, hidden ones included, and before the IsOpen test, so the
    // count is right even while the window is closed.
    ticked_ = 0;
    for (const TKindSet& kinds : ticks_)
        ticked_ += static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(), true));
    if (!IsOpen()) return;
    Enable(kIdOk, ticked_ > 0);
    if (TTable* table = TableOf(res::kImportTable)) table->Refresh();

    const std::size_t all = features_.Features.size();
    const std::size_t shown = shown_.size();
    // With 5 of 120 features shown, 2 repeated lines and 3 ticks, the summary reads "5 of 120
    // features in part.dat shown; 2 repeated lines left out, 3 values ticked". A filter that
    // matches everything gives the unfiltered wording.
    std::string text = shown == all ? Plural(all, "feature", "features") + " in " + fileName_
                                    : std::to_string(shown) + " of " + std::to_string(all) +
                                          " features in " + fileName_ + " shown";
    if (features_.RepeatedLines > 0)
        text +=
            "; " + Plural(features_.RepeatedLines, "repeated line", "repeated lines") + " left out";
    if (ticked_ > 0) text += ", " + Plural(ticked_, "value", "values") + " ticked";
    SetText(res::kImportSummary, text);
}

// Goes through ticks_ rather than shown_, so a feature ticked and then filtered out is still
// picked. Features without a tick are skipped, and the picks keep the list's order.
std::vector<TFeaturePick> TImportDialog::Picks() const {
    std::vector<TFeaturePick> picks;
    for (std::size_t i = 0; i < ticks_.size(); ++i)
        if (std::any_of(ticks_[i].begin(), ticks_[i].end(), [](bool k) { return k; }))
            picks.push_back(PickOf(features_.Features[i], ticks_[i]));
    return picks;
}

std::optional<std::vector<TFeaturePick>> PickFeatures(TServices& services,
                                                      const TFeatureList& features,
                                                      const std::string& fileName,
                                                      TWindowHandle owner) {
    // The dialog works on its own copy of the features, so the caller's list stays intact for use
    // after the picks return.
    TImportDialog dialog(services, features, fileName, owner);
    // No value means the dialog was left without OK, which the caller can tell apart from a list
    // of picks.
    if (dialog.Execute() != kIdOk) return std::nullopt;
    return dialog.Picks();
}

}  // namespace quelt
