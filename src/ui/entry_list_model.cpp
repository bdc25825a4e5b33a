/*
 * Shows the session's entries as an eight-column table for Qt views, keeping only entry ids in
 * display order and looking each id up through the entries callback whenever a cell or sort key is
 * needed. Fill rebuilds the ids from the collection, SortByColumn reorders them while moving
 * persistent indexes along, and RemoveRows drops rows. IdAt and RowOfId translate between rows and
 * ids for the window that owns the view.
 */
#include "ui/entry_list_model.h"

#include <algorithm>

namespace tw {

namespace {

// The design captions; the language file's "fMain" section replaces them.
const char* const kDesignHeadings[kListColumns] = {"",      "Name",         "Datum",  "Ereignis",
                                                   "Alter", "Nächstes Mal", "E-Mail", "Kommentar"};

}  // namespace

TEntryListModel::TEntryListModel(std::function<const TTWEntries&()> entries, QObject* parent)
    : QAbstractTableModel(parent), entries_(std::move(entries)) {
    // Heading order matches the column numbers 0 to 7 that ListCell takes; column 0 has an empty
    // caption.
    for (const char* heading : kDesignHeadings) headings_ << QString::fromUtf8(heading);
}

int TEntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

int TEntryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumns;
}

QVariant TEntryListModel::data(const QModelIndex& index, int role) const {
    // Only display text is supplied; other roles get an empty QVariant, so the view uses its
    // defaults for them.
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return QString::fromStdString(Cell(index.row(), index.column()));
}

std::string TEntryListModel::Cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(ids_.size())) return {};
    // The callback is called on every lookup so a replaced collection is seen; an id no longer
    // found gives an empty cell rather than a stale text.
    const TTWEntry* entry = entries_().FindId(ids_[static_cast<size_t>(row)]);
    return entry ? ListCell(*entry, column) : std::string();
}

QVariant TEntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headings_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return headings_.at(section);
}

bool TEntryListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                    int role) {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headings_.size())
        return false;
    headings_[section] = value.toString();
    // Without this signal the view would keep painting the old caption.
    emit headerDataChanged(orientation, section, section);
    return true;
}

void TEntryListModel::Fill() {
    // The reset brackets reading the collection, so views drop every index before the rows change.
    beginResetModel();
    const TTWEntries& entries = entries_();
    ids_.resize(entries.Count());
    for (size_t i = 0; i < entries.Count(); ++i) ids_[i] = entries[i].Id;
    endResetModel();
}

void TEntryListModel::SortByColumn(int column, bool ctrl, TListSortState& state) {
    const TTWEntries& entries = entries_();
    // SortOrder reads each cell through this getter and returns old row numbers in their new
    // order: order[i] is the old row that ends at position i.
    const std::vector<size_t> order = SortOrder(
        ids_.size(),
        [&](size_t row, int c) {
            const TTWEntry* entry = entries.FindId(ids_[row]);
            return entry ? ListCell(*entry, c) : std::string();
        },
        column, ctrl, state);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // new_position is the inverse of order and moves persistent indexes such as the selection.
    // Example: ids {10,20,30} with order {2,0,1} become {30,10,20}, and an index on old row 0
    // moves to row 1.
    std::vector<int> new_position(ids_.size());
    std::vector<int> sorted(ids_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        new_position[order[i]] = static_cast<int>(i);
        sorted[i] = ids_[order[i]];
    }
    ids_ = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after << this->index(new_position[static_cast<size_t>(index.row())], index.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TEntryListModel::RemoveRows(std::vector<int> positions) {
    // Example: positions {5,3,3,4,9,-1} become {3,4,5,9} after sorting, dropping the duplicate and
    // the out-of-range -1, which gives runs (3,5) and (9,9).
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    positions.erase(std::remove_if(positions.begin(), positions.end(),
                                   [this](int p) { return p < 0 || p >= static_cast<int>(ids_.size()); }),
                    positions.end());
    // Runs of neighbouring rows go in one step each. Many scattered rows are dropped in one pass
    // instead, so deleting half of a long list is not quadratic.
    std::vector<std::pair<int, int>> runs;
    for (int p : positions) {
        if (!runs.empty() && runs.back().second + 1 == p)
            runs.back().second = p;
        else
            runs.push_back({p, p});
    }
    // More than 32 separate runs are handled by one reset and a single merge pass of ids_ against
    // the sorted positions.
    if (runs.size() > 32) {
        beginResetModel();
        std::vector<int> kept;
        kept.reserve(ids_.size() - positions.size());
        size_t next = 0;
        for (size_t i = 0; i < ids_.size(); ++i) {
            if (next < positions.size() && positions[next] == static_cast<int>(i)) {
                ++next;
                continue;
            }
            kept.push_back(ids_[i]);
        }
        ids_ = std::move(kept);
        endResetModel();
        return;
    }
    // Runs are removed from last to first so earlier run positions stay valid after each erase.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        beginRemoveRows({}, it->first, it->second);
        ids_.erase(ids_.begin() + it->first, ids_.begin() + it->second + 1);
        endRemoveRows();
    }
}

int TEntryListModel::IdAt(int row) const {
    if (row < 0 || row >= static_cast<int>(ids_.size())) return -1;
    return ids_[static_cast<size_t>(row)];
}

int TEntryListModel::RowOfId(int id) const {
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    return found == ids_.end() ? -1 : static_cast<int>(found - ids_.begin());
}

}  // namespace tw
