#pragma once

#include <QLabel>
#include <QString>
#include <functional>
#include <initializer_list>

class QGridLayout;
class QHBoxLayout;
class QLayout;
class QVBoxLayout;
class QWidget;

namespace tw {

class TCaptionPanel;

/// Gives a control the name that translation and tests find it by.
template <typename T>
T* Named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

/// A text label with its name.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption);

/// The caption of a control: screen readers name the control by it, as translated. The label and
/// the control must have the same parent.
QLabel* NewBuddyLabel(QWidget* parent, const char* name, const QString& caption, QWidget* control);

/// A band of a dialog (its own caption stays empty): the content layout sits on it; white for
/// the header and footer bands.
TCaptionPanel* NewPanel(QWidget* parent, const char* name, bool white, QLayout* content);

/// The header of a dialog: bold title and sub-title on the left, the program logo on the right.
/// The title is title_points large when that is above zero, else the desktop's size.
QHBoxLayout* NewDialogHeader(QWidget* parent, const char* title_name, const QString& title,
                             const char* subtitle_name, const QString& subtitle, const char* logo_name,
                             int title_points = 0);

/// A program window's frame: the form name that translation finds it by, the caption
/// "Tagwacht", and a title bar with the system menu and the close button only (plus the
/// minimize button when asked). kind is Qt::Dialog or Qt::Window. Screen readers meet every such
/// window as a dialog.
void SetUpFormWindow(QWidget* window, const char* form_name, Qt::WindowType kind,
                     bool minimize_button = false);

/// Stacks the bands of a window top to bottom without margins or gaps; the band at
/// stretch_index takes the spare height.
QVBoxLayout* StackBands(QWidget* window, std::initializer_list<QWidget*> bands, int stretch_index = 1);

/// One line of a caption-and-value table: the caption label's name and default caption, the value
/// label's name, and where the value label is kept.
struct TValueRow {
    const char* caption_name;
    const char* caption;
    const char* value_name;
    QLabel** value;
};

/// Adds the rows to grid from row 0: the caption in column 0, the value label made by make_value
/// in column 1 (across columns 1 and 2 from row wide_from on). Returns the next free row.
int AddValueRows(QGridLayout* grid, QWidget* parent, std::initializer_list<TValueRow> rows,
                 const std::function<QLabel*(QWidget* parent, const char* name)>& make_value,
                 Qt::Alignment alignment = {}, int wide_from = -1);

/// The mail fields of an entry's own reminder mail, shared by the wizard and the options window:
/// recipient, sender and subject across two columns, the mail-text button and the hints link
/// beside it, with their captions named as both windows' language sections know them.
QGridLayout* NewMailFieldsGrid(QWidget* parent, QWidget* mail_to, QWidget* mail_from, QWidget* subject,
                               QWidget* edit_mail_text, QWidget* hints);

}  // namespace tw
