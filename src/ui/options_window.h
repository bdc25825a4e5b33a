#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

#include "core/options/options_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tw {

class TFileDialogFilter;
class TLinksPage;
class TRadioGroup;
class TTagwacht;
class TfMailText;
class TfMain;

/// The options window "fOptions": the program's behaviour, the standard reminder channels with
/// the standard e-mail, the standard reminder days and the SMTP server, on four pages. It works
/// on the application's options: opening fills the controls, applying takes them over and saves
/// options.ini. The main window is disabled while it is open.
class TfOptions : public QDialog {
    Q_OBJECT
  public:
    TfOptions(TTagwacht& app, TfMain& main_window, TfMailText& mail_text, QWidget* parent = nullptr);
    ~TfOptions() override;

    /// Fills the controls from the options, centres the window on the first page, disables the
    /// main window and shows this one without making it modal.
    void ShowOptions();
    /// Takes the controls over into the options and saves options.ini in full. A port that is no
    /// number from 1 to 9999 is explained on the e-mail page and nothing is taken over or saved;
    /// false then.
    bool ApplyOptions();

    /// The controls' values as they stand.
    TOptionsFormValues FormValues() const;

    void Unten_SaveClick();
    void Unten_OnlySaveClick();
    void Unten_CloseClick();
    void bSoundClick();
    /// What choosing a file with "..." does: the file is checked and, if usable, shown.
    void ChooseSound(const QString& path);
    void Step2_SpeachClick();
    void Step2_lDownloadClick();
    void Step2_lHinweiseClick();
    void Step2_bEditClick();
    void CheckTimerTimer();

    /// Replaces the sound dialog (tests): called with the folder to start in, returns the chosen
    /// path, empty for Cancel.
    void SetSoundChooser(std::function<QString(const QString& folder)> chooser) {
        sound_chooser_ = std::move(chooser);
    }
    /// Replaces the question whether a speech engine with a voice is installed (tests).
    void SetSpeechAvailable(std::function<bool()> available) { speech_available_ = std::move(available); }
    /// Sets the question whether the program can set the keyboard lights on this desktop; where
    /// it cannot, "Tastaturblinken" is shown unavailable with the reason. Available by default.
    void SetKeyboardLightsAvailable(std::function<bool()> available) {
        keyboard_lights_available_ = std::move(available);
    }

    QTimer& CheckTimer() { return check_timer_; }
    QTabWidget* Pages() const { return pages_; }
    /// The page of the linked address books and the calendar file.
    TLinksPage& LinksPage() const { return *links_page_; }

  protected:
    /// Every way of closing (buttons, close button, Escape) ends here.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    QWidget* CreateProgramPage();
    QWidget* CreateRememberOptionsPage();
    QWidget* CreateRememberTimesPage();
    QWidget* CreateEMailPage();
    void FillControls(const TOptionsFormValues& values);
    void ApplyEnabling();
    void FormCloseQuery();

    TTagwacht& app_;
    TfMain& main_window_;
    TfMailText& mail_text_;
    QTimer check_timer_;
    std::function<QString(const QString& folder)> sound_chooser_;
    std::function<bool()> speech_available_;
    std::function<bool()> keyboard_lights_available_;

    QTabWidget* pages_ = nullptr;
    // Program
    QCheckBox* cbAutostart_ = nullptr;
    QCheckBox* cbClose_ = nullptr;
    TRadioGroup* gDC_ = nullptr;
    QCheckBox* cbUpdate_ = nullptr;
    TRadioGroup* gDCE_ = nullptr;
    QCheckBox* cbOnce_ = nullptr;
    QCheckBox* cbAutoClose_ = nullptr;
    QCheckBox* cbAutoSync_ = nullptr;
    QLineEdit* eSound_ = nullptr;
    TFileDialogFilter* eSoundDlg_ = nullptr;
    // Reminder options
    QCheckBox* sound_ = nullptr;
    QCheckBox* keyboard_ = nullptr;
    QLabel* keyboard_note_ = nullptr;
    QCheckBox* speech_ = nullptr;
    QLabel* download_ = nullptr;
    QCheckBox* send_mail_ = nullptr;
    QCheckBox* only_birthday_ = nullptr;
    QLineEdit* mail_to_ = nullptr;
    QLineEdit* mail_from_ = nullptr;
    QLineEdit* mail_subject_ = nullptr;
    QPushButton* edit_mail_ = nullptr;
    QLabel* hints_ = nullptr;
    // Reminder times: rtD0 … rtD28
    std::array<QCheckBox*, 9> days_{};
    // E-mail
    QLineEdit* server_ = nullptr;
    QLineEdit* port_ = nullptr;
    QCheckBox* auth_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    // Address books
    TLinksPage* links_page_ = nullptr;
};

}  // namespace tw
