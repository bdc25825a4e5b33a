#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;

namespace tw {

class TCsvFieldPicker;
class TFileDialogFilter;
class TTagwacht;
class TfMain;

/// Asks for a file given the dialog's file-type filter in the language file's form; an empty
/// name means cancelled.
using TCsvFileChooser = std::function<QString(const QString& filter)>;

/// The CSV export window "fExportCSV": the user composes the columns, chooses separator, quotes
/// and name order, and writes every entry into a delimited text file.
class TfExportCSV : public QDialog {
    Q_OBJECT
  public:
    /// main_window is disabled while this window is open.
    TfExportCSV(TTagwacht& app, TfMain& main_window, QWidget* parent = nullptr);
    ~TfExportCSV() override;

    /// Replaces the save dialog (tests); it asks before replacing a file by default.
    void SetFileChooser(TCsvFileChooser chooser) { choose_file_ = std::move(chooser); }
    /// Resets the fields and choices, centres the window, disables the main window and shows
    /// this one without making it modal.
    void ShowExportWindow();
    TCsvFieldPicker* Picker() const { return picker_; }

    /// Without a column: text 124. Otherwise asks for the file and writes it; closes after a
    /// written file (text 125), stays after a cancel (175) or a failure (126).
    void Unten_ExportClick();

  protected:
    /// Every way of closing ends here.
    void done(int result) override;

  private:
    void CreateControls();
    QString ChooseFile();

    TTagwacht& app_;
    TfMain& main_window_;
    TCsvFileChooser choose_file_;
    TCsvFieldPicker* picker_ = nullptr;
    QComboBox* cChar_ = nullptr;
    QComboBox* cName_ = nullptr;
    QCheckBox* cQuot_ = nullptr;
    TFileDialogFilter* save_dialog_ = nullptr;
};

/// The CSV import window "fImportCSV": the user names the file's columns and imports its lines
/// as new entries.
class TfImportCSV : public QDialog {
    Q_OBJECT
  public:
    /// main_window is disabled while this window is open and refreshed after an import.
    TfImportCSV(TTagwacht& app, TfMain& main_window, QWidget* parent = nullptr);
    ~TfImportCSV() override;

    /// Replaces the open dialog (tests); it accepts existing files only by default.
    void SetFileChooser(TCsvFileChooser chooser) { choose_file_ = std::move(chooser); }
    /// Resets the fields, centres the window, disables the main window and shows this one
    /// without making it modal.
    void ShowImportWindow();
    TCsvFieldPicker* Picker() const { return picker_; }

    /// Without the date and a name (or first and last name): text 129. Otherwise asks for the
    /// file and imports it with this window disabled; closes after an import (texts 130, 131),
    /// stays after a failure (132) or a cancel (176).
    void Unten_ImportClick();

  protected:
    void done(int result) override;

  private:
    void CreateControls();
    QString ChooseFile();

    TTagwacht& app_;
    TfMain& main_window_;
    TCsvFileChooser choose_file_;
    TCsvFieldPicker* picker_ = nullptr;
    TFileDialogFilter* open_dialog_ = nullptr;
    QCheckBox* cSkipExisting_ = nullptr;
};

}  // namespace tw
