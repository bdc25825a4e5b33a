/*
 * A dialog that sets the computer's clock from a server the user picks from a fixed list or types
 * in, and keeps the option to synchronise automatically. ShowTimeWindow fills the controls from
 * the program options, disables the main window and shows the dialog. The sync button passes the
 * server text to SyncTimeFrom and reports the outcome's text; only on success is the server
 * stored, are the options fully saved and is the dialog closed. Every close reaches done, which
 * saves a changed check box and re-enables the main window; the destructor re-enables it if the
 * dialog is destroyed while visible.
 */
#include "ui/time_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/languages/languages.h"
#include "core/net/time_sync.h"
#include "core/options/options.h"
#include "core/text/messages.h"
#include "ui/main_window.h"
#include "ui/tagwacht.h"
#include "ui/translation.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/window_front.h"

namespace tw {

namespace {

// Besides fixing the size, these are halved in ShowTimeWindow to centre the window: the offset
// from the screen centre is (165, 75).
constexpr int kClientWidth = 330;
constexpr int kClientHeight = 150;
// Limits what can be typed as a server name.
constexpr int kMaxServerLength = 255;

// Public servers that still answer the Time Protocol on port 37; the first is preselected and
// is also the automatic run's default.
const char* const kTimeServers[] = {kDefaultTimeServer,  "time-a-g.nist.gov",   "time-b-g.nist.gov",
                                    "time-c-g.nist.gov", "time-a-wwv.nist.gov", "time-b-wwv.nist.gov"};

}  // namespace

TfTime::TfTime(TTagwacht& app, TfMain& main_window, QWidget* parent)
    : QDialog(parent), app_(app), main_window_(main_window) {
    SetUpFormWindow(this, "fTime", Qt::Dialog);
    setFixedSize(kClientWidth, kClientHeight);
    CreateControls();
    RegisterForm(this);
}

TfTime::~TfTime() {
    // A window destroyed while open must not leave the main window locked.
    if (isVisible()) main_window_.setEnabled(true);
}

void TfTime::CreateControls() {
    auto* server_box = Named(new QGroupBox(QStringLiteral("Server"), this), "gServer");
    cServer_ = Named(new QComboBox(server_box), "cServer");
    cServer_->setEditable(true);
    // A typed server never becomes a list entry, so the list stays exactly kTimeServers.
    cServer_->setInsertPolicy(QComboBox::NoInsert);
    cServer_->lineEdit()->setMaxLength(kMaxServerLength);
    for (const char* server : kTimeServers) cServer_->addItem(QString::fromLatin1(server));
    auto* server_layout = new QVBoxLayout(server_box);
    server_layout->addWidget(cServer_);

    cAuto_ = Named(new QCheckBox(QStringLiteral("Zeit automatisch synchronisieren"), this), "cAuto");

    auto* sync = Named(new QPushButton(QStringLiteral("Synchronisieren"), this), "bDo");
    // Enter in the dialog triggers synchronising.
    sync->setDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "bCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sync);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->addWidget(server_box);
    layout->addWidget(cAuto_);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(sync, &QPushButton::clicked, this, &TfTime::bDoClick);
    connect(cancel, &QPushButton::clicked, this, &TfTime::bCancelClick);
}

void TfTime::ShowTimeWindow() {
    // The first entry is chosen before the stored server is applied, because choosing an index
    // afterwards would replace the edit text.
    cServer_->setCurrentIndex(0);
    const TTWProgramOptions& program = app_.Options.ProgramOptions;
    cAuto_->setChecked(program.AutoTimeSync);
    if (!program.TimeServer.empty()) cServer_->setEditText(QString::fromStdString(program.TimeServer));
    // For example, an available area centred at (960, 520) puts the window's top-left corner at
    // (795, 445).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    // Re-enabled in FormCloseQuery on any close, or in the destructor.
    main_window_.setEnabled(false);
    ShowInFront(this, &main_window_);
    cServer_->setFocus();
}

void TfTime::bDoClick() {
    // The edit text, whether chosen from the list or typed.
    const std::string server = cServer_->currentText().toStdString();
    const TTimeSyncOutcome outcome = SyncTimeFrom(app_.Engine, server);
    const std::string text = GetText(TimeSyncText(outcome));
    // Any outcome but Done shows an error box and leaves the dialog open, with the server
    // unchanged in the options.
    if (outcome != TTimeSyncOutcome::Done) {
        Messages().MsgBox(text, TMsgButtons::Ok, TMsgIcon::Error);
        return;
    }
    // Only a server that worked is remembered.
    app_.Options.ProgramOptions.TimeServer = server;
    // The full save writes the server just stored along with everything else.
    TOptionsFiles files = app_.OptionsFiles();
    SaveOptions(app_.Options, files, TSaveMode::Full, main_window_.CurrentLayout(), app_.Sort);
    Messages().MsgBox(text, TMsgButtons::Ok, TMsgIcon::Information);
    // QDialog's close handling goes through done, so FormCloseQuery still runs after a successful
    // sync.
    close();
}

void TfTime::bCancelClick() { close(); }

void TfTime::FormCloseQuery() {
    // A reference, so the assignment below writes straight into the options.
    bool& stored = app_.Options.ProgramOptions.AutoTimeSync;
    if (cAuto_->isChecked() != stored) {
        stored = cAuto_->isChecked();
        TOptionsFiles files = app_.OptionsFiles();
        // Only this setting is written, and only when the check box differs from the stored value,
        // so closing without a change saves nothing.
        SaveOptions(app_.Options, files, TSaveMode::TimeSyncOnly, main_window_.CurrentLayout(), app_.Sort);
    }
    main_window_.setEnabled(true);
}

// Every way of closing reaches this override, so the options are updated before the dialog hides.
void TfTime::done(int result) {
    FormCloseQuery();
    QDialog::done(result);
}

}  // namespace tw
