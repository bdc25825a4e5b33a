/*
 * A modal calendar dialog that shows the current month with ISO week numbers and black day texts,
 * and turns a chosen day into a program date for a new entry. ShowCalendar opens it: it centres
 * the window on the primary screen, selects today and disables the main window. Ending the dialog
 * through done, or destroying it while visible, enables the main window again. The add button
 * passes the selected day to the new_entry_ callback after the window has closed.
 */
#include "ui/calendar_window.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <cmath>

#include "core/text/clock.h"
#include "ui/translation.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/window_front.h"

namespace tw {

namespace {

// Fixed client size; ShowCalendar centres the window by subtracting half of each, 203 and 167
// pixels.
constexpr int kClientWidth = 406;
constexpr int kClientHeight = 334;
// Of the 334 pixels, 297 go to the calendar; the rest holds 6 of spacing, the button row and 6 of
// bottom margin.
constexpr int kCalendarHeight = 297;
// The title band: a mid grey with black text.
const QColor kTitleBackground(117, 117, 117);

// Day numbers count from 30 December 1899, as the program's dates do.
QDate ToQDate(TDateTime value) {
    const TCivilDate date = DecodeDate(value);
    return QDate(date.Year, date.Month, date.Day);
}

void StyleCalendar(QCalendarWidget* calendar) {
    calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    calendar->setGridVisible(false);
    // Every day in black, weekends too; days of the neighbouring months stay grey.
    QTextCharFormat black;
    black.setForeground(Qt::black);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        calendar->setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(day), black);
    calendar->setHeaderTextFormat(black);
    // The title band is found by Qt's internal object name; when it is absent, it keeps its
    // default colours.
    if (QWidget* title = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        // The title band paints itself in the highlight colours.
        QPalette palette = title->palette();
        palette.setColor(QPalette::Highlight, kTitleBackground);
        palette.setColor(QPalette::HighlightedText, Qt::black);
        title->setPalette(palette);
        // The month and year buttons inside the band get the same palette, so the whole band
        // paints alike.
        for (QWidget* child : title->findChildren<QWidget*>()) child->setPalette(palette);
    }
}

}  // namespace

TfCalendar::TfCalendar(QWidget* main_window, QWidget* parent) : QDialog(parent), main_window_(main_window) {
    SetUpFormWindow(this, "fCalendar", Qt::Dialog);
    setFixedSize(kClientWidth, kClientHeight);

    calendar_ = Named(new QCalendarWidget(this), "Calendar");
    calendar_->setFixedHeight(kCalendarHeight);
    StyleCalendar(calendar_);
    auto* add = Named(new QPushButton(QStringLiteral("Eintrag mit diesem Datum anlegen"), this), "bAdd");
    auto* close_button = Named(new QPushButton(QStringLiteral("Fenster schließen"), this), "bClose");
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 0, 6, 0);
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(close_button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(6);
    layout->addWidget(calendar_);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(add, &QPushButton::clicked, this, &TfCalendar::bAddClick);
    connect(close_button, &QPushButton::clicked, this, &TfCalendar::bCloseClick);
    RegisterForm(this);
}

TfCalendar::~TfCalendar() {
    // A window destroyed while open must not leave the main window locked.
    if (isVisible() && main_window_) main_window_->setEnabled(true);
}

void TfCalendar::SetLanguageLocale(const std::string& name) {
    // An empty name keeps the calendar's current locale.
    if (!name.empty()) calendar_->setLocale(QLocale(QString::fromStdString(name)));
}

void TfCalendar::ShowCalendar() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    const QDate today = ToQDate(Now());
    calendar_->setSelectedDate(today);
    calendar_->setCurrentPage(today.year(), today.month());
    // Disabled before showing; done enables it again.
    if (main_window_) main_window_->setEnabled(false);
    ShowInFront(this, main_window_);
}

void TfCalendar::bAddClick() {
    const QDate selected = calendar_->selectedDate();
    // A day that EncodeDate cannot encode closes the window without calling the callback.
    const std::optional<TDateTime> date = EncodeDate(selected.year(), selected.month(), selected.day());
    // Closing first ends the dialog through done, which enables the main window before the
    // callback opens the new-entry window.
    close();
    if (date && new_entry_) new_entry_(*date);
}

void TfCalendar::bCloseClick() { close(); }

void TfCalendar::done(int result) {
    // Every way of ending the dialog passes through done, so the main window is enabled again
    // here.
    if (main_window_) main_window_->setEnabled(true);
    QDialog::done(result);
}

}  // namespace tw
