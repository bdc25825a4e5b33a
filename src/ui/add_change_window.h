#pragma once

#include <array>
#include <functional>
#include <string>

#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "core/entries/entry.h"
#include "core/text/date_time.h"
#include "ui/main_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tw {

class TFileDialogFilter;
class TImageLabel;
class TTagwacht;
class TfMailText;

/// The texts a wizard step shows in the header band.
struct TTWStep {
    std::string Caption;  ///< Oben_Caption
    std::string Hint;     ///< unused by every step
    std::string Note;     ///< Oben_Remark
};

/// The entry wizard "fAddChange": five steps (person and date, reminder times, channels and
/// e-mail, picture, summary) on a private working copy of a new or existing entry; only the last
/// step saves, through the core's SaveEntry. The main window is disabled while it is open.
class TfAddChange : public QWidget {
    Q_OBJECT
  public:
    TfAddChange(TTagwacht& app, TfMain& main_window, TfMailText& mail_text, QWidget* parent = nullptr);
    ~TfAddChange() override;

    /// Opens the wizard on its first step: for a new entry (id ignored) or to change the entry
    /// with the id. An id that is no longer in the list opens nothing.
    void OpenWizard(TWizardMode mode, int id);
    /// Opens the wizard for a new entry with the date already filled in (the calendar).
    void OpenWizardOnDate(TDateTime date);

    /// Validates the current step unless stepping back, asks about an existing name when leaving
    /// the first step, takes the current step over and shows step n. False when it stayed.
    bool GoToStep(int n);
    /// The step's correction message, empty when it is acceptable. On step 0 the typed date is
    /// completed and written back into its field.
    std::string ValidateStep(int step);
    /// Copies the step's controls into the working entry.
    void TakeOverStep(int step);
    /// Copies the working entry into the step's controls.
    void FillStep(int step);

    void Unten_WeiterClick();
    void Unten_ZurueckClick();
    void Step0_lUnbekanntClick();
    void Step2_bEditClick();
    void Step2_lHinweiseClick();
    void Step3_bImageClick();
    void Step3_bDeleteClick();
    /// What choosing a file in the picture dialog does: the picture is shown and remembered, or
    /// forgotten when it cannot be loaded. False in that case.
    bool ChoosePicture(const QString& path);
    void CheckTimerTimer();

    /// Replaces the picture dialog (tests): returns the chosen path, empty for Cancel.
    void SetPictureChooser(std::function<QString()> chooser) { picture_chooser_ = std::move(chooser); }

    int CurrentStep() const { return current_step_; }
    bool Editing() const { return editing_; }
    bool Saved() const { return saved_; }
    const TTWEntry& WorkingEntry() const { return working_entry_; }
    const std::array<TTWStep, 5>& Steps() const { return steps_; }
    QTimer& CheckTimer() { return check_timer_; }
    /// The path of the picture shown on the picture step, empty when none.
    const QString& PicturePath() const { return picture_path_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    QWidget* CreateStep0();
    QWidget* CreateStep1();
    QWidget* CreateStep2();
    QWidget* CreateStep3();
    QWidget* CreateStep4();
    void FitSize();
    void ResetControls();
    void ApplyEnabling();
    void Save();
    bool LoadPreview(const QString& path);
    void ClearPreview();

    TTagwacht& app_;
    TfMain& main_window_;
    TfMailText& mail_text_;
    TTWEntry working_entry_;
    bool editing_ = false;
    int current_step_ = -1;
    bool saved_ = false;
    bool open_ = false;  // between OpenWizard and the close, the main window is held disabled
    bool typed_ = false;             // the user changed something since the wizard opened
    bool cancel_untouched_ = false;  // Escape on an untouched wizard: it closes without a question
    std::array<TTWStep, 5> steps_;
    QTimer check_timer_;
    QString picture_path_;
    QPixmap preview_picture_;  // as loaded, scaled again whenever the preview changes size
    std::function<QString()> picture_chooser_;

    QLabel* title_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* remark_ = nullptr;
    QStackedWidget* middle_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* step_label_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;

    QLineEdit* name_ = nullptr;
    QComboBox* sex_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLabel* unknown_year_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* remark_edit_ = nullptr;
    QRadioButton* birthday_ = nullptr;
    QRadioButton* marriage_ = nullptr;
    QRadioButton* user_ = nullptr;
    QLineEdit* user_event_ = nullptr;

    QCheckBox* times_standard_ = nullptr;
    std::array<QCheckBox*, 9> days_{};  // rtD0 … rtD28

    QCheckBox* options_standard_ = nullptr;
    QCheckBox* sound_ = nullptr;
    QCheckBox* keyboard_ = nullptr;
    QCheckBox* speech_ = nullptr;
    QCheckBox* send_mail_ = nullptr;
    QCheckBox* only_birthday_ = nullptr;
    QLineEdit* mail_to_ = nullptr;
    QLineEdit* mail_from_ = nullptr;
    QLineEdit* mail_subject_ = nullptr;
    QPushButton* edit_mail_ = nullptr;
    QLabel* hints_ = nullptr;

    TImageLabel* preview_ = nullptr;
    TFileDialogFilter* open_dialog_ = nullptr;

    QLabel* sum_name_ = nullptr;
    QLabel* sum_date_ = nullptr;
    QLabel* sum_email_ = nullptr;
    QLabel* sum_remark_ = nullptr;
    QLabel* sum_event_ = nullptr;
    QLabel* sum_options_ = nullptr;
    QLabel* sum_times_ = nullptr;
    TImageLabel* sum_image_ = nullptr;
};

}  // namespace tw
