/*
 * A masked date field with a calendar popup. The trailing action, F4 or Alt+Down call
 * showCalendar, which builds the popup once, preselects the field's date and places it below or
 * above the field within the screen. A click or Enter in the calendar calls choose, which closes
 * the popup and, unless the field is read-only, writes the date and emits dateChosen. Text and
 * QDate convert through one dd/MM/yyyy format.
 */
#include "platform/ui/DateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

namespace {

// Day, month and year fill the mask's 2, 2 and 4 digit places. Blank or partial text fails to
// parse and gives an invalid QDate.
const QString kFormat = QStringLiteral("dd/MM/yyyy");

// Drawn rather than taken from an icon theme, which a clerk's desktop may lack.
QIcon calendarIcon()
{
    // 16×16 and transparent: a white page outlined grey, a red header band, and 3 rows of 4 grey
    // dashes for days.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(190, 40, 40));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.fillRect(3 + col * 3, 7 + row * 2, 2, 1, QColor(60, 60, 60));
    return QIcon(pm);
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : MaskEdit(QStringLiteral("!99/99/9999;1; "), parent)
{
    m_calendarAction = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    m_calendarAction->setToolTip(QStringLiteral("Calendário (F4)"));
    connect(m_calendarAction, &QAction::triggered, this, &DateEdit::showCalendar);
}

QDate DateEdit::date() const
{
    return QDate::fromString(maskedText(), kFormat);
}

void DateEdit::setDate(const QDate& date)
{
    if (date.isValid())
        setMaskedText(date.toString(kFormat));
    else
        clear();
}

void DateEdit::showCalendar()
{
    // Built on the first call and reused. Parenting to this deletes it with the field.
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::StyledPanel);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setGridVisible(true);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(m_calendar);
        // A named field gets a matching calendar name, e.g. "EdData" gives "EdData_calendar".
        if (!objectName().isEmpty())
            m_calendar->setObjectName(objectName() + QStringLiteral("_calendar"));
        // A click or Enter picks the date; Escape closes the popup (Qt::Popup default).
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::choose);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::choose);
    }
    const QDate current = date();
    // A blank or impossible date opens on today.
    m_calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());

    // Sizes the popup first, so its height and width are real for the placement below.
    m_popup->adjustSize();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // Example: field bottom at y=1000, popup 250 tall, usable bottom 1040. 1000+250 > 1040, so
        // the popup opens above the field's top edge.
        if (pos.y() + m_popup->height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        // Keeps the right edge on screen. qMax keeps the upper bound at least area.left() when the
        // popup is wider than the area.
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - m_popup->width())));
    }
    m_popup->move(pos);
    m_popup->show();
    // Focus on the calendar lets the arrows and Enter work at once.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::choose(const QDate& date)
{
    // Hidden first, so the popup closes even on a read-only field.
    m_popup->hide();
    if (isReadOnly())
        return;
    setDate(date);
    setFocus(Qt::OtherFocusReason);
    emit dateChosen(date);
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    const bool altDown = event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier;
    // The modifiers must match exactly: Ctrl+F4 or Shift+Alt+Down pass through to MaskEdit.
    if ((event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) || altDown) {
        showCalendar();
        event->accept();
        return;
    }
    MaskEdit::keyPressEvent(event);
}

} // namespace ui
