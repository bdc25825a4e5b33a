/*
 * Builds the about dialog from three stacked bands: a header, a column with the version, the data
 * folder, the web-site link and the library credits, and a footer with a single close button. The
 * constructor only creates and lays out the controls. ShowAbout fills the version and folder texts
 * on each call, centres the window on the primary screen, disables the main window and brings this
 * window to the front. Closing passes through done, which enables the main window again; the
 * destructor does the same when the window is destroyed while still visible. The site label works
 * as a link through the event filter, which underlines it on hover and opens the site on a left
 * click.
 */
#include "ui/about_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/app/about_texts.h"
#include "core/net/site_url.h"
#include "core/text/count_text.h"
#include "core/text/messages.h"
#include "ui/translation.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/window_front.h"

namespace tw {

namespace {

// The fixed client size, applied again in ShowAbout. The centring there subtracts half of these
// values from the screen centre.
constexpr int kClientWidth = 417;
constexpr int kClientHeight = 355;

// Converts a UTF-8 std::string from the core into a QString.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// main_window_ is a QPointer, so if the main window is destroyed first, the checks of main_window_
// see null instead of a dangling pointer.
TfAbout::TfAbout(QWidget* main_window, std::string data_dir, QWidget* parent)
    : QDialog(parent), main_window_(main_window), data_dir_(std::move(data_dir)) {
    SetUpFormWindow(this, "fAbout", Qt::Dialog);
    setFixedSize(kClientWidth, kClientHeight);
    CreateControls();
    RegisterForm(this);
}

// isVisible limits the re-enabling to the case where ShowAbout disabled the main window and no
// done has undone it yet.
TfAbout::~TfAbout() {
    // A window destroyed while open must not leave the main window locked.
    if (isVisible() && main_window_) main_window_->setEnabled(true);
}

void TfAbout::CreateControls() {
    auto* header = NewDialogHeader(this, "Oben_Titel", QStringLiteral("Über Tagwacht"), "Oben_Caption",
                                   QStringLiteral("Hier sehen Sie Details zum Tagwacht"), "Oben_Logo");

    // Left empty here; ShowAbout sets the text each time the window opens.
    lVersion_ = NewLabel(this, "lVersion", QString());
    QFont bold = lVersion_->font();
    bold.setBold(true);
    lVersion_->setFont(bold);
    QLabel* save = NewLabel(this, "lSave", QStringLiteral("Speicherort der Einträge und Optionen:"));
    eSaveDir_ = NewLabel(this, "eSaveDir", QString());
    // Two lines of the design's font; the desktop's font may need a third for a long folder.
    eSaveDir_->setFixedWidth(392);
    eSaveDir_->setMinimumHeight(28);
    eSaveDir_->setWordWrap(true);
    // Plain text keeps a folder name with markup characters from being read as rich text. Mouse
    // selection lets the user copy the path.
    eSaveDir_->setTextFormat(Qt::PlainText);
    eSaveDir_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    eSaveDir_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Styled as a link by hand. WA_Hover together with the filter installed below gives the Enter
    // and Leave events that eventFilter turns into underlining.
    site_ = NewLabel(this, "protectedLabel2", Q(SiteUrl()));
    QPalette blue = site_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    site_->setPalette(blue);
    site_->setAttribute(Qt::WA_Hover);
    site_->installEventFilter(this);

    // Authors and rights notice, then the libraries the program is built on with their licences.
    QLabel* authors = NewLabel(this, "protectedLabel1", QStringLiteral("© Tagwacht-Team"));
    QLabel* rights = NewLabel(this, "Label1", QStringLiteral("Alle Rechte vorbehalten."));
    QLabel* uses = NewLabel(this, "lCredits", QStringLiteral("Tagwacht verwendet:"));
    // qVersion reports the Qt version at run time, not the one compiled against.
    QLabel* libraries = NewLabel(this, "protectedLabel4",
                                 QStringLiteral("Qt %1 – © The Qt Company Ltd. (LGPL 3)\n"
                                                "libcurl – © Daniel Stenberg (curl license)")
                                     .arg(QString::fromLatin1(qVersion())));
    QLabel* more_libraries = NewLabel(this, "protectedLabel5",
                                      QStringLiteral("libarchive – © Tim Kientzle (BSD 2-Clause)\n"
                                                     "PCRE2 – © University of Cambridge (BSD 3-Clause)"));
    // Plain text shows the credit lines literally, with their line breaks.
    for (QLabel* credit : {libraries, more_libraries}) credit->setTextFormat(Qt::PlainText);

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(12, 8, 12, 6);
    middle->setSpacing(3);
    middle->addWidget(lVersion_);
    middle->addSpacing(6);
    middle->addWidget(save);
    middle->addWidget(eSaveDir_);
    middle->addSpacing(4);
    middle->addWidget(site_);
    middle->addSpacing(8);
    middle->addWidget(authors);
    middle->addWidget(rights);
    middle->addSpacing(8);
    middle->addWidget(uses);
    middle->addWidget(libraries);
    middle->addWidget(more_libraries);
    // The stretch takes the spare height of the fixed-size window, so the labels stay packed at
    // the top.
    middle->addStretch(1);

    // As the default button it answers Return.
    auto* close_button = Named(new QPushButton(QStringLiteral("Fenster schließen"), this), "Unten_Close");
    close_button->setDefault(true);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(8, 6, 8, 6);
    footer->addStretch(1);
    footer->addWidget(close_button);

    StackBands(this, {NewPanel(this, "Oben", true, header), NewPanel(this, "Mitte", false, middle),
                      NewPanel(this, "Unten", true, footer)});
    // QWidget::close on a visible QDialog goes through reject and so into done, which enables the
    // main window again.
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
}

// Each call refreshes the texts, so a changed data folder or version line shows the next time the
// window opens.
void TfAbout::ShowAbout() {
    setFixedSize(kClientWidth, kClientHeight);
    lVersion_->setText(Q(AboutVersionLine(kVersionBeta)));
    eSaveDir_->setText(Q(AboutDataDirText(data_dir_)));
    // Past two lines the folder is cut; the tooltip shows it whole.
    eSaveDir_->setToolTip(Q(data_dir_));
    // Starts each showing plain, whatever hover state the previous showing ended in.
    SetLinkHovered(false);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    // Disabling comes before showing, so the main window takes no input while this window is up.
    if (main_window_) main_window_->setEnabled(false);
    ShowInFront(this, main_window_);
}

// Reached only through a left-button release on the site label in eventFilter.
void TfAbout::protectedLabel2Click() { Messages().OpenDocument(SiteUrl()); }

// Underline and pointing-hand cursor together mark the hover; unsetCursor returns the label to the
// cursor it inherits.
void TfAbout::SetLinkHovered(bool hovered) {
    QFont font = site_->font();
    font.setUnderline(hovered);
    site_->setFont(font);
    if (hovered)
        site_->setCursor(Qt::PointingHandCursor);
    else
        site_->unsetCursor();
}

// The main window is enabled before the base class hides the dialog. main_window_ may be null if
// the main window is gone.
void TfAbout::done(int result) {
    if (main_window_) main_window_->setEnabled(true);
    QDialog::done(result);
}

// Only events of the site label are handled. Enter and Leave still pass on to the base class. A
// left-button release is consumed after opening the site, while releases of other buttons fall
// through.
bool TfAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == site_) {
        switch (event->type()) {
        case QEvent::Enter: SetLinkHovered(true); break;
        case QEvent::Leave: SetLinkHovered(false); break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                protectedLabel2Click();
                return true;
            }
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tw
