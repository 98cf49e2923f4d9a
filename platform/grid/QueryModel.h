#pragma once
// A table model over an open fb::Query. It shows the rows the query has cached and asks
// the query for more only as the view scrolls, so a long list paints at once; it resets
// itself whenever the query is closed or reopened.

#include "platform/grid/Column.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include "platform/fb/Fb.h"

namespace ui {

class QueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The stored value of a cell, unformatted (the text itself for a calculated column).
    static constexpr int ValueRole = Qt::UserRole;
    // Rows read from the server per scroll step.
    static constexpr int FetchBatch = 256;

    explicit QueryModel(QObject* parent = nullptr);

    void setQuery(fb::Query* query, const QList<Column>& columns);
    fb::Query* query() const { return m_query; }
    const QList<Column>& columns() const { return m_columns; }

    // True while the model shows an open query (not closed, not suspended).
    bool isLive() const { return m_live; }
    // Makes rows up to `row` visible, fetching as needed; false when the query has no such row.
    bool exposeUpTo(int row);

    // While suspended the model shows no rows and ignores the query, so a caller can
    // rebuild and reopen it without the view repainting; resume() shows it as it stands.
    void suspend();
    void resume();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void reload();
    void drop();
    void showCached();

    QPointer<fb::Query> m_query;
    QList<Column> m_columns;
    QList<int> m_fields; // field index per column, resolved at each opening
    QList<QMetaObject::Connection> m_links;
    int m_rows = 0;
    int m_suspended = 0;
    bool m_live = false;
};

// Puts the query on the row whose `field` holds `key`, reading at most `limit` rows (the
// rows a user had scrolled through, say), so that going back to a row of a long list
// never reads it to its end. False when the row is not within them.
bool locateWithin(fb::Query& query, const QString& field, int key, int limit);

} // namespace ui
