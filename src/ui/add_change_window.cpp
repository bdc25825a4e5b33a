/*
 * Runs the five-step wizard that adds a new entry or changes a stored one, with one page of a
 * stacked widget per step. OpenWizard resets the controls and copies a stored entry into
 * working_entry_. GoToStep validates the current page, copies its controls into working_entry_
 * through TakeOverStep, and fills the target page from it through FillStep. On the last step, Save
 * hands working_entry_ to the core. While the wizard is open the main window is disabled, and
 * every way of closing ends in closeEvent, which enables it again. typed_ records changes made by
 * the user so that Escape can close an untouched wizard without a question.
 */
#include "ui/add_change_window.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/entries/entry_files.h"
#include "core/entries/entry_form.h"
#include "core/entries/entry_texts.h"
#include "core/entries/entry_validation.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/operations/entry_operations.h"
#include "core/text/date_text.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"
#include "platform/tray_icon.h"
#include "ui/mail_text_window.h"
#include "ui/tagwacht.h"
#include "ui/translation.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/file_dialog_filter.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/image_label.h"
#include "ui/widgets/window_front.h"

namespace tw {

namespace {

constexpr int kClientWidth = 417;
constexpr int kClientHeight = 287;
// The index of the summary step; step numbers equal the page indexes of middle_.
constexpr int kLastStep = 4;

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Day boxes in element order: rtD0 … rtD28 follow rtStandard.
TRememberTime DayElement(size_t index) { return static_cast<TRememberTime>(rtD0 + index); }

// A picture scaled into the label, keeping its proportions.
void ShowScaled(QLabel* label, const QPixmap& picture) {
    // Scales to the label's size at this moment, which is why eventFilter calls this again when
    // the preview is resized.
    label->setPixmap(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

TfAddChange::TfAddChange(TTagwacht& app, TfMain& main_window, TfMailText& mail_text, QWidget* parent)
    : QWidget(parent, Qt::Window), app_(app), main_window_(main_window), mail_text_(mail_text) {
    SetUpFormWindow(this, "fAddChange", Qt::Window);
    check_timer_.setObjectName(QStringLiteral("CheckTimer"));
    // A 1 ms interval makes CheckTimerTimer poll on every pass of the event loop while the
    // mail-text editor is in use.
    check_timer_.setInterval(1);
    connect(&check_timer_, &QTimer::timeout, this, &TfAddChange::CheckTimerTimer);
    steps_[0] = {GetText(kTextStepBasics), "", "* = " + GetText(kTextRequiredField)};
    steps_[1] = {GetText(kTextStepTimes), "", ""};
    steps_[2] = {GetText(kTextStepChannels), "", ""};
    steps_[3] = {GetText(kTextStepPicture), "", ""};
    steps_[4] = {GetText(kTextStepSummary), "", ""};
    // Returns an empty string when the dialog is cancelled; Step3_bImageClick then changes
    // nothing.
    picture_chooser_ = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            open_dialog_->NameFilters().join(";;"));
    };
    CreateControls();
    // The connections below come after the reset, and textEdited, clicked and activated are not
    // emitted by setText, setChecked or setCurrentIndex. So only the user's own input sets typed_.
    ResetControls();
    // What the user changes by hand counts as typed; the wizard's own filling does not.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    for (QAbstractButton* box : findChildren<QAbstractButton*>())
        if (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box))
            connect(box, &QAbstractButton::clicked, this, [this] { typed_ = true; });
    connect(sex_, &QComboBox::activated, this, [this] { typed_ = true; });
    RegisterForm(this);
}

TfAddChange::~TfAddChange() {
    // A wizard destroyed while open must not leave the main window locked.
    if (open_) main_window_.setEnabled(true);
}

// Page n of middle_ is built by CreateStep n, in the order of the list.
void TfAddChange::CreateControls() {
    // Title with the step's remark on its right, the step's caption below, the logo beside.
    title_ = NewLabel(this, "Oben_Titel", QString());
    QFont bold = title_->font();
    bold.setBold(true);
    bold.setPointSize(14);
    title_->setFont(bold);
    remark_ = NewLabel(this, "Oben_Remark", QString());
    QFont italic = remark_->font();
    italic.setItalic(true);
    remark_->setFont(italic);
    remark_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    caption_ = NewLabel(this, "Oben_Caption", QString());
    caption_->setWordWrap(true);
    auto* logo = Named(new TImageLabel(this), "Oben_Logo");
    logo->setFixedSize(40, 40);
    if (!QApplication::windowIcon().isNull()) logo->setPixmap(QApplication::windowIcon().pixmap(40, 40));
    auto* title_row = new QHBoxLayout;
    title_row->addWidget(title_);
    title_row->addStretch(1);
    title_row->addWidget(remark_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(title_row);
    texts->addWidget(caption_);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 6, 4);
    header->addLayout(texts, 1);
    header->addWidget(logo, 0, Qt::AlignTop);

    middle_ = Named(new QStackedWidget(this), "Mitte");
    for (QWidget* panel : {CreateStep0(), CreateStep1(), CreateStep2(), CreateStep3(), CreateStep4()})
        middle_->addWidget(panel);

    progress_ = Named(new QProgressBar(this), "Unten_Fortschritt");
    // GoToStep sets n + 1, so the first step shows one fifth and the summary a full bar.
    progress_->setRange(0, 5);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(8);
    step_label_ = NewLabel(this, "Unten_Schritt", QString());
    back_ = Named(new QPushButton(QString::fromUtf8("<-- Zurück"), this), "Unten_Zurueck");
    next_ = Named(new QPushButton(QStringLiteral("Weiter -->"), this), "Unten_Weiter");
    next_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(step_label_, 1);
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(8, 4, 8, 6);
    footer->setSpacing(4);
    footer->addWidget(progress_);
    footer->addLayout(buttons);

    StackBands(this, {NewPanel(this, "Oben", true, header), middle_, NewPanel(this, "Unten", true, footer)});

    connect(back_, &QPushButton::clicked, this, &TfAddChange::Unten_ZurueckClick);
    connect(next_, &QPushButton::clicked, this, &TfAddChange::Unten_WeiterClick);
    FitSize();
}

// setFixedSize from an earlier call would otherwise hold the window at its old size while the
// layout is measured. Example: a layout needing 430 by 280 gives a window of 430 by 287.
void TfAddChange::FitSize() {
    // The design size, or more where the desktop's font or the language's captions need more
    // room for the controls.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    const QSize needed = layout()->minimumSize();
    setFixedSize(std::max(kClientWidth, needed.width()), std::max(kClientHeight, needed.height()));
}

// Setting the standard boxes emits toggled and so ApplyEnabling; the final call also covers
// controls whose state did not change.
void TfAddChange::ResetControls() {
    for (QLineEdit* edit :
         {name_, date_, email_, remark_edit_, user_event_, mail_subject_, mail_to_, mail_from_})
        edit->clear();
    sex_->setCurrentIndex(-1);
    birthday_->setChecked(true);
    times_standard_->setChecked(true);
    options_standard_->setChecked(true);
    for (QCheckBox* box : days_) box->setChecked(false);
    for (QCheckBox* box : {sound_, keyboard_, speech_, send_mail_, only_birthday_}) box->setChecked(false);
    ClearPreview();
    sum_image_->clear();
    saved_ = false;
    typed_ = false;
    ApplyEnabling();
}

// For ChangeEntry the entry is looked up by id; for NewEntry, id is ignored and the entry gets Id
// -1.
void TfAddChange::OpenWizard(TWizardMode mode, int id) {
    const TTWEntry* stored = mode == TWizardMode::ChangeEntry ? app_.Entries().FindId(id) : nullptr;
    if (mode == TWizardMode::ChangeEntry && !stored) {
        // The list and the collection disagree (the row went meanwhile): nothing to change.
        main_window_.setEnabled(true);
        return;
    }
    FitSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    working_entry_ = TTWEntry{};
    // With current_step_ at -1, GoToStep(0) validates step -1, which passes, and TakeOverStep(-1)
    // copies nothing; only FillStep(0) acts.
    current_step_ = -1;
    ResetControls();
    if (stored) {
        title_->setText(Q(GetText(kTextChangeEntry)));
        editing_ = true;
        working_entry_ = *stored;
    } else {
        title_->setText(Q(GetText(kTextNewEntry)));
        editing_ = false;
        working_entry_.Id = -1;
    }
    GoToStep(0);
    open_ = true;
    main_window_.setEnabled(false);
    // Closes an open popup, such as a context menu, before the main window is disabled under it.
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    ShowInFront(this, &main_window_);
    name_->setFocus();
}

// ResetControls in OpenWizard clears the date, so the date is set afterwards, and only if the
// wizard came up.
void TfAddChange::OpenWizardOnDate(TDateTime date) {
    OpenWizard(TWizardMode::NewEntry, -1);
    if (isVisible()) date_->setText(Q(DateToText(date)));
}

// Returns false and stays on the current step when n is out of range, the current page fails
// validation, or the user declines the name question.
bool TfAddChange::GoToStep(int n) {
    if (n < 0 || n > kLastStep) return false;
    // Going back by exactly one step skips validation, so a half-filled page can be left
    // backwards. A forward move or a longer jump validates first.
    if (n != current_step_ - 1) {
        const std::string message = ValidateStep(current_step_);
        if (!message.empty()) {
            Messages().MsgBox(message, TMsgButtons::Ok, TMsgIcon::None);
            return false;
        }
    }
    next_->setDefault(true);
    // The question comes only when leaving step 0 forward. NameQuestionNeeded gets the stored name
    // too, so that keeping an entry's own name while editing can be told apart.
    if (current_step_ == 0 && n > 0 &&
        NameQuestionNeeded(app_.Entries(), S(name_->text()), editing_, working_entry_.Name) &&
        Messages().MsgBox(GetText(kTextNameExists), TMsgButtons::YesNo, TMsgIcon::Question) !=
            TMsgAnswer::Yes)
        return false;
    // The page being left is copied even on a move back, so its values survive the return.
    // Example: from step 2 back to 1, TakeOverStep(2) keeps the channels and FillStep(1) shows the
    // times.
    TakeOverStep(current_step_);
    FillStep(n);

    back_->setText(n == 0 ? Q(GetText(kTextClose)) : QStringLiteral("<-- ") + Q(GetText(kTextBack)));
    next_->setText(n == kLastStep ? Q(GetText(kTextFinish)) : Q(GetText(kTextNext)) + QStringLiteral(" -->"));
    progress_->setValue(n + 1);
    // Shows the step counted from 1 out of a total of 5.
    step_label_->setText(Q(GetText(kTextStep) + " " + std::to_string(n + 1) + " " + GetText(kTextOf) + " 5"));
    caption_->setText(Q(steps_[static_cast<size_t>(n)].Caption));
    remark_->setText(Q(steps_[static_cast<size_t>(n)].Note + " "));
    middle_->setCurrentIndex(n);
    current_step_ = n;
    return true;
}

// Only steps 0, 1 and 2 have checks; every other step, including -1, passes with an empty message.
std::string TfAddChange::ValidateStep(int step) {
    switch (step) {
    case 0: {
        // The completed date goes back into the field, so the user sees what was understood.
        date_->setText(Q(CompleteDateText(S(date_->displayText()))));
        TEntryBasics basics;
        basics.Name = S(name_->text());
        // Event numbers: 2 for the user's own event, 1 for the wedding day, 0 for a birthday.
        basics.Event = user_->isChecked() ? 2 : marriage_->isChecked() ? 1 : 0;
        basics.UserEvent = S(user_event_->text());
        basics.DateText = S(date_->displayText());
        basics.EMail = S(email_->text());
        return ValidateEntryBasics(basics);
    }
    case 1: {
        TRememberTimes times;
        times.Set(rtStandard, times_standard_->isChecked());
        for (size_t i = 0; i < days_.size(); ++i) times.Set(DayElement(i), days_[i]->isChecked());
        return ValidateRememberTimesStep(times);
    }
    case 2: {
        TEntryChannels channels;
        channels.Options.Set(roStandard, options_standard_->isChecked());
        channels.Options.Set(roSound, sound_->isChecked());
        channels.Options.Set(roSpeech, speech_->isChecked());
        channels.Options.Set(roKeyboard, keyboard_->isChecked());
        channels.Options.Set(roEmail, send_mail_->isChecked());
        channels.EmailTo = S(mail_to_->text());
        channels.EmailFrom = S(mail_from_->text());
        channels.MailLines = mail_text_.Lines();
        return ValidateChannelsStep(channels);
    }
    default: return "";
    }
}

// Copies one page into working_entry_; steps 4 and -1 copy nothing.
void TfAddChange::TakeOverStep(int step) {
    TTWEntry& entry = working_entry_;
    switch (step) {
    case 0:
        // The data files keep one line per value; the entry holds what they will hold.
        entry.Name = OneLine(S(name_->text()));
        // A date that cannot be parsed leaves the previous entry.Date in place.
        if (std::optional<TDateTime> date = FixedTextToDate(S(date_->displayText()))) entry.Date = *date;
        entry.EMail = OneLine(S(email_->text()));
        entry.Remark = OneLine(S(remark_edit_->text()));
        entry.Event = user_->isChecked() ? 2 : marriage_->isChecked() ? 1 : 0;
        // Index -1 (nothing chosen) and index 0 both store 0.
        entry.Sex = sex_->currentIndex() == 1 ? 1 : sex_->currentIndex() == 2 ? 2 : 0;
        entry.UserEvent = OneLine(S(user_event_->text()));
        break;
    case 1:
        entry.RememberTimes = {};
        entry.RememberTimes.Set(rtStandard, times_standard_->isChecked());
        for (size_t i = 0; i < days_.size(); ++i)
            entry.RememberTimes.Set(DayElement(i), days_[i]->isChecked());
        break;
    case 2:
        entry.RememberOptions = {};
        entry.RememberOptions.Set(roStandard, options_standard_->isChecked());
        entry.RememberOptions.Set(roSound, sound_->isChecked());
        entry.RememberOptions.Set(roSpeech, speech_->isChecked());
        entry.RememberOptions.Set(roKeyboard, keyboard_->isChecked());
        entry.RememberOptions.Set(roEmail, send_mail_->isChecked());
        entry.EmailTo = OneLine(S(mail_to_->text()));
        entry.EmailFrom = OneLine(S(mail_from_->text()));
        entry.EmailSubject = OneLine(S(mail_subject_->text()));
        entry.EmailText = LinesToEmailText(mail_text_.Lines());
        entry.EmailOnly = only_birthday_->isChecked();
        break;
    // picture_path_ is empty after a deletion or a failed load, which clears the entry's picture.
    case 3: entry.Image = S(picture_path_); break;
    default: break;
    }
}

// For a new entry, steps 0 and 1 leave the controls as they are: they already hold what the user
// typed, since nothing clears them between steps. For a changed entry, the values come from
// working_entry_, which TakeOverStep has kept up to date.
void TfAddChange::FillStep(int step) {
    const TTWEntry& entry = working_entry_;
    switch (step) {
    case 0:
        if (!editing_) break;
        name_->setText(Q(entry.Name));
        date_->setText(Q(DateToText(entry.Date)));
        email_->setText(Q(entry.EMail));
        remark_edit_->setText(Q(entry.Remark));
        (entry.Event == 2 ? user_ : entry.Event == 1 ? marriage_ : birthday_)->setChecked(true);
        // A stored Sex outside 0 to 2 shows as unknown.
        sex_->setCurrentIndex(entry.Sex >= 0 && entry.Sex <= 2 ? entry.Sex : 0);
        user_event_->setText(Q(entry.UserEvent));
        ApplyEnabling();
        break;
    case 1:
        if (!editing_) break;
        times_standard_->setChecked(entry.RememberTimes.Has(rtStandard));
        for (size_t i = 0; i < days_.size(); ++i)
            days_[i]->setChecked(entry.RememberTimes.Has(DayElement(i)));
        ApplyEnabling();
        break;
    case 2:
        if (editing_) {
            options_standard_->setChecked(entry.RememberOptions.Has(roStandard));
            sound_->setChecked(entry.RememberOptions.Has(roSound));
            speech_->setChecked(entry.RememberOptions.Has(roSpeech));
            keyboard_->setChecked(entry.RememberOptions.Has(roKeyboard));
            send_mail_->setChecked(entry.RememberOptions.Has(roEmail));
            mail_from_->setText(Q(entry.EmailFrom));
            mail_to_->setText(Q(entry.EmailTo));
            only_birthday_->setChecked(entry.EmailOnly);
            mail_subject_->setText(Q(entry.EmailSubject));
        }
        // The mail-text window is shared: it shows this entry's text, empty for a new entry,
        // never the one edited last for another entry or in the options.
        mail_text_.SetLines(EmailTextToLines(entry.EmailText));
        ApplyEnabling();
        break;
    case 3:
        ClearPreview();
        // The preview is reloaded from entry.Image; if the file is gone or does not load, the path
        // is dropped from the entry.
        if (entry.Image.empty() || !LoadPreview(Q(entry.Image))) working_entry_.Image.clear();
        break;
    case 4: {
        const TEntrySummary summary = EntrySummary(entry);
        const std::pair<QLabel*, const std::string*> values[] = {
            {sum_name_, &summary.Name},           {sum_date_, &summary.Date},
            {sum_email_, &summary.EMail},         {sum_remark_, &summary.Remark},
            {sum_event_, &summary.Event},         {sum_options_, &summary.RememberOptions},
            {sum_times_, &summary.RememberTimes},
        };
        for (const auto& [label, text] : values) {
            label->setText(Q(*text));
            // The tooltip holds the whole text, since NewSummaryValue labels may be cut.
            label->setToolTip(label->text());
        }
        sum_image_->clear();
        QPixmap picture;
        // A picture that does not load is dropped from the entry, so Save does not store its path.
        if (!entry.Image.empty() && picture.load(Q(entry.Image)))
            ShowScaled(sum_image_, picture);
        else
            working_entry_.Image.clear();
        break;
    }
    default: break;
    }
}

// Rules: the day boxes are enabled only without standard times; the channel boxes only without
// standard options; the mail fields and only_birthday_ only when, in addition, e-mail is checked;
// the own-event name only while its radio button is checked.
void TfAddChange::ApplyEnabling() {
    for (QCheckBox* box : days_) box->setEnabled(!times_standard_->isChecked());
    const bool own_channels = !options_standard_->isChecked();
    for (QCheckBox* box : {sound_, keyboard_, speech_, send_mail_}) box->setEnabled(own_channels);
    const bool mail = own_channels && send_mail_->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{mail_to_, mail_from_, mail_subject_, edit_mail_, only_birthday_})
        control->setEnabled(mail);
    user_event_->setEnabled(user_->isChecked());
}

