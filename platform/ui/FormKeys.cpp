#include "platform/ui/FormKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace ui {

namespace {

const char* const kOwnsKeys = "mvxOwnsFormKeys";

// QWidget::focusNextPrevChild is protected; a pointer to it taken through a subclass
// is an ordinary pointer to QWidget's virtual member, callable on any widget.
struct FocusAccess : QWidget
{
    static bool moveOn(QWidget* from, bool next) { return (from->*(&FocusAccess::focusNextPrevChild))(next); }
};

QComboBox* comboOf(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo;
    // An editable combo's line edit, should it hold the focus itself.
    if (qobject_cast<QLineEdit*>(w))
        return qobject_cast<QComboBox*>(w->parentWidget());
    return nullptr;
}

bool isMemo(QWidget* w)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return !rich->isReadOnly();
    return false;
}

class FormKeys : public QObject
{
public:
    FormKeys(QWidget* form, FormKeyOptions opts) : QObject(form), m_form(form), m_opts(opts)
    {
        // On the application, so widgets created after this call are covered too.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(obj);
        // The key as first delivered, not as it climbs to the parents after the focus
        // widget ignored it; popups (combo lists, calendars) are other windows and keep
        // their own keys.
        if (!w || w != QApplication::focusWidget() || !m_form)
            return false;
        if (w != m_form && !m_form->isAncestorOf(w))
            return false;
        for (QWidget* p = w; p && p != m_form->parentWidget(); p = p->parentWidget())
            if (p->property(kOwnsKeys).toBool())
                return false;
        return handle(w, static_cast<QKeyEvent*>(event));
    }

private:
    bool handle(QWidget* w, QKeyEvent* key)
    {
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // An open combo list is a popup window: its keys never reach this filter.
        QComboBox* combo = comboOf(w);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (isMemo(w))
                return false;
            if (auto* button = qobject_cast<QPushButton*>(w)) {
                if (button->isEnabled())
                    button->click();
                return true;
            }
            FocusAccess::moveOn(w, true);
            return true;
        case Qt::Key_Escape:
            if (!m_opts.escapeCloses)
                return false;
            closeForm();
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            if (!m_opts.deleteClearsLookups || !combo || !clearable(combo))
                return false;
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->clearEditText();
            return true;
        default:
            return false;
        }
    }

    // A typed search in an editable combo keeps its Delete and Backspace, unless the
    // whole text is selected or gone.
    static bool clearable(QComboBox* combo)
    {
        if (!combo->isEditable() || !combo->lineEdit())
            return true;
        const QLineEdit* edit = combo->lineEdit();
        return edit->text().isEmpty() || edit->selectedText() == edit->text();
    }

    void closeForm()
    {
        if (auto* dialog = qobject_cast<QDialog*>(m_form.data()))
            dialog->reject();
        else if (auto* sub = qobject_cast<QMdiSubWindow*>(m_form->parentWidget()))
            sub->close();
        else
            m_form->close();
    }

    QPointer<QWidget> m_form;
    FormKeyOptions m_opts;
};

} // namespace

void installFormKeys(QWidget* form, FormKeyOptions opts)
{
    new FormKeys(form, opts);
}

void setOwnsFormKeys(QWidget* widget, bool owns)
{
    widget->setProperty(kOwnsKeys, owns);
}

} // namespace ui
