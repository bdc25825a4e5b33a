/*
 * A search dialog over the application's entries. ShowSearchWindow resets the query and mode,
 * centres the window and disables the main window. bDoClick runs SearchEntries in plain-text or
 * regular-expression mode and shows any failure in a box while the window stays open. On success
 * it selects the hit rows in the main list, fills the main window's SearchHits and writes a count
 * to its message panel. Every way of closing passes through done, which enables the main window
 * again; the destructor does the same for a window destroyed while visible.
 */
#include "ui/search_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"
#include "ui/entry_list_model.h"
#include "ui/main_window.h"
#include "ui/tagwacht.h"
#include "ui/translation.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/window_front.h"

namespace tw {

namespace {

// The fixed client size, also used for centring: half of 360 by 190 puts the top-left corner 180
// pixels left of and 95 pixels above the screen's centre.
constexpr int kClientWidth = 360;
constexpr int kClientHeight = 190;

void ShowBox(const std::string& text, TMsgIcon icon) { Messages().MsgBox(text, TMsgButtons::Ok, icon); }

}  // namespace

TfSearch::TfSearch(TTagwacht& app, TfMain& main_window, QWidget* parent)
    : QDialog(parent), app_(app), main_window_(main_window) {
    SetUpFormWindow(this, "fSearch", Qt::Dialog);
    setFixedSize(kClientWidth, kClientHeight);
    CreateControls();
    RegisterForm(this);
}

TfSearch::~TfSearch() {
    // A window destroyed while open must not leave the main window locked.
    if (isVisible()) main_window_.setEnabled(true);
}

void TfSearch::CreateControls() {
    auto* search_box = Named(new QGroupBox(QStringLiteral("Suchen"), this), "gSearch");
    eQuery_ = Named(new QLineEdit(search_box), "eQuery");
    cRegExpr_ =
        Named(new QCheckBox(QStringLiteral("Reguläre Ausdrücke (Fortgeschritten)"), search_box), "cRegExpr");
    auto* search_layout = new QVBoxLayout(search_box);
    search_layout->addWidget(eQuery_);
    search_layout->addWidget(cRegExpr_);

    // A read-only text without frame on the window's own colour, so it reads as a label that
    // wraps whatever length a translation has.
    mHint_ = Named(new QPlainTextEdit(this), "mHint");
    mHint_->setPlainText(
        QStringLiteral("Benutzen Sie die Pfeiltasten, um durch die \n"
                       "Ergebnisse zu navigieren."));
    mHint_->setReadOnly(true);
    mHint_->setFrameShape(QFrame::NoFrame);
    mHint_->setFocusPolicy(Qt::NoFocus);
    mHint_->setTextInteractionFlags(Qt::NoTextInteraction);
    mHint_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mHint_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mHint_->document()->setDocumentMargin(0);
    QPalette palette = mHint_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    mHint_->setPalette(palette);
    // The height fits two text lines plus 4 pixels; with both scroll bars off, any text beyond two
    // lines is not shown.
    mHint_->setFixedHeight(2 * mHint_->fontMetrics().lineSpacing() + 4);

    auto* search = Named(new QPushButton(QStringLiteral("Suchen"), this), "bDo");
    // As the default button it runs the search when Enter is pressed in the query field.
    search->setDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "bCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(search);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->addWidget(search_box);
    layout->addWidget(mHint_);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(search, &QPushButton::clicked, this, &TfSearch::bDoClick);
    connect(cancel, &QPushButton::clicked, this, &TfSearch::bCancelClick);
}

void TfSearch::ShowSearchWindow() {
    eQuery_->clear();
    cRegExpr_->setChecked(false);
    // With no primary screen the window keeps its previous position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    // Enabled again only through done (FormCloseQuery) or the destructor.
    main_window_.setEnabled(false);
    ShowInFront(this, &main_window_);
    eQuery_->setFocus();
}

bool TfSearch::ReportFailure(const TSearchOutcome& outcome) {
    switch (outcome.Failure) {
    case TSearchFailure::None: return false;
    case TSearchFailure::InvalidExpression:
        // The engine's offset is zero-based but is shown one-based: a fault at offset 4 reads as
        // position 5, while the cursor is placed at 4, just before that character.
        ShowBox(Format(GetText(kTextSearchExpressionInvalid),
                       {outcome.EngineMessage, static_cast<long long>(outcome.Offset) + 1}),
                TMsgIcon::Error);
        // The cursor waits where the expression went wrong.
        eQuery_->setFocus();
        eQuery_->setCursorPosition(static_cast<int>(outcome.Offset));
        return true;
    case TSearchFailure::TooComplex:
        ShowBox(Format(GetText(kTextSearchTooComplex), {outcome.EngineMessage}), TMsgIcon::Error);
        eQuery_->setFocus();
        return true;
    }
    // A failure value not handled above counts as a failure, so the window stays open.
    return true;
}

void TfSearch::bDoClick() {
    const std::string query = eQuery_->text().toStdString();
    // Returns before searching; the window stays open.
    if (query.empty()) return ShowBox(GetText(kTextEnterSearchTerm), TMsgIcon::Error);
    // The search runs before anything changes, so a failed one leaves the previous hits alone.
    const TSearchOutcome outcome =
        SearchEntries(app_.Entries(), query,
                      cRegExpr_->isChecked() ? TSearchMode::RegularExpression : TSearchMode::PlainText);
    if (ReportFailure(outcome)) return;

    const int rows = SelectHits(outcome.Ids);
    ReportCount(rows);
    // close ends in done, so the main window is enabled again before it is activated and focused.
    close();
    // The hits are stepped through with the list's arrow keys.
    main_window_.activateWindow();
    main_window_.List()->setFocus();
}

int TfSearch::SelectHits(const std::vector<int>& ids) {
    // The previous hits are dropped even when this search finds nothing; stepping restarts at the
    // first hit.
    main_window_.SearchHits.clear();
    main_window_.SearchHitIndex = 0;
    QTableView* list = main_window_.List();
    TEntryListModel* model = main_window_.ListModel();
    list->selectionModel()->clearSelection();

    // One pass over the rows instead of one per hit: a search may find most of 100,000 entries.
    std::unordered_map<int, std::vector<int>> rows_of_id;
    // Each id maps to all of its rows in model order.
    for (int row = 0; row < model->rowCount(); ++row) rows_of_id[model->IdAt(row)].push_back(row);

    std::vector<int> rows;
    for (const int id : ids) {
        const auto found = rows_of_id.find(id);
        // An id found by the search but without a row in the list is skipped.
        if (found == rows_of_id.end()) continue;
        // Two entries of one id share their rows; each row is one hit, once.
        for (const int row : found->second) {
            main_window_.SearchHits.push_back(id);
            rows.push_back(row);
        }
        // Erasing the id makes a repeated id in ids add no rows a second time.
        rows_of_id.erase(found);
    }
    if (rows.empty()) return 0;
    // The view scrolls to the first hit in search order, not to the lowest row.
    list->scrollTo(model->index(rows.front(), 1), QAbstractItemView::EnsureVisible);

    // Neighbouring rows become one range, so that selecting many hits stays one cheap step.
    std::vector<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    QItemSelection selection;
    const int last_column = model->columnCount() - 1;
    // Sorted rows 3, 4, 5 and 9 give two ranges, 3–5 and 9–9, each spanning every column.
    for (size_t i = 0; i < sorted.size();) {
        size_t end = i;
        while (end + 1 < sorted.size() && sorted[end + 1] == sorted[end] + 1) ++end;
        selection.append(
            QItemSelectionRange(model->index(sorted[i], 0), model->index(sorted[end], last_column)));
        i = end + 1;
    }
    list->selectionModel()->select(selection, QItemSelectionModel::Select);
    // This counts rows, not ids: one id with two rows gives 2.
    return static_cast<int>(rows.size());
}

void TfSearch::ReportCount(int rows) {
    // Zero hits get a box and a panel text, one hit gets the singular text, and more hits get the
    // number before the plural text, e.g. "12 " followed by that text.
    if (rows == 0) {
        ShowBox(GetText(kTextNoMatchingEntry), TMsgIcon::Information);
        main_window_.SetMessagePanel(QString::fromStdString(GetText(kTextNoEntryFound)));
    } else if (rows == 1) {
        main_window_.SetMessagePanel(QString::fromStdString(GetText(kTextOneEntryFound)));
    } else {
        main_window_.SetMessagePanel(
            QString::fromStdString(std::to_string(rows) + " " + GetText(kTextEntriesFound)));
    }
}

void TfSearch::bCancelClick() { close(); }

void TfSearch::FormCloseQuery() { main_window_.setEnabled(true); }

// The main window is enabled before QDialog::done hides this one.
void TfSearch::done(int result) {
    FormCloseQuery();
    QDialog::done(result);
}

}  // namespace tw
