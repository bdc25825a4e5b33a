/*
 * Shows a progress window by polling a TProgressState shared with an import or export job. A timer
 * calls Tick, which opens and centres the window when a job becomes active, resets the gauge when
 * the total changes, updates position and status text, and closes the window when the job ends.
 * The cancel button only calls RequestCancel; closeEvent and reject keep the window open while a
 * job is active or cannot be cancelled.
 */
#include "ui/import_progress_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/importexport/progress.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "ui/translation.h"

namespace tw {

TfImportProgress::TfImportProgress(TProgressState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint),
      state_(state) {
    setObjectName(QStringLiteral("fImportProgress"));
    RegisterForm(this);
    setWindowTitle(QStringLiteral("Tagwacht"));
    heading_ = new QLabel(QStringLiteral("Importiere Daten..."), this);
    heading_->setObjectName(QStringLiteral("lImport"));
    heading_->setAlignment(Qt::AlignCenter);
    QFont font = heading_->font();
    font.setBold(true);
    font.setUnderline(true);
    heading_->setFont(font);
    status_ = new QLabel(QStringLiteral("0 / 0"), this);
    status_->setObjectName(QStringLiteral("lStatus"));
    status_->setAlignment(Qt::AlignCenter);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("gStatus"));
    gauge_->setTextVisible(false);
    gauge_->setFixedWidth(233);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("bDo"));
    connect(cancel_, &QPushButton::clicked, this, [this] { state_.RequestCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(status_);
    layout->addWidget(gauge_, 0, Qt::AlignHCenter);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    setFixedSize(250, 97 + 30);

    // A 1 ms interval polls the state at every chance the event loop gets.
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &TfImportProgress::Tick);
    timer_.start();
}

void TfImportProgress::Tick() {
    // A job that is active while the window is hidden, or whose total changed, gets a fresh gauge,
    // heading and cancel state; shown_max_ at -2 means nothing is shown yet and differs from -1
    // and any non-negative total.
    if (state_.ProgressActive && (isHidden() || shown_max_ != state_.ProgressMax)) {
        shown_max_ = state_.ProgressMax;
        // A total of -1 means unknown: the gauge gets maximum 1 and the status shows the
        // please-wait text instead of counts.
        gauge_->setMaximum(state_.ProgressMax == -1 ? 1 : state_.ProgressMax);
        gauge_->setValue(0);
        heading_->setText(QString::fromStdString(GetText(state_.ProgressImport ? 173 : 174)));
        cancel_->setEnabled(!state_.ProgressNoCancel);
        if (isHidden()) {
            if (QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
            show();
        }
    }
    if (!isVisible()) return;
    if (!state_.ProgressActive) {
        // Cleared before close, otherwise closeEvent would ignore the close.
        state_.ProgressNoCancel = false;
        shown_max_ = -2;
        close();
        return;
    }
    // Clamped so a position past the total fills the gauge without exceeding it; position 7 of 20
    // shows "7 / 20" with the gauge at 7.
    gauge_->setValue(std::min(state_.ProgressPosition, gauge_->maximum()));
    status_->setText(state_.ProgressMax == -1
                         ? QString::fromStdString(GetText(kTextPleaseWait))
                         : QStringLiteral("%1 / %2").arg(state_.ProgressPosition).arg(state_.ProgressMax));
}

// The user cannot close the window while a job runs; a cancellable job stops through bDo only.
void TfImportProgress::closeEvent(QCloseEvent* event) {
    if (state_.ProgressNoCancel || state_.ProgressActive)
        event->ignore();
    else
        event->accept();
}

void TfImportProgress::reject() {
    // Escape ends here; the window closes only when no job is active and cancelling is allowed.
    if (!state_.ProgressNoCancel && !state_.ProgressActive) QDialog::reject();
}

}  // namespace tw
