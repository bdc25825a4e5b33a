#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "core/entries/list_view.h"

namespace tw {

/// The rows of the main list in display order. Each row keeps only its entry's id; a cell's text
/// is made when the view asks for it, so filling 100,000 rows builds no texts and a cell always
/// shows its entry as it is now.
class TEntryListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    /// entries gives the collection the rows show (the session's, which may be replaced).
    explicit TEntryListModel(std::function<const TTWEntries&()> entries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

    /// One row for every entry, in collection order (FillListView).
    void Fill();
    /// Sorts as a click on the column does, updating the sort state.
    void SortByColumn(int column, bool ctrl, TListSortState& state);
    /// Removes the rows at these positions (any order).
    void RemoveRows(std::vector<int> positions);

    /// The text of a cell, column 0 to 7; empty when the row's entry is gone.
    std::string Cell(int row, int column) const;
    /// The entry id a row shows, or -1.
    int IdAt(int row) const;
    /// The row showing the entry with this id, or -1.
    int RowOfId(int id) const;

  private:
    std::function<const TTWEntries&()> entries_;
    std::vector<int> ids_;
    QStringList headings_;
};

}  // namespace tw
