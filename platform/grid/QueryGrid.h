#pragma once
// A read-only list over an fb::Query: one row selected at a time, kept in step with the
// query's current row in both directions.

#include "platform/grid/Column.h"

#include <QList>
#include <QTableView>

namespace fb {
class Query;
}

namespace ui {

class QueryModel;

class QueryGrid : public QTableView
{
    Q_OBJECT
public:
    explicit QueryGrid(QWidget* parent = nullptr);

    void setQuery(fb::Query* query, const QList<Column>& columns);
    fb::Query* query() const;
    QueryModel* queryModel() const { return m_model; }

    // The grid's current row, -1 when none.
    int currentRow() const;
    // Selects the query's current row and scrolls to it (call after locate or moveTo).
    void syncFromQuery();

    // Between detach() and attach() the grid neither repaints nor reads the query, so a
    // caller may rebuild, reopen and walk it; attach() shows it again and selects the
    // query's current row. Calls nest.
    void detach();
    void attach();
    bool isDetached() const { return m_detached > 0; }

    // detach() for the lifetime of a scope.
    class Detached
    {
    public:
        explicit Detached(QueryGrid& grid) : m_grid(grid) { m_grid.detach(); }
        ~Detached() { m_grid.attach(); }
        Detached(const Detached&) = delete;
        Detached& operator=(const Detached&) = delete;

    private:
        QueryGrid& m_grid;
    };

signals:
    // Double click, or Enter on the current row.
    void activatedRow(int row);
    void deletePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyWidths();

    QueryModel* m_model;
    int m_detached = 0;
    bool m_syncing = false;
};

} // namespace ui
