#include "platform/ui/TextCase.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>

namespace ui {

namespace {

const char* const kName = "mvx_caseKeeper";
const char* const kGuardName = "mvx_latin1Guard";

// Lives as a child of the field and drops what the database could not store before the
// field sees it; anything else (paste, setText) is checked when the form is confirmed.
class Latin1Guard : public QObject
{
public:
    explicit Latin1Guard(QWidget* field) : QObject(field)
    {
        setObjectName(QLatin1String(kGuardName));
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (obj != parent())
            return false;
        if (event->type() == QEvent::KeyPress) {
            if (nonLatin1(static_cast<QKeyEvent*>(event)->text()).isEmpty())
                return false;
            QApplication::beep();
            return true;
        }
        if (event->type() == QEvent::InputMethod) {
            auto* im = static_cast<QInputMethodEvent*>(event);
            if (nonLatin1(im->commitString()).isEmpty())
                return false;
            QApplication::beep();
            // The composition ends as it would, without its text.
            QInputMethodEvent refused(QString(), im->attributes());
            QCoreApplication::sendEvent(obj, &refused);
            return true;
        }
        return false;
    }
};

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
        QKeyEvent rewritten(QEvent::KeyPress, key->key(), key->modifiers(), fixed, key->isAutoRepeat(), key->count());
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
    for (QChar& ch : out) {
        const QChar other = c == CharCase::Upper ? ch.toUpper() : ch.toLower();
        if (other.unicode() <= 0xFF)
            ch = other;
    }
    return out;
}

QString nonLatin1(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() <= 0xFF)
            continue;
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.mid(i, pair ? 2 : 1);
    }
    return {};
}

void refuseNonLatin1(QWidget* field)
{
    if (!field->findChild<QObject*>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly))
        new Latin1Guard(field);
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
    refuseNonLatin1(edit);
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

void setDigitsOnly(QLineEdit* edit, int maxLength)
{
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
}

void setLower(QLineEdit* edit, int maxLength)
{
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    setCharCase(edit, CharCase::Lower);
}

} // namespace ui
