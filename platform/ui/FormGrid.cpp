/*
 * Lays out a form on a QGridLayout of target from rows of cells. Each cell gets a caption label in
 * its own column, unless bare, then its field spanning span columns. collect finds the widgets Tab
 * reaches inside each field, in layout order. The first of these becomes the caption's buddy, and
 * all of them, row by row, form one tab chain set at the end.
 */
#include "platform/ui/FormGrid.h"

#include <QAbstractScrollArea>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// The widgets the keyboard reaches under `item`, in the layouts' order.
void collect(QLayoutItem* item, QList<QWidget*>& out);

void collect(QWidget* w, QList<QWidget*>& out)
{
    // A widget taking tab focus is listed and not looked into. Otherwise its layout is searched,
    // as for a group box. A widget with neither adds nothing.
    if (w->focusPolicy() & Qt::TabFocus)
        out << w;
    else if (QLayout* inner = w->layout())
        collect(inner, out);
}

void collect(QLayoutItem* item, QList<QWidget*>& out)
{
    // Spacer items have neither a widget nor a layout and are skipped.
    if (QWidget* w = item->widget()) {
        collect(w, out);
    } else if (QLayout* lay = item->layout()) {
        for (int i = 0; i < lay->count(); ++i)
            collect(lay->itemAt(i), out);
    }
}

} // namespace

FormGrid::FormGrid(QWidget* target, const QList<QList<Cell>>& rows)
{
    // Installs the grid on target, which must not have a layout yet.
    auto* grid = new QGridLayout(target);
    int columns = 0;
    for (int row = 0; row < rows.size(); ++row) {
        int column = 0;
        for (const Cell& c : rows[row]) {
            // Collected before the caption is made, so the caption's buddy can be set.
            QList<QWidget*> reached;
            if (c.field.layout)
                collect(c.field.layout, reached);
            else
                collect(c.field.widget, reached);
            if (!c.bare) {
                auto* label = new QLabel(c.caption, target);
                if (!reached.isEmpty())
                    label->setBuddy(reached.first());
                // A memo or a list is read from its top line.
                const bool tall = qobject_cast<QAbstractScrollArea*>(c.field.widget);
                grid->addWidget(label, row, column++, tall ? Qt::AlignTop : Qt::Alignment());
            }
            if (c.field.layout) {
                grid->addLayout(c.field.layout, row, column, 1, c.span);
            } else {
                QWidget* w = c.field.widget;
                if (c.width > 0)
                    w->setMaximumWidth(c.width);
                // A field kept narrow stays beside its caption.
                const bool narrow = w->maximumWidth() < QWIDGETSIZE_MAX;
                grid->addWidget(w, row, column, 1, c.span, narrow ? Qt::AlignLeft : Qt::Alignment());
            }
            column += c.span;
            m_fields << reached;
        }
        // The widest row sets how many columns there are. Odd columns 1, 3, … then get the
        // stretch, and a caption plus single-span field puts fields there.
        columns = std::max(columns, column);
    }
    // The fields take the width; the captions keep theirs.
    for (int c = 1; c < columns; c += 2)
        grid->setColumnStretch(c, 1);
    // Chains each collected widget to the next across all rows, so Tab follows the order of the
    // rows.
    for (qsizetype i = 1; i < m_fields.size(); ++i)
        QWidget::setTabOrder(m_fields[i - 1], m_fields[i]);
}

} // namespace ui