// The picture is kept in preview_picture_ so eventFilter can rescale it. picture_path_ is set only
// on success.
bool TfAddChange::LoadPreview(const QString& path) {
    QPixmap picture;
    if (!QFileInfo::exists(path) || !picture.load(path)) return false;
    preview_picture_ = picture;
    ShowScaled(preview_, picture);
    picture_path_ = path;
    return true;
}

void TfAddChange::Unten_WeiterClick() {
    if (current_step_ == kLastStep)
        Save();
    else
        GoToStep(current_step_ + 1);
}

// On step 0 the back button reads "Close" and closes the wizard.
void TfAddChange::Unten_ZurueckClick() {
    if (current_step_ <= 0)
        close();
    else
        GoToStep(current_step_ - 1);
}

// Invalid returns before the list is refreshed, while NotWritten refreshes it too before the error
// is shown.
void TfAddChange::Save() {
    const TSaveEntryOutcome outcome = SaveEntry(app_.Session, working_entry_);
    if (outcome.Result == TSaveEntryResult::Invalid) {
        // The checks of the steps let nothing invalid through; a read-back that failed was
        // reported by the core.
        Messages().MsgBox(GetText(kTextEntryNotValid), TMsgButtons::Ok, TMsgIcon::Error);
        return;
    }
    main_window_.RefreshList();
    if (outcome.Result == TSaveEntryResult::NotWritten) {
        // The wizard stays open with everything typed, so a second try can save it.
        ShowError(outcome.Error);
        return;
    }
    working_entry_.Id = outcome.Id;
    // saved_ is set before close, so closeEvent asks no question.
    saved_ = true;
    close();
}

