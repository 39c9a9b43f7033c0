#pragma once
// TImportDialog: the features of one data file in a table, for picking the
// ones the config should name and the values wanted of each. A row shows a
// feature's address, SY, name and the file's ACT, NOM, UTOL and LTOL values;
// one check column per value kind says which values to add. A click on a
// check column's caption ticks the column in every row the filter shows, or
// clears it when all those rows are ticked already. The filter narrows the
// rows by address or name.
//
// An ordinary Qt dialog (not built from a template): run it with exec(), and
// on Accepted take Picks().

#include <cstddef>
#include <string>
#include <vector>

#include <QDialog>
#include <QSortFilterProxyModel>

#include "config/features.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

namespace quelt {

class TServices;

// Rows whose address or name holds the filter text: the address (without
// blanks, or as "10/X") from its start, the name anywhere; letters without
// regard to case. An empty filter shows every row.
class TFeatureFilter : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetText(const QString& text);
    const QString& Text() const { return text_; }

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    QString text_;
};

class TImportDialog : public QDialog {
    Q_OBJECT

  public:
    // The model's columns: address, SY, name, the shown values, then one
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
    TImportDialog(TServices& services, TFeatureList features, const std::string& fileName,
                  QWidget* parent);
    ~TImportDialog() override;

    // The model behind the table, one row per feature in file order, and the
    // filter between them; for tests.
    QStandardItemModel* Model() const { return model_; }
    TFeatureFilter* Filter() const { return filter_; }
    QTableView* Table() const { return table_; }
    QLineEdit* FilterEdit() const { return filterEdit_; }
    QPushButton* OkButton() const;

    // What a click on the caption of a check column does.
    void ToggleColumn(int kind);
    // Ticked values of every row, filtered out or not.
    std::size_t TickedCount() const { return ticked_; }
    // The features with a ticked value and their ticked kinds, in file order.
    std::vector<TFeaturePick> Picks() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fill();
    void BuildLayout();
    void SizeToTable();
    void ItemChanged(QStandardItem* item);
    void FilterChanged(const QString& text);
    void ShowState();
    void ShowColumnState(int kind);
    QList<int> ShownRows() const;

    TServices& services_;
    TFeatureList features_;
    QString fileName_;
    QStandardItemModel* model_ = nullptr;
    TFeatureFilter* filter_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* filterEdit_ = nullptr;
    QLabel* summary_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    std::size_t ticked_ = 0;
    bool toggling_ = false;  // a whole column is being set: state shown once at the end
};

}  // namespace quelt
