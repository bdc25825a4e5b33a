/*
 * Presents a Qt table view to screen readers as a table of only its shown columns, leaving out the
 * columns the view hides and the one extra column stored in a view property.
 * HideColumnFromAccessibility stores that column on the view and installs, once per process, an
 * accessibility factory that answers only for table views carrying the property. TListAccessible
 * maps flat child indices and table coordinates onto model rows and shown columns. It creates
 * TCellAccessible objects on demand and registers them with QAccessible under a key of row and
 * model column. A model change deletes them all; cells hold only the view, row and model column
 * and ask the view afresh on every question.
 */
#include "ui/widgets/list_accessible.h"

#include <algorithm>
#include <utility>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <QVariant>
#include <QWindow>

namespace tw {

namespace {

// The property names the extra model column to leave out, and its presence alone marks a view for
// the factory.
constexpr const char* kHiddenColumn = "tw_accessible_hidden_column";

// The model columns a screen reader is shown, in the order of the model.
QList<int> ShownColumns(const QTableView& view) {
    QList<int> columns;
    const QAbstractItemModel* model = view.model();
    if (!model) return columns;
    // Read once before the loop; an invalid QVariant means only the view's own hidden columns are
    // dropped.
    const QVariant hidden = view.property(kHiddenColumn);
    // Counts the columns under the root index, so a view rooted below the top level lists that
    // level's columns; e.g. four model columns, 0 in the property and 2 hidden by the view give
    // {1, 3}.
    for (int column = 0; column < model->columnCount(view.rootIndex()); ++column)
        if (!view.isColumnHidden(column) && !(hidden.isValid() && hidden.toInt() == column))
            columns.push_back(column);
    return columns;
}

// A view without a model has no rows, so every count built on this one is zero.
int RowCount(const QTableView& view) { return view.model() ? view.model()->rowCount(view.rootIndex()) : 0; }

// A cell of the table, or a column caption (row -1). It has no object of its own; the table
// keeps it registered until the model changes.
class TCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    // Row -1 makes a column caption; column is a model column, not a position among the shown
    // columns.
    TCellAccessible(QTableView* view, int row, int column) : view_(view), row_(row), column_(column) {}