void TfAddChange::Step0_lUnbekanntClick() {
    Messages().MsgBox(GetText(kTextUnknownYear), TMsgButtons::Ok, TMsgIcon::Information);
}

// CheckTimerTimer polls until OwnerMayBeEnabled allows this window to be enabled again, or until
// it is hidden.
void TfAddChange::Step2_bEditClick() {
    // The mail text may change there.
    typed_ = true;
    mail_text_.OpenFor(*this);
    check_timer_.start();
}

void TfAddChange::Step2_lHinweiseClick() {
    Messages().MsgBox(GetText(kTextPlaceholders), TMsgButtons::Ok, TMsgIcon::Information);
}

void TfAddChange::Step3_bImageClick() {
    const QString path = picture_chooser_();
    if (!path.isEmpty()) ChoosePicture(path);
}

// The old picture is cleared first, so a file that fails to load leaves no picture rather than the
// previous one. Returns whether the new one loaded.
bool TfAddChange::ChoosePicture(const QString& path) {
    typed_ = true;
    ClearPreview();
    return LoadPreview(path);
}

void TfAddChange::Step3_bDeleteClick() {
    typed_ = true;
    ClearPreview();
}

// The emptied path is what TakeOverStep(3) stores as "no picture".
void TfAddChange::ClearPreview() {
    preview_->clear();
    preview_picture_ = QPixmap();
    picture_path_.clear();
}

