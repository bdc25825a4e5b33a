/*
 * Shows one entry's details in a fixed-size window with its picture beside them, and lets the user
 * delete or change the entry or view the picture large. ShowDetails copies the entry, fills the
 * value labels and disables the main window; done, reached by every close, enables it again. The
 * three footer buttons serve two modes. In picture mode, while the overlay pImage_ is shown, they
 * save a copy of the picture, open it, or go back; otherwise they delete the entry, hand its id to
 * edit_entry_, or close. Clicks on the picture and the e-mail label arrive through eventFilter,
 * which also keeps the overlay sized to the middle panel.
 */
#include "ui/details_window.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/entries/entry_details.h"
#include "core/entries/entry_texts.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/operations/entry_operations.h"
#include "core/operations/link_operations.h"
#include "core/text/files.h"
#include "core/text/messages.h"
#include "ui/main_window.h"
#include "ui/tagwacht.h"
#include "ui/translation.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/file_dialog_filter.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/image_label.h"
#include "ui/widgets/window_front.h"

namespace tw {

namespace {

// Fixed window size, applied in the constructor and again on each ShowDetails, and also used to
// centre the window.
constexpr int kWidth = 425;
constexpr int kHeight = 319;
// Side of the square thumbnail; the picture is scaled into it keeping its aspect ratio.
constexpr int kPictureSide = 113;

QString Q(const std::string& text) { return QString::fromStdString(text); }

QLabel* NewValueLabel(QWidget* parent, const char* name) {
    QLabel* label = NewLabel(parent, name, QString());
    // The Ignored horizontal policy keeps a long value from widening the fixed-size window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Plain text, so a value containing markup characters is shown exactly as typed.
    label->setTextFormat(Qt::PlainText);
    // The window is narrow beside the picture: long values take a second line.
    label->setWordWrap(true);
    return label;
}

// A value longer than two lines is cut at the window's fixed size; the tooltip shows it whole.
void SetValue(QLabel* label, const std::string& text) {
    label->setText(Q(text));
    // The tooltip is read back from the label, so tooltip and text always hold the same string.
    label->setToolTip(label->text());
}

bool IsLeftClick(QEvent* event) {
    // The click counts on release of the left button; other buttons and other events pass on.
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

}  // namespace

TfDetails::TfDetails(TTagwacht& app, TfMain& main_window, QWidget* parent)
    : QDialog(parent), app_(app), main_window_(main_window) {
    SetUpFormWindow(this, "fDetails", Qt::Dialog);
    // The size is fixed before the controls are built, so the layouts are laid out within it.
    setFixedSize(kWidth, kHeight);
    CreateControls();
    RegisterForm(this);
}

TfDetails::~TfDetails() {
    // A window destroyed while open must not leave the main window locked.
    if (isVisible()) main_window_.setEnabled(true);
}

void TfDetails::CreateControls() {
    auto* header = NewDialogHeader(this, "Oben_Titel", QStringLiteral("Eintragsdetails"), "Oben_Caption",
                                   QStringLiteral("Hier sehen Sie mehr Details zu dem ausgewählten Eintrag"),
                                   "Oben_Logo");

    auto* values = new QGridLayout;
    values->setHorizontalSpacing(8);
    values->setVerticalSpacing(3);
    middle_ = new QWidget;
    // The picture sits beside the first six lines; the lines below it take the whole width.
    constexpr int kRowsBesidePicture = 6;
    const int row = AddValueRows(values, middle_,
                                 {
                                     {"lName", "Name:", "eName", &eName_},
                                     {"lDatum", "Datum:", "eDatum", &eDatum_},
                                     {"lEmail", "E-Mail:", "eEmail", &eEmail_},
                                     {"lKommentar", "Kommentar:", "eKommentar", &eKommentar_},
                                     {"lEreignis", "Ereignis:", "eEreignis", &eEreignis_},
                                     {"lAlter", "Alter:", "eAlter", &eAlter_},
                                     {"lNextTime", "Nächstes Mal:", "eNextTime", &eNextTime_},
                                     {"lOptionen", "Erinnerungsoptionen:", "eOptionen", &eOptionen_},
                                     {"lZeiten", "Erinnerungszeiten in Tage davor:", "eZeiten", &eZeiten_},
                                     {"lAdressbuch", "Adressbuch:", "eAdressbuch", &eAdressbuch_},
                                 },
                                 NewValueLabel, Qt::AlignTop, kRowsBesidePicture);
    // Column 1 holds the values and takes the spare width; column 2 holds the picture.
    values->setColumnStretch(1, 1);
    // The grid row returned by AddValueRows gets the vertical stretch, so spare height goes there
    // and not between the value rows.
    values->setRowStretch(row, 1);

    // The address reads as a link: blue, underlined, the hand over it.
    QFont link = eEmail_->font();
    link.setUnderline(true);
    eEmail_->setFont(link);
    QPalette blue = eEmail_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    eEmail_->setPalette(blue);
    eEmail_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the window's event filter turns a left-click release on it
    // into eEmailClick.
    eEmail_->installEventFilter(this);

    iImage_ = Named(new TImageLabel(middle_), "iImage");
    iImage_->setFixedSize(kPictureSide, kPictureSide);
    iImage_->setAlignment(Qt::AlignCenter);
    iImage_->setCursor(Qt::PointingHandCursor);
    // As with the e-mail label, a left-click release on the thumbnail is turned into iImageClick
    // by the event filter.
    iImage_->installEventFilter(this);

    // The picture spans rows 0 to 5 of column 2, beside the first six values.
    values->addWidget(iImage_, 0, 2, kRowsBesidePicture, 1, Qt::AlignTop);
    values->setContentsMargins(8, 6, 8, 6);
    middle_->setLayout(values);

    // The large picture lies over the whole middle panel in picture mode.
    pImage_ = Named(new QWidget(middle_), "pImage");
    pImage_->setAutoFillBackground(true);
    iImageBig_ = Named(new QLabel(pImage_), "iImageBig");
    iImageBig_->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(pImage_))->addWidget(iImageBig_);
    // Hidden until a picture click; PictureMode is true exactly while the overlay is not hidden.
    pImage_->hide();
    // Watched so the overlay follows the middle panel's size while picture mode is on.
    middle_->installEventFilter(this);

