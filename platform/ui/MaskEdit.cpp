#include "platform/ui/MaskEdit.h"

namespace ui {

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

MaskEdit::MaskEdit(const QString& editMask, QWidget* parent) : QLineEdit(parent)
{
    setEditMask(editMask);
}

void MaskEdit::setEditMask(const QString& editMask)
{
    m_mask = EditMask::parse(editMask);
    setInputMask(m_mask.qtMask);
}

QString MaskEdit::editMask() const
{
    return m_mask.source;
}

QString MaskEdit::maskedText() const
{
    if (m_mask.isEmpty())
        return text();
    // displayText() holds every position, unfilled ones as the blank character.
    const QString shown = displayText();
    QString out;
    out.reserve(m_mask.positions.size());
    for (qsizetype i = 0; i < m_mask.positions.size(); ++i) {
        const EditMask::Position& pos = m_mask.positions.at(i);
        const QChar c = i < shown.size() ? shown.at(i) : m_mask.blank;
        out += pos.literal ? pos.ch : (c == m_mask.blank ? QChar(u' ') : c);
    }
    return out;
}

void MaskEdit::setMaskedText(const QString& value)
{
    if (m_mask.isEmpty() || value.size() != m_mask.positions.size()) {
        // Qt places the characters in order, skipping the literals they do not match.
        setText(value);
        return;
    }
    // Same shape as the mask: position by position, spaces meaning unfilled.
    QString shaped = value;
    for (qsizetype i = 0; i < shaped.size(); ++i) {
        const EditMask::Position& pos = m_mask.positions.at(i);
        if (pos.literal)
            shaped[i] = pos.ch;
        else if (shaped.at(i) == u' ')
            shaped[i] = m_mask.blank;
    }
    setText(shaped);
}

bool MaskEdit::isMaskEmpty() const
{
    if (m_mask.isEmpty())
        return text().isEmpty();
    const QString shown = maskedText();
    for (qsizetype i = 0; i < m_mask.positions.size(); ++i)
        if (!m_mask.positions.at(i).literal && shown.at(i) != u' ')
            return false;
    return true;
}

void MaskEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    cursorToStartIfEmpty();
}

void MaskEdit::mousePressEvent(QMouseEvent* event)
{
    // A click lands anywhere in an empty mask; typing must still start at the front.
    QLineEdit::mousePressEvent(event);
    cursorToStartIfEmpty();
}

void MaskEdit::cursorToStartIfEmpty()
{
    const qsizetype first = m_mask.firstEditable();
    if (first >= 0 && isMaskEmpty() && !hasSelectedText())
        setCursorPosition(int(first));
}

} // namespace ui