void TfAddChange::CheckTimerTimer() {
    if (OwnerMayBeEnabled(*this, mail_text_)) setEnabled(true);
    // The timer only serves one use of the editor.
    if (isEnabled() || !isVisible()) check_timer_.stop();
}

// Before OpenWizard, or after a finished close, this is a plain close. Otherwise the question
// comes only when asking is allowed, nothing was saved, no tray icon is shown and the main window
// is still disabled. Answering No ignores the event and the wizard stays open.
void TfAddChange::closeEvent(QCloseEvent* event) {
    if (!open_) {
        QWidget::closeEvent(event);
        return;
    }
    const bool in_tray = app_.TrayIcon && app_.TrayIcon->Shown();
    const bool ask = !cancel_untouched_;
    // The flag serves one close only.
    cancel_untouched_ = false;
    if (ask && !saved_ && !in_tray && !main_window_.isEnabled() &&
        Messages().MsgBox(GetText(kTextCloseUnsaved), TMsgButtons::YesNo, TMsgIcon::Question) !=
            TMsgAnswer::Yes) {
        event->ignore();
        return;
    }
    // After acceptance the timer stops and both windows are enabled again.
    event->accept();
    QWidget::closeEvent(event);
    check_timer_.stop();
    setEnabled(true);
    open_ = false;
    main_window_.setEnabled(true);
}

void TfAddChange::keyPressEvent(QKeyEvent* event) {
    // Return anywhere in the wizard is "Weiter" (the window is no dialog with a default button).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && next_->isEnabled()) {
        next_->click();
        return;
    }
    // Escape cancels; only what the user typed is worth the question before it is lost.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // close runs closeEvent synchronously while the flag is set. Example: nothing typed gives
        // true, so the wizard closes without the question. closeEvent clears the flag only when
        // the wizard is open; the reset after close covers the other path.
        cancel_untouched_ = !typed_;
        close();
        cancel_untouched_ = false;
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfAddChange::eventFilter(QObject* watched, QEvent* event) {
    // The preview gets its size only when its page is shown: the picture follows it.
    if (watched == preview_ && event->type() == QEvent::Resize && !preview_picture_.isNull())
        ShowScaled(preview_, preview_picture_);
    // Left-button releases on the two hint labels are consumed after their message box. Other
    // events pass on to the base class.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == unknown_year_) {
            Step0_lUnbekanntClick();
            return true;
        }
        if (watched == hints_) {
            Step2_lHinweiseClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tw
