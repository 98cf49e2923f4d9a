/*
 * Keeps the field's number in m_value, rounded to decimals(), and the last value reported in
 * m_committed. Focus switches m_editing, which makes showValue show either the plain editing text
 * or the display format, and makes the validator check only typed text. Each edit runs takeTyped
 * to refresh m_value; commit, on Enter or on leaving the field, emits valueChanged only when
 * m_value differs from m_committed. setValue, setBlank and setDecimals set both values, so they
 * never emit.
 */
#include "platform/ui/NumberEdit.h"

#include "core/Format.h"
#include "core/Rounding.h"

#include <QKeyEvent>
#include <QValidator>

namespace ui {

// Accepts what can be typed on the way to a number: an optional leading '-', digits,
// one ',' and at most decimals() digits after it. Dots (thousands separators, say from
// a pasted "1.234,56") are dropped. The formatted text shown while the field is not
// being edited is left alone.
class NumberValidator : public QValidator
{
public:
    explicit NumberValidator(NumberEdit* edit) : QValidator(edit), m_edit(edit) {}

    // Never returns Intermediate, so partial input such as "-" or "12," is Acceptable. Dots are
    // removed back to front so indices stay valid: "1.234,56" with pos 8 becomes "1234,56" with
    // pos 7.
    State validate(QString& input, int& pos) const override
    {
        if (!m_edit->m_editing)
            return Acceptable;
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (input.at(i) == u'.') {
                input.remove(i, 1);
                if (i < pos)
                    --pos;
            }
        }
        qsizetype i = 0;
        if (i < input.size() && input.at(i) == u'-') {
            if (!m_edit->m_allowNegative)
                return Invalid;
            ++i;
        }
        qsizetype comma = -1;
        for (; i < input.size(); ++i) {
            const QChar c = input.at(i);
            // A comma is taken once, and only when decimals are allowed; a second comma fails as a
            // non-digit.
            if (c == u',' && comma < 0 && m_edit->m_decimals > 0)
                comma = i;
            else if (!c.isDigit() || c.unicode() > 0x7f)
                return Invalid;
        }
        // With two decimals, "12,345" has three digits after the comma and is refused.
        if (comma >= 0 && input.size() - comma - 1 > m_edit->m_decimals)
            return Invalid;
        return Acceptable;
    }

private:
    NumberEdit* m_edit;
};

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new NumberValidator(this));
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::takeTyped);
    showValue();
}

void NumberEdit::setDecimals(int decimals)
{
    m_decimals = qMax(0, decimals);
    // Rounded and committed together, so a change of decimals never shows up later as a user edit.
    m_value = core::roundTo(m_value, m_decimals);
    m_committed = m_value;
    showValue();
}

void NumberEdit::setDisplayFormat(const QString& pattern)
{
    m_format = pattern;
    showValue();
}

QString NumberEdit::displayFormat() const
{
    if (!m_format.isEmpty())
        return m_format;
    // With 3 decimals the default becomes "#,##0.000".
    return m_decimals > 0 ? QStringLiteral("#,##0.") + QString(m_decimals, u'0') : QStringLiteral("#,##0");
}

void NumberEdit::setAllowNegative(bool allow)
{
    m_allowNegative = allow;
    // Goes through setValue, so the value is committed without emitting valueChanged.
    if (!allow && m_value < 0)
        setValue(-m_value);
}

void NumberEdit::setValue(double value)
{
    m_value = core::roundTo(value, m_decimals);
    m_committed = m_value;
    m_blank = false;
    showValue();
}

void NumberEdit::setBlank()
{
    m_value = m_committed = 0.0;
    m_blank = true;
    showValue();
}

QString NumberEdit::editingText() const
{
    // No grouping while editing: 2 decimals give the pattern "0.00".
    const QString plain = m_decimals > 0 ? QStringLiteral("0.") + QString(m_decimals, u'0') : QStringLiteral("0");
    return core::formatNumber(m_value, plain);
}

void NumberEdit::showValue()
{
    if (m_blank)
        setText(QString());
    else
        setText(m_editing ? editingText() : core::formatNumber(m_value, displayFormat()));
}

void NumberEdit::takeTyped()
{
    QString typed = text();
    // Thousands dots are dropped, as in the validator.
    typed.remove(u'.');
    m_blank = typed.isEmpty();
    bool ok = false;
    const double v = core::parseNumber(typed, &ok); // "-" or "," alone read as 0
    m_value = ok ? core::roundTo(v, m_decimals) : 0.0;
}

void NumberEdit::commit()
{
    // Both values were rounded the same way, so an exact comparison holds.
    if (m_value == m_committed)
        return;
    m_committed = m_value;
    emit valueChanged(m_value);
}

void NumberEdit::focusInEvent(QFocusEvent* event)
{
    if (!m_editing) {
        m_editing = true;
        showValue();
    }
    QLineEdit::focusInEvent(event);
}

void NumberEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu or a combo list opening does not end the editing.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    m_editing = false;
    commit();
    showValue();
}

void NumberEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
    } else if (typed == u"." && event->modifiers().testFlag(Qt::KeypadModifier)) {
        // The keypad's decimal key gives '.' on many layouts: it means the comma here.
        QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","), event->isAutoRepeat(),
                        event->count());
        // The comma event goes back through this method and reaches QLineEdit; its accepted state
        // is copied onto the original event.
        keyPressEvent(&comma);
        event->setAccepted(comma.isAccepted());
        return;
    } else if (typed == u"-" && m_allowNegative && !isReadOnly() && !(hasSelectedText() && selectedText() == text())) {
        // '-' anywhere flips the sign, as on a calculator.
        const int cursor = cursorPosition();
        QString t = text();
        const bool negative = t.startsWith(u'-');
        if (negative)
            t.remove(0, 1);
        else
            t.prepend(u'-');
        setText(t);
        // The cursor moves with the sign it gained or lost; qMax keeps it at 0 when it stood
        // before a removed '-'.
        setCursorPosition(qMax(0, cursor + (negative ? -1 : 1)));
        // setText does not emit textEdited, so m_value is refreshed by hand.
        takeTyped();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace ui
