#pragma once

#include <string>
#include <vector>

#include <QWidget>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace tw {

/// The mail-text editor "fMailText": a plain editor for the text of reminder e-mails, shared by
/// the options window and the entry wizard. The owner reads and writes its lines; the editor
/// stores nothing and keeps its text from one use to the next.
class TfMailText : public QWidget {
    Q_OBJECT
  public:
    explicit TfMailText(QWidget* parent = nullptr);

    QPlainTextEdit* Text() const { return text_; }
    /// The text's lines as the edit shows them (an empty text has none).
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);

    /// Disables the owner and shows the editor centred on the screen; the owner's own timer
    /// (OwnerMayBeEnabled) enables it again once the editor is closed.
    void OpenFor(QWidget& owner);
    /// "Zurück": hides the editor; the text stays.
    void bSaveClick();

  private:
    QGroupBox* group_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* save_ = nullptr;
};

/// The rule of an owner's re-enabling timer: true when the owner is visible and disabled while
/// the editor is hidden; the timer then enables the owner.
bool OwnerMayBeEnabled(const QWidget& owner, const TfMailText& editor);

}  // namespace tw
