#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

#include "core/text/date_time.h"

class QCalendarWidget;

namespace tw {

/// The calendar window "fCalendar": a month calendar with week numbers from which a new entry is
/// started on the chosen date.
class TfCalendar : public QDialog {
    Q_OBJECT
  public:
    /// main_window is disabled while this window is open.
    explicit TfCalendar(QWidget* main_window, QWidget* parent = nullptr);
    ~TfCalendar() override;

    /// What "add an entry with this date" hands over to: the entry wizard for a new entry on
    /// that date.
    void SetNewEntryOnDate(std::function<void(const TDateTime& date)> new_entry) {
        new_entry_ = std::move(new_entry);
    }

    /// Month and day names in the language of the texts (a locale name such as "de_DE"); an
    /// empty name keeps the desktop's.
    void SetLanguageLocale(const std::string& name);

    /// Shows today (by the program's clock), disables the main window and shows this one
    /// without making it modal.
    void ShowCalendar();
    QCalendarWidget* Calendar() const { return calendar_; }

    /// Closes the window and starts a new entry on the selected date.
    void bAddClick();
    void bCloseClick();

  protected:
    /// Every way of closing (button, system menu, Escape) ends here.
    void done(int result) override;

  private:
    QPointer<QWidget> main_window_;
    std::function<void(const TDateTime& date)> new_entry_;
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace tw
