/*
 * Presents an fb::Query's fetched rows as a table model, showing only rows the query already holds
 * and growing as views ask for more. m_rows counts the rows shown, m_live says whether the query
 * may be read, and m_fields maps each column to the query's field index, looked up at each reload.
 * The query's opened signal reloads the model, while aboutToClose and destroyed drop its rows.
 * suspend and resume nest, dropping on the first call and reloading on the last. locateWithin
 * moves a query to the first row whose field holds a key, reading no further than a limit.
 */
#include "platform/grid/QueryModel.h"

#include <algorithm>

#include "platform/fb/Fb.h"
#include "platform/grid/CellText.h"

#include <QDebug>

namespace ui {

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

void QueryModel::setQuery(fb::Query* query, const QList<Column>& columns)
{
    // The previous query's signals are cut first, so they cannot reload or drop this model once it
    // shows another query.
    for (const auto& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    beginResetModel();
    m_query = query;
    m_columns = columns;
    m_rows = 0;
    m_live = false;
    m_fields.clear();
    endResetModel();
    if (query) {
        m_links << connect(query, &fb::Query::opened, this, &QueryModel::reload)
                << connect(query, &fb::Query::aboutToClose, this, &QueryModel::drop)
                << connect(query, &QObject::destroyed, this, &QueryModel::drop);
    }
    // Reloading after connecting shows the rows of a query that is already open.
    reload();
}

void QueryModel::reload()
{
    // While suspended, openings are ignored; the last resume() reloads once.
    if (m_suspended > 0)
        return;
    beginResetModel();
    m_live = m_query && m_query->isOpen();
    m_fields.clear();
    for (const Column& c : std::as_const(m_columns))
        m_fields << (m_live && !c.field.isEmpty() ? m_query->fieldIndex(c.field) : -1);
    // Only rows the query has already fetched are shown; fetchMore adds the rest.
    m_rows = m_live ? m_query->fetchedCount() : 0;
    endResetModel();
}

// The query is about to drop its cached rows: stop showing them first.
void QueryModel::drop()
{
    // A second drop, or a drop of a model that is not live, causes no extra reset.
    if (!m_live)
        return;
    beginResetModel();
    m_live = false;
    m_rows = 0;
    endResetModel();
}

void QueryModel::suspend()
{
    if (m_suspended++ == 0)
        drop();
}

void QueryModel::resume()
{
    if (m_suspended > 0 && --m_suspended == 0)
        reload();
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    // A view may still ask for an index from before a drop or reset, so the row is checked against
    // m_rows.
    if (!m_live || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns[index.column()];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.align);
    if (role != Qt::DisplayRole && role != ValueRole)
        return {};
    // A failing read (a blob from a lost connection) must not unwind through the view.
    try {
        if (c.compute)
            return c.compute(*m_query, index.row());
        const int f = m_fields[index.column()];
        if (f < 0)
            return {};
        const QVariant v = m_query->cell(index.row(), f);
        return role == ValueRole ? v : QVariant(cellText(v, c.format));
    } catch (const fb::Error& e) {
        qWarning() << "QueryModel:" << e.text();
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[section].align);
    return {};
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_live)
        return false;
    // There is more while the query holds rows not yet shown or has not reached its end.
    return m_query->fetchedCount() > m_rows || !m_query->allFetched();
}

void QueryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Rows the query already holds (read by locate or recordCount) cost nothing to show.
    if (m_query->fetchedCount() <= m_rows) {
        try {
            m_query->fetchMore(FetchBatch);
        } catch (const fb::Error& e) {
            qWarning() << "QueryModel:" << e.text();
            return;
        }
    }
    showCached();
}

void QueryModel::showCached()
{
    const int cached = m_query->fetchedCount();
    if (cached <= m_rows)
        return;
    // With 100 rows shown and 356 held, rows 100 to 355 are inserted and m_rows becomes 356.
    beginInsertRows({}, m_rows, cached - 1);
    m_rows = cached;
    endInsertRows();
}

bool QueryModel::exposeUpTo(int row)
{
    if (!m_live || row < 0)
        return false;
    // Reads in batches of 1024 until the row is held or the query ends; a batch of zero rows also
    // ends the loop.
    while (row >= m_query->fetchedCount() && !m_query->allFetched())
        if (m_query->fetchMore(1024) == 0)
            break;
    showCached();
    // For row 5000 in a list of 3000 rows this gives false.
    return row < m_rows;
}

bool locateWithin(fb::Query& query, const QString& field, int key, int limit)
{
    const int column = query.fieldIndex(field);
    // A key of -1 stands for no key and is never searched for.
    if (key == -1 || column < 0)
        return false;
    for (int row = 0; row < limit; ++row) {
        // Each fetch is capped at the rows left before limit, so the query never reads past it.
        if (row >= query.fetchedCount()
            && (query.allFetched() || query.fetchMore(std::min(QueryModel::FetchBatch, limit - row)) == 0))
            return false;
        if (query.cell(row, column).toInt() == key)
            return query.moveTo(row);
    }
    return false;
}

} // namespace ui