    delete_button_ = Named(new QPushButton(QStringLiteral("Eintrag löschen"), this), "Unten_Delete");
    change_button_ = Named(new QPushButton(QStringLiteral("Eintrag ändern"), this), "Unten_Change");
    close_button_ = Named(new QPushButton(QStringLiteral("Fenster schließen"), this), "Unten_Close");
    // Close is the default button, so Enter closes the window, or leaves picture mode when that is
    // on.
    close_button_->setDefault(true);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(8, 6, 8, 6);
    footer->addWidget(delete_button_);
    footer->addStretch(1);
    footer->addWidget(change_button_);
    footer->addWidget(close_button_);

    auto* centre_content = new QVBoxLayout;
    centre_content->setContentsMargins(0, 0, 0, 0);
    centre_content->addWidget(middle_);
    StackBands(this, {NewPanel(this, "Oben", true, header), NewPanel(this, "Mitte", false, centre_content),
                      NewPanel(this, "Unten", true, footer)});

    connect(delete_button_, &QPushButton::clicked, this, &TfDetails::Unten_DeleteClick);
    connect(change_button_, &QPushButton::clicked, this, &TfDetails::Unten_ChangeClick);
    connect(close_button_, &QPushButton::clicked, this, &TfDetails::Unten_CloseClick);
}

void TfDetails::ShowDetails(int id) {
    // An unknown id leaves everything as it was: the window is not shown and the main window stays
    // enabled.
    const TTWEntry* entry = app_.Entries().FindId(id);
    if (!entry) return;
    // The window keeps its own copy: changes made elsewhere meanwhile do not reach it.
    entry_ = *entry;
    setFixedSize(kWidth, kHeight);
    // Centred on the primary screen using the fixed size; without a screen the last position
    // stays.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
    main_window_.setEnabled(false);

    SetValue(eName_, entry_.Name);
    // Each showing starts outside picture mode, with the normal button captions.
    SetButtonMode(false);
    SetValue(eDatum_, DetailDateLine(entry_));
    SetValue(eEmail_, entry_.EMail);
    // Without an address the e-mail value is hidden, so there is nothing to click; its caption
    // stays.
    eEmail_->setVisible(!entry_.EMail.empty());
    SetValue(eKommentar_, entry_.Remark);
    SetValue(eEreignis_, entry_.EventText());
    SetValue(eAlter_, entry_.AgeText());

    // The previous entry's picture is cleared from every widget before loading, so a failed load
    // shows no picture rather than the old one.
    pImage_->hide();
    iImageBig_->clear();
    iImage_->clear();
    picture_ = QPixmap();
    // A missing or unloadable file leaves picture_ null; the thumbnail is then hidden and picture
    // clicks do nothing.
    if (!entry_.Image.empty() && FileExists(entry_.Image)) picture_.load(Q(entry_.Image));
    iImage_->setVisible(!picture_.isNull());
    if (!picture_.isNull())
        iImage_->setPixmap(picture_.scaled(iImage_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    SetValue(eNextTime_, DetailNextLine(entry_));
    SetValue(eOptionen_, RememberOptionsText(entry_));
    SetValue(eZeiten_, RememberTimesText(entry_));
    // A linked entry names the address book it follows; the line is there only for those.
    const std::optional<std::string> address_book = LinkSourceOfEntry(app_.Session, entry_.Id);
    SetValue(eAdressbuch_, address_book.value_or(""));
    // The value and its caption are both hidden when the entry follows no address book.
    eAdressbuch_->setVisible(address_book.has_value());
    if (QLabel* caption = middle_->findChild<QLabel*>(QStringLiteral("lAdressbuch")))
        caption->setVisible(address_book.has_value());
    // Shown last, once every value is in place.
    ShowInFront(this, &main_window_);
}

void TfDetails::SetButtonMode(bool picture_mode) {
    // Only the captions change here; each handler checks PictureMode itself to decide what its
    // button does.
    delete_button_->setText(Q(GetText(picture_mode ? kTextPictureSave : kTextDetailsDelete)));
    change_button_->setText(Q(GetText(picture_mode ? kTextPictureOpen : kTextDetailsChange)));
    close_button_->setText(Q(GetText(picture_mode ? kTextPictureBack : kTextDetailsClose)));
}

// isHidden reports only an explicit hide, so picture mode follows the overlay itself, not whether
// the window is visible.
bool TfDetails::PictureMode() const { return !pImage_->isHidden(); }

void TfDetails::iImageClick() {
    // The file is checked again here, so a picture removed since ShowDetails does not open picture
    // mode.
    if (picture_.isNull() || !FileExists(entry_.Image)) return;
    // The overlay covers the whole middle panel, and the large picture is scaled 16 pixels smaller
    // than it in each direction.
    pImage_->setGeometry(middle_->rect());
    iImageBig_->setPixmap(
        picture_.scaled(pImage_->size() - QSize(16, 16), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Raised above the value labels and the thumbnail, which share the same parent.
    pImage_->raise();
    pImage_->show();
    SetButtonMode(true);
}

void TfDetails::Unten_CloseClick() {
    // In picture mode, Close only returns to the details; a second click closes the window.
    if (PictureMode()) {
        pImage_->hide();
        SetButtonMode(false);
        return;
    }
    close();
}

void TfDetails::Unten_ChangeClick() {
    if (PictureMode()) {
        Messages().OpenDocument(entry_.Image);
        return;
    }
    // The id is kept before close, and the editor is called after it, so the main window is
    // enabled again when the editor opens.
    const int id = entry_.Id;
    close();
    if (edit_entry_) edit_entry_(id);
}

void TfDetails::Unten_DeleteClick() {
    if (PictureMode())
        SavePictureCopy();
    else
        DeleteEntry();
}

void TfDetails::DeleteEntry() {
    // Disabled while the question is open, so none of this window's buttons can be used meanwhile.
    setEnabled(false);
    const bool confirmed = Messages().MsgBox(GetText(kTextDeleteThisEntry), TMsgButtons::YesNo,
                                             TMsgIcon::Question) == TMsgAnswer::Yes;
    setEnabled(true);
    if (!confirmed) return;
    const int id = entry_.Id;
    const TDeleteOutcome outcome = DeleteEntries(app_.Session, {id});
    // The main window is told, and this window closed, only if something was deleted; a failed
    // save is reported in either case.
    if (outcome.Deleted > 0) {
        main_window_.EntriesDeleted({id});
        close();
    }
    if (!outcome.Saved) ShowError(outcome.Error);
}

QString TfDetails::ChooseSaveFile(const QString& filter) {
    // A set choose_save_file_ gets the filter unchanged in its "|" form; only the Qt dialog gets
    // it through QtNameFilters.
    if (choose_save_file_) return choose_save_file_(filter);
    QFileDialog dialog(this, QStringLiteral("Tagwacht"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QtNameFilters(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

void TfDetails::SavePictureCopy() {
    const std::string extension = FileExtension(entry_.Image);
    // The pattern is "*" followed by whatever FileExtension returns, so the dialog offers only the
    // picture's own file type.
    const QString filter = Q(GetText(kTextPictureFile) + " (*" + extension + ")|*" + extension);
    const QString chosen = ChooseSaveFile(filter);
    if (chosen.isEmpty()) return;
    // Only the file the copy goes to is replaced; a file of the chosen name that is not the
    // target stays.
    const std::string target = PictureCopyName(chosen.toStdString(), entry_.Image);
    std::string error;
    // Success and failure both end in a message, and the window stays in picture mode.
    const bool copied = CopyPictureFile(entry_.Image, target, &error);
    Messages().MsgBox(GetText(copied ? kTextPictureSaved : kTextPictureNotSaved), TMsgButtons::Ok,
                      copied ? TMsgIcon::Information : TMsgIcon::Error);
}

void TfDetails::eEmailClick() {
    // Opened as a mailto: address through Messages().OpenDocument; an empty address does nothing.
    if (!entry_.EMail.empty()) Messages().OpenDocument("mailto:" + entry_.EMail);
}

void TfDetails::done(int result) {
    // Every close, whether by button, Escape or the window frame, re-enables the main window
    // before the dialog ends.
    main_window_.setEnabled(true);
    QDialog::done(result);
}

bool TfDetails::eventFilter(QObject* watched, QEvent* event) {
    // Keeps the overlay the size of the middle panel when the panel is resized in picture mode;
    // the resize event is not consumed.
    if (watched == middle_ && event->type() == QEvent::Resize && PictureMode())
        pImage_->setGeometry(middle_->rect());
    if (IsLeftClick(event) && watched == iImage_) {
        iImageClick();
        // Returning true consumes the release, so no further handling of it takes place.
        return true;
    }
    if (IsLeftClick(event) && watched == eEmail_) {
        eEmailClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tw
