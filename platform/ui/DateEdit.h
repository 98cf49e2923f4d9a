#pragma once
// A date field: the "!99/99/9999;1; " mask plus a calendar button at its right end
// (also opened with F4 or Alt+Down). Being a line edit, it takes focus and tab order
// like any other field.

#include "platform/ui/MaskEdit.h"

#include <QDate>

class QAction;
class QCalendarWidget;
class QFrame;

namespace ui {

class DateEdit : public MaskEdit
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget* parent = nullptr);

    // Invalid when blank, partly typed or impossible (31/02/2024).
    QDate date() const;
    // An invalid date empties the field.
    void setDate(const QDate& date);
    bool isBlank() const { return isMaskEmpty(); }

    void showCalendar();
    // The popup's calendar, created on first use; null before.
    QCalendarWidget* calendar() const { return m_calendar; }
    QAction* calendarAction() const { return m_calendarAction; }

signals:
    // A date was picked in the calendar.
    void dateChosen(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(const QDate& date);

    QAction* m_calendarAction = nullptr;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace ui