    // A cell turns invalid when the view is destroyed (the QPointer then reads null), when its row
    // lies beyond the model's current rows, or when its column is no longer shown; a caption's row
    // -1 always passes the row test.
    bool isValid() const override {
        return view_ && view_->model() && row_ < RowCount(*view_) && ShownColumns(*view_).contains(column_);
    }
    // No QObject stands behind a cell; QAccessible knows it only by the id the table registers.
    QObject* object() const override { return nullptr; }
    // The native handle of the view's top-level window, which is null until that window exists
    // natively.
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    // For a view that carries the property, QAccessible answers with the TListAccessible the
    // factory built.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Only the name is answered: a caption reads the horizontal header data of its model column, a
    // cell the display role of its index under the root.
    QString text(QAccessible::Text kind) const override {
        if (!isValid() || kind != QAccessible::Name) return QString();
        const QAbstractItemModel& model = *view_->model();
        return row_ < 0 ? model.headerData(column_, Qt::Horizontal, Qt::DisplayRole).toString()
                        : model.index(row_, column_, view_->rootIndex()).data(Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    // Returns screen coordinates: the caption's section is measured in the header's viewport and
    // the cell's visual rect in the view's viewport, then only the top-left corner is mapped to
    // the screen and the size is kept.
    QRect rect() const override {
        if (!isValid()) return QRect();
        if (row_ < 0) {
            QHeaderView* header = view_->horizontalHeader();
            // sectionViewportPosition already includes horizontal scrolling, so a caption scrolled
            // away gets a place outside the header.
            const QRect section(header->sectionViewportPosition(column_), 0, header->sectionSize(column_),
                                header->height());
            return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
        }
        const QRect cell = view_->visualRect(view_->model()->index(row_, column_, view_->rootIndex()));
        return QRect(view_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override {
        return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // A cell is invisible when its screen rect misses the viewport, e.g. a row scrolled below
        // the bottom; captions are never marked invisible.
        if (!rect().intersects(
                QRect(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size())) &&
            row_ >= 0)
            state.invisible = true;
        // Only cells, not captions, can be selected or focused; the selection is read from the
        // view's selection model.
        if (row_ >= 0) {
            state.selectable = true;
            state.focusable = true;
            state.selected = isSelected();
        }
        return state;
    }
    // Only the table cell interface is offered; any other type asked for gets null.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                       : nullptr;
    }

    // The order of the tests lets a caption, an invalid cell or a view without a selection model
    // read as unselected before any model index is built.
    bool isSelected() const override {
        return row_ >= 0 && isValid() && view_->selectionModel() &&
               view_->selectionModel()->isSelected(view_->model()->index(row_, column_, view_->rootIndex()));
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // This is the position among the shown columns, not the model column; -1 when the column is no
    // longer shown or the view is gone, which indexOfChild treats as no child of its own.
    int columnIndex() const override { return view_ ? ShownColumns(*view_).indexOf(column_) : -1; }
    // -1 for a caption; the table tells captions apart by role as well.
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    // Guarded pointer, because the cell lives in QAccessible's registry and may outlive the view.
    QPointer<QTableView> view_;
    int row_;
    // A model column, kept as such so a cell keeps its column when other columns are hidden or
    // shown.
    int column_;
};

// The table: its captions first (while the header is shown), then the cells row by row.
class TListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit TListAccessible(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    // Deletes the registered cells together with the table, so the registry keeps no cell of this
    // table.
    ~TListAccessible() override { Forget(); }

    // The cast holds because the factory builds this class only for a QTableView.
    QTableView& View() const { return *static_cast<QTableView*>(widget()); }

    // The registered interface of a cell (row -1: a caption); created on the first question.
    QAccessibleInterface* Cell(int row, int column) const {
        // Packs row + 1 into the high 32 bits and the column's bits into the low 32, so a caption
        // (row -1) gets a high part of 0; e.g. row 2, column 5 gives (3 << 32) | 5.
        const quint64 key = (static_cast<quint64>(row + 1) << 32) | static_cast<quint32>(column);
        // A cell once asked for keeps its id until Forget, so repeated questions return the same
        // interface object.
        if (const auto found = cells_.constFind(key); found != cells_.constEnd())
            return QAccessible::accessibleInterface(*found);
        // Registering hands the cell to QAccessible, which owns it from then on; only its id is
        // kept here.
        auto* cell = new TCellAccessible(&View(), row, column);
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // One child per shown column for each row and, while the header is shown, for one caption row;
    // e.g. 3 shown columns, 10 rows and a shown header give 33.
    int childCount() const override {
        const int columns = static_cast<int>(ShownColumns(View()).size());
        return columns * (RowCount(View()) + (HeaderShown() ? 1 : 0));
    }
    QAccessibleInterface* child(int index) const override {
        const QList<int> columns = ShownColumns(View());
        // The empty check comes first so the division and modulo below never divide by zero.
        if (columns.isEmpty() || index < 0 || index >= childCount()) return nullptr;
        // Captions take the first columns-many indices; with 3 columns and a header, index 4 gives
        // row 4 / 3 - 1 = 0 and shown column 4 % 3 = 1, while index 1 gives row -1, a caption.
        const int row = index / static_cast<int>(columns.size()) - (HeaderShown() ? 1 : 0);
        return Cell(row, columns.at(index % columns.size()));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QAccessibleTableCellInterface* cell =
            child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        // Refuses interfaces that are no table cells, belong to another table, or whose column is
        // no longer shown.
        if (!cell || cell->table() != this || cell->columnIndex() < 0) return -1;
        const int columns = static_cast<int>(ShownColumns(View()).size());
        // A caption's row is taken from its role, and all rows are then shifted past the caption
        // row, the reverse of child(); e.g. 3 columns, a shown header and row 0 in shown column 1
        // give (0 + 1) * 3 + 1 = 4.
        const int row = child->role() == QAccessible::ColumnHeader ? -1 : cell->rowIndex();
        return (row + (HeaderShown() ? 1 : 0)) * columns + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Screen point to viewport point to model index; a point off every cell, or on a column
        // not shown, yields no child.
        const QPoint point = View().viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = View().indexAt(point);
        if (!index.isValid() || !ShownColumns(View()).contains(index.column())) return nullptr;
        return Cell(index.row(), index.column());
    }
    // Focus follows the view's current index, whether or not it is selected.
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = View().currentIndex();
        if (!current.isValid() || !ShownColumns(View()).contains(current.column())) return nullptr;
        return Cell(current.row(), current.column());
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // column counts among the shown columns and is turned into the model column; row is a model
    // row, so captions cannot be reached this way.
    QAccessibleInterface* cellAt(int row, int column) const override {
        const QList<int> columns = ShownColumns(View());
        if (row < 0 || row >= RowCount(View()) || column < 0 || column >= columns.size()) return nullptr;
        return Cell(row, columns.at(column));
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    // Each selected row is listed with one cell per shown column; cells selected without their
    // whole row are not listed, since selectedRows reports only fully selected rows.
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (int row : selectedRows())
            for (int column = 0; column < columnCount(); ++column) cells.push_back(cellAt(row, column));
        return cells;
    }
    QString columnDescription(int column) const override {
        const QList<int> columns = ShownColumns(View());
        if (column < 0 || column >= columns.size()) return QString();
        return View().model()->headerData(columns.at(column), Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return static_cast<int>(ShownColumns(View()).size()); }
    int rowCount() const override { return RowCount(View()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        QList<int> rows;
        if (!View().selectionModel()) return rows;
        // The selection model reports here only rows whose every column is selected, in selection
        // order; sorting makes them ascending.
        for (const QModelIndex& index : View().selectionModel()->selectedRows()) rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    // Asks about the whole row under the view's root index.
    bool isRowSelected(int row) const override {
        return View().selectionModel() && View().selectionModel()->isRowSelected(row, View().rootIndex());
    }
    // Selecting is the user's, by mouse and keyboard, as the list's commands expect it.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // Called for every kind of model change; the cache is dropped whole rather than shifted.
    void modelChange(QAccessibleTableModelChangeEvent*) override { Forget(); }

  private:
    // Follows the header widget's visibility, so hiding the header removes the caption row from
    // the child indices at once.
    bool HeaderShown() const { return !View().horizontalHeader()->isHidden(); }

    // Rows came or went: the cells stand for other places now; they are made anew when asked.
    void Forget() {
        // Deleting through QAccessible frees each cell and removes it from the registry.
        for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    // Mutable so that const questions such as child() can create and remember cells; keys as built
    // in Cell.
    mutable QHash<quint64, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> TCellAccessible::columnHeaderCells() const {
    // Captions have no header of their own, and with the header hidden there are no captions.
    if (row_ < 0 || !view_ || view_->horizontalHeader()->isHidden()) return {};
    // The cast fails when the view's interface is not this table's class, and the cell then
    // reports no header.
    auto* list = dynamic_cast<TListAccessible*>(QAccessible::queryAccessibleInterface(view_));
    if (!list) return {};
    // Going through the table's Cell gives the same registered caption interface that child()
    // hands out.
    return {list->Cell(-1, column_)};
}

QAccessibleInterface* ListAccessible(const QString& class_name, QObject* object) {
    (void)class_name;
    auto* view = qobject_cast<QTableView*>(object);
    // Returning null lets QAccessible ask the other factories and fall back to Qt's own interface.
    if (!view || !view->property(kHiddenColumn).isValid()) return nullptr;
    return new TListAccessible(view);
}

}  // namespace

void HideColumnFromAccessibility(QTableView* view, int column) {
    // The static's initializer runs once per process however many views call this, so the factory
    // is installed only once.
    static const bool factory_installed = [] {
        QAccessible::installFactory(ListAccessible);
        return true;
    }();
    (void)factory_installed;
    // A second call for the same view replaces the column.
    view->setProperty(kHiddenColumn, column);
}

}  // namespace tw
