/*
 * Shows an fb::Query's rows in a read-only table with one selected row, and keeps the grid's
 * current row and the query's current row in step both ways. syncFromQuery moves the grid to the
 * query's row, while currentChanged moves the query to a row the user picks. The m_syncing flag
 * stops the first of these from echoing back through the second. detach and attach nest by count:
 * the first detach suspends the model and stops painting, and the last attach resumes it and
 * selects the query's row again.
 */
#include "platform/grid/QueryGrid.h"

#include "platform/fb/Fb.h"
#include "platform/grid/QueryModel.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace ui {

QueryGrid::QueryGrid(QWidget* parent) : QTableView(parent), m_model(new QueryModel(this))
{
    setModel(m_model);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTabKeyNavigation(false); // Tab leaves the list for the next field
    verticalHeader()->hide();
    // Fixed row heights keep a long list cheap to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are the font's height plus a small padding, fixed so the view never measures each row.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit activatedRow(index.row());
    });
    // After every opening the query stands on a row the grid must show as current.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A detached grid skips this, since attach() syncs once the caller is done.
        if (!isDetached())
            syncFromQuery();
    });
}

void QueryGrid::setQuery(fb::Query* query, const QList<Column>& columns)
{
    m_model->setQuery(query, columns);
    applyWidths();
    syncFromQuery();
}

fb::Query* QueryGrid::query() const
{
    return m_model->query();
}

void QueryGrid::applyWidths()
{
    const QList<Column>& cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].width > 0)
            setColumnWidth(i, cols[i].width);
}

int QueryGrid::currentRow() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.row() : -1;
}

void QueryGrid::syncFromQuery()
{
    if (isDetached() || !m_model->isLive())
        return;
    const int row = query()->currentRow();
    // Set for the move below, so that currentChanged does not call moveTo on the row the query
    // already stands on.
    m_syncing = true;
    // exposeUpTo is false when the model is not live or the query ends before that row; the grid
    // then shows no current row.
    if (row < 0 || !m_model->exposeUpTo(row)) {
        selectionModel()->clear();
    } else {
        // Keeps the column the user was in, so the view does not jump back to the first column.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex index = m_model->index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_syncing = false;
}

void QueryGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_syncing || isDetached() || !current.isValid() || !m_model->isLive())
        return;
    // Comparing first avoids a moveTo, and whatever it triggers, when the query is already on that
    // row.
    if (query()->currentRow() != current.row())
        query()->moveTo(current.row());
}

void QueryGrid::detach()
{
    // Only the first of nested detaches suspends; later ones only raise the count.
    if (m_detached++ > 0)
        return;
    setUpdatesEnabled(false);
    m_model->suspend();
}

void QueryGrid::attach()
{
    // An attach without a matching detach is ignored; only the last one of a nest resumes.
    if (m_detached == 0 || --m_detached > 0)
        return;
    m_model->resume();
    applyWidths();
    setUpdatesEnabled(true);
    syncFromQuery();
}

void QueryGrid::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is masked out so that the keypad's Enter and Delete count as plain keys.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Delete) {
        emit deletePressed();
        event->accept();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Enter is consumed even with no current row, so it never reaches the table's own
        // handling.
        if (currentRow() >= 0)
            emit activatedRow(currentRow());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace ui
