#include "platform/ui/TextCase.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace ui {

namespace {

const char* const kName = "mvx_caseKeeper";

// Lives as a child of the field. Typed keys are rewritten before the field sees them,
// so undo keeps working; anything else (paste, setText) is corrected afterwards.
class CaseKeeper : public QObject
{
public:
    CaseKeeper(QLineEdit* edit, CharCase c) : QObject(edit), m_edit(edit), m_case(c)
    {
        setObjectName(QLatin1String(kName));
        edit->installEventFilter(this);
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { correct(); });
        correct();
    }

    CharCase charCase() const { return m_case; }
    void setCharCase(CharCase c)
    {
        m_case = c;
        correct();
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (obj != m_edit || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString fixed = applyCase(key->text(), m_case);
        if (fixed == key->text())
            return false;
        QKeyEvent rewritten(QEvent::KeyPress, key->key(), key->modifiers(), fixed,
                            key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(m_edit, &rewritten);
        return true;
    }

private:
    void correct()
    {
        // A masked field's text() drops the unfilled positions; displayText() keeps
        // every position, so setting it back lands each character where it was.
        const bool masked = !m_edit->inputMask().isEmpty();
        const QString current = masked ? m_edit->displayText() : m_edit->text();
        const QString fixed = applyCase(current, m_case);
        if (fixed == current)
            return;
        const int cursor = m_edit->cursorPosition();
        m_edit->setText(fixed);
        m_edit->setCursorPosition(cursor);
    }

    QPointer<QLineEdit> m_edit;
    CharCase m_case;
};

CaseKeeper* keeperOf(const QLineEdit* edit)
{
    // No meta-object of its own, so found by name rather than by findChild<CaseKeeper*>.
    const auto children = edit->findChildren<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : dynamic_cast<CaseKeeper*>(children.first());
}

} // namespace

QString applyCase(const QString& text, CharCase c)
{
    if (c == CharCase::Normal)
        return text;
    QString out = text;
    for (QChar& ch : out)
        ch = c == CharCase::Upper ? ch.toUpper() : ch.toLower();
    return out;
}

void setCharCase(QLineEdit* edit, CharCase c)
{
    CaseKeeper* keeper = keeperOf(edit);
    if (c == CharCase::Normal) {
        delete keeper;
        return;
    }
    if (keeper)
        keeper->setCharCase(c);
    else
        new CaseKeeper(edit, c);
}

CharCase charCase(const QLineEdit* edit)
{
    const CaseKeeper* keeper = keeperOf(edit);
    return keeper ? keeper->charCase() : CharCase::Normal;
}

void setUpper(QLineEdit* edit, int maxLength)
{
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    setCharCase(edit, CharCase::Upper);
}

void setLower(QLineEdit* edit, int maxLength)
{
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    setCharCase(edit, CharCase::Lower);
}

} // namespace ui
