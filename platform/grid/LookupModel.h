#pragma once
// The rows of a lookup list: display texts and their keys. Every box over the same query
// and columns shares one model (shared()), read again each time the query opens.
//
// A short list is copied whole, with a hash from key to row. A long one (50,000
// customers) would take longer to read than a clerk should wait for a form, and as much
// memory as it has rows, so it is read a window at a time: its size from a count, the
// rows in sight as the list scrolls, a key's row and a typed prefix's row by statements
// over the query's own order (made total with the key). Its windows are kept up to a
// bound, so memory stays flat whatever the number of rows.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace fb {
class Query;
}

namespace ui {

class LookupModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;
    // Lists up to this many rows are read whole; longer ones a window at a time.
    static inline int wholeRows = 2000;
    static constexpr int kWindowRows = 128;

    explicit LookupModel(QObject* parent = nullptr);

    // The model of `query`'s two columns, created at the first call (owned by the query)
    // and filled whenever the query opens.
    static LookupModel* shared(fb::Query* query, const QString& keyField, const QString& displayField);
    // Whether the rows are those of the open query (false when the last reading failed
    // or the query is closed).
    bool inStep() const;
    bool windowed() const { return m_windowed; }

    void reset(QStringList texts, QList<int> keys);
    void clear() { reset({}, {}); }

    int size() const { return m_size; }
    QString text(int row) const;
    int key(int row) const;
    // A field of the query at `row`; null when absent or unread.
    QVariant value(int row, const QString& field) const;
    int rowOfKey(int key) const; // the first such row; -1 when none
    // First row whose folded text starts with the folded `typed`, searching from `from`
    // and wrapping; -1 when none.
    int findPrefix(const QString& typed, int from = 0) const;
    // Rows already in memory (all of a whole list): what can be measured without reading.
    QList<int> rowsRead() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        QString text;
        int key = -1;
        QVariantList fields;
    };
    void load();
    void loadWhole();
    const Row* windowRow(int row) const; // reads the row's window when needed
    // Reads the rows from `first`: those after (or from, inclusive) the order's values
    // `after`, or else by counting down from the top.
    void readWindow(int first, const QVariantList& after, bool inclusive) const;
    QVariantList orderValues(const Row& r) const;
    // The key of the first row (from the row after `after`, when given) whose folded text
    // starts with `needle`; -1 when none.
    int firstMatch(const QString& needle, int after) const;
    // A statement over the list's, in its transaction, with the list's parameters and
    // `params`, opened.
    std::unique_ptr<fb::Query> abre(const QString& suffix, const QString& sql,
                                    const QHash<QString, QVariant>& params = {}) const;
    QVariantList keyValues(int key) const; // the order's values of a key's row; empty when none
    // The condition "(the order's columns) op (values)", in the order's sense, on the
    // derived table "t"; binds its parameters into `params`.
    QString compare(const QString& op, const QVariantList& values, QHash<QString, QVariant>& params) const;

    fb::Query* m_query = nullptr; // the owner, when shared
    QString m_keyField, m_displayField;
    bool m_loaded = false;
    int m_size = 0;

    // A whole list.
    QStringList m_texts;
    QList<int> m_keys;
    mutable QStringList m_folded; // built at the first search after each reset

    // A windowed list: the statement without its order, the order's columns (the key
    // last) and the statement with that order.
    bool m_windowed = false;
    QString m_base, m_ordered;
    QStringList m_order;
    QList<int> m_orderFields;
    int m_keyIndex = -1, m_displayIndex = -1;
    mutable QHash<int, Row> m_rows;

    mutable QHash<int, int> m_rowOfKey; // every row of a whole list, the rows read of a windowed one
};

} // namespace ui
