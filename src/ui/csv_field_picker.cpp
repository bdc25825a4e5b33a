/*
 * Builds a two-list field chooser: a box of available CSV fields, a column of move and order
 * buttons, and a box of selected fields. The field codes live in lists_ (TCsvFieldLists), not in
 * the boxes. Each button handler first checks that the box it acts on has a highlighted row. It
 * then asks lists_ to move the code and rebuilds both boxes from lists_ through Fill, highlighting
 * the row that lists_ returns. The boxes are therefore only a display of lists_ and are never
 * edited directly.
 */
#include "ui/csv_field_picker.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/messages.h"
#include "ui/widgets/form_parts.h"

namespace tw {

namespace {

// Wraps a single-selection list box in a captioned group and adds the group to the row with
// stretch factor 1. Both field boxes therefore share the spare width equally, while the button
// column keeps its natural width.
QListWidget* NewFieldBox(QWidget* parent, const char* group_name, const QString& caption,
                         const char* box_name, QHBoxLayout* row) {
    auto* group = Named(new QGroupBox(caption, parent), group_name);
    auto* box = Named(new QListWidget(group), box_name);
    box->setSelectionMode(QAbstractItemView::SingleSelection);
    (new QVBoxLayout(group))->addWidget(box);
    row->addWidget(group, 1);
    return box;
}

// Shared by all four buttons when the box they act on has no highlighted row; in that case nothing
// moves.
void ShowSelectFirst() { Messages().MsgBox(GetText(kTextSelectItemFirst), TMsgButtons::Ok, TMsgIcon::Error); }

}  // namespace

TCsvFieldPicker::TCsvFieldPicker(QWidget* parent, const char* to_selected_name, const char* to_available_name,
                                 bool double_clicks)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    available_ = NewFieldBox(this, "gAv", QStringLiteral("Verfügbare Felder"), "lAv", row);

    auto* buttons = new QVBoxLayout;
    auto* to_selected = Named(new QPushButton(QStringLiteral("-->"), this), to_selected_name);
    auto* to_available = Named(new QPushButton(QStringLiteral("<--"), this), to_available_name);
    auto* up = Named(new QPushButton(QStringLiteral("Nach oben"), this), "bUp");
    auto* down = Named(new QPushButton(QStringLiteral("Nach unten"), this), "bDown");
    buttons->addStretch(1);
    for (QPushButton* button : {to_selected, to_available, up, down}) {
        // Not auto-default, so pressing Enter in the surrounding window triggers that window's
        // default button rather than whichever move button has focus.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    selected_ = NewFieldBox(this, "gSelected", QStringLiteral("Ausgewählte Felder"), "lSel", row);

    connect(to_selected, &QPushButton::clicked, this, &TCsvFieldPicker::ToSelectedClick);
    connect(to_available, &QPushButton::clicked, this, &TCsvFieldPicker::ToAvailableClick);
    connect(up, &QPushButton::clicked, this, &TCsvFieldPicker::UpClick);
    connect(down, &QPushButton::clicked, this, &TCsvFieldPicker::DownClick);
    // With double clicks on, a double click acts like the matching arrow button and goes through
    // the same highlight check.
    if (double_clicks) {
        connect(available_, &QListWidget::itemDoubleClicked, this, &TCsvFieldPicker::ToSelectedClick);
        connect(selected_, &QListWidget::itemDoubleClicked, this, &TCsvFieldPicker::ToAvailableClick);
    }
}

void TCsvFieldPicker::Reset() {
    lists_.Reset();
    // Passing -1 for both boxes leaves no row highlighted after a reset.
    Fill(-1, -1);
}

void TCsvFieldPicker::Fill(int available_row, int selected_row) {
    const auto fill = [](QListWidget* box, const std::vector<TCsvField>& fields, int row) {
        box->clear();
        // Rows show each code's translated text in the order of the codes, so a row index in a box
        // is also the index into the matching vector of lists_.
        for (const TCsvField field : fields)
            box->addItem(QString::fromStdString(GetText(CsvFieldTextId(field))));
        box->setCurrentRow(row);
        // With a negative row, both the current row and the selection are left empty, so
        // HasHighlight is false until the user clicks a row.
        if (row < 0) box->clearSelection();
    };
    fill(available_, lists_.Available, available_row);
    fill(selected_, lists_.Selected, selected_row);
}

bool TCsvFieldPicker::HasHighlight(QListWidget* box) const {
    // A row counts only when it is both current and selected; a current item that is not selected
    // makes the buttons refuse.
    return box->currentRow() >= 0 && box->currentItem() && box->currentItem()->isSelected();
}

void TCsvFieldPicker::ToSelectedClick() {
    if (!HasHighlight(available_)) return ShowSelectFirst();
    // The row that MoveToSelected returns is highlighted in the available box, the box the field
    // left, and the selected box is left without a highlight.
    const int highlight = lists_.MoveToSelected(available_->currentRow());
    Fill(highlight, -1);
}

void TCsvFieldPicker::ToAvailableClick() {
    if (!HasHighlight(selected_)) return ShowSelectFirst();
    const int highlight = lists_.MoveToAvailable(selected_->currentRow());
    Fill(-1, highlight);
}

void TCsvFieldPicker::UpClick() {
    if (!HasHighlight(selected_)) return ShowSelectFirst();
    // Up and down reorder the selected list, which sets the column order of the file; the returned
    // row is highlighted again in that box.
    Fill(-1, lists_.MoveUp(selected_->currentRow()));
}

void TCsvFieldPicker::DownClick() {
    if (!HasHighlight(selected_)) return ShowSelectFirst();
    Fill(-1, lists_.MoveDown(selected_->currentRow()));
}

}  // namespace tw
