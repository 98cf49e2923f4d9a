#include "platform/ui/DocNumberEdit.h"

#include "platform/ui/Msg.h"
#include "platform/ui/TextCase.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

namespace ui {

DocNumberEdit::DocNumberEdit(QWidget* parent) : MaskEdit(parent)
{
    setMode(core::DocMode::Auto);
    setCharCase(this, CharCase::Upper);
}

void DocNumberEdit::setMode(core::DocMode mode)
{
    m_mode = mode;
    const QString kept = isMaskEmpty() ? QString() : docText();
    if (mode == core::DocMode::Cnpj) {
        // Letter or digit in the base, digits in the check places.
        setEditMask(QStringLiteral("aa.aaa.aaa/aaaa-99;1; "));
    } else {
        setEditMask(QString());
        setMaxLength(18);
    }
    setMaskedText(kept);
}

void DocNumberEdit::setDocText(const QString& text)
{
    setMaskedText(text);
    check();
}

bool DocNumberEdit::check()
{
    if (m_checking)
        return false;
    const core::DocCheck result = core::checkDocNumber(docText(), m_mode);
    switch (result.kind) {
    case core::DocCheck::Blank:
        if (m_mode == core::DocMode::Auto && !text().isEmpty())
            clear();
        return true;
    case core::DocCheck::ValidCpf:
    case core::DocCheck::ValidCnpj:
        if (m_mode == core::DocMode::Auto && text() != result.formatted)
            setText(result.formatted);
        return true;
    case core::DocCheck::InvalidCpf:
    case core::DocCheck::InvalidCnpj:
        break;
    }

    // Back into the field first, so that when the message closes the window gives the
    // focus to this field again.
    m_checking = true;
    QPointer<DocNumberEdit> self(this);
    if (isVisible() && isEnabled())
        setFocus(Qt::OtherFocusReason);
    selectAll();
    information(this, result.kind == core::DocCheck::InvalidCpf
                          ? QStringLiteral("O CPF que você informou é inválido.")
                          : QStringLiteral("O CNPJ que você informou é inválido."));
    if (self) {
        m_checking = false;
        selectAll();
    }
    return false;
}

void DocNumberEdit::focusOutEvent(QFocusEvent* event)
{
    MaskEdit::focusOutEvent(event);
    // Only the user leaving counts: not the message box or a popup taking the focus,
    // another window being activated, or the program moving the focus (the window
    // closing, the check itself returning the focus).
    const Qt::FocusReason r = event->reason();
    const bool userLeft = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
                          || r == Qt::ShortcutFocusReason;
    if (!userLeft || m_checking || m_checkQueued)
        return;
    // Not from inside the focus change: Qt is still handing the focus to the next
    // widget, and a modal message now would leave the two disagreeing.
    m_checkQueued = true;
    QTimer::singleShot(0, this, &DocNumberEdit::checkAfterLeaving);
}

void DocNumberEdit::checkAfterLeaving()
{
    m_checkQueued = false;
    // Left by closing or hiding the window (a Cancel button), or the user already came
    // back: nothing to hold the user to.
    if (!isVisible() || !window()->isVisible() || !isEnabled() || isReadOnly() || hasFocus())
        return;
    check();
}

} // namespace ui
