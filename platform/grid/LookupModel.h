#pragma once
// The rows of a lookup list: display texts and their keys. Every box over the same query
// and columns shares one model (shared()), read again each time the query opens.
//
// A short list is copied whole, with a hash from key to row. A long one (half a million
// customers) is never counted nor walked: it is read by key, a band of rows in the list's
// order at a time, anchored at a key (the rows before and after it through the order's
// index), at the top or at the bottom, and grown at either end as the list scrolls. Its
// rows are numbered within the band, so a row number says nothing about the list's size
// and the scroll bar is only as long as the band; the keys that move (Home, End, the
// pages, the arrows, typing) reach the list's own rows. The band is kept up to a bound,
// so memory stays flat whatever the number of rows. A box shows a band of its own
// (band()), so that boxes over one list anchored at different keys do not pull its rows
// from under each other.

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
    // Lists up to this many rows are read whole; longer ones a band at a time.
    static inline int wholeRows = 2000;
    static constexpr int kWindowRows = 128;
    // Rows kept in a band before the far end is dropped.
    static constexpr int kRowsKept = 64 * kWindowRows;

    explicit LookupModel(QObject* parent = nullptr);

    // The model of `query`'s two columns, created at the first call (owned by the query)
    // and filled whenever the query opens.
    static LookupModel* shared(fb::Query* query, const QString& keyField, const QString& displayField);
    // A band of its own over the same long list, at the top of it (null for a whole
    // list); it reads nothing more once the query closes.
    std::unique_ptr<LookupModel> band() const;
    // Whether the rows are those of the open query (false when the last reading failed
    // or the query is closed).
    bool inStep() const;
    bool windowed() const { return m_windowed; }

    void reset(QStringList texts, QList<int> keys);
    void clear() { reset({}, {}); }

    // The rows held: the whole list, or the band.
    int size() const { return m_windowed ? int(m_band.size()) : m_size; }
    QString text(int row) const;
    int key(int row) const;
    // A field of the query at `row`; null when absent or unread.
    QVariant value(int row, const QString& field) const;
    // The first row of the key; -1 when none. A band not holding it is anchored at it.
    int rowOfKey(int key) const;
    // The row of the key when it is held, reading nothing; -1 otherwise.
    int heldRowOfKey(int key) const;
    // First row whose folded text starts with the folded `typed`, searching from `from`
    // and wrapping; -1 when none. A negative `from` searches from the list's first row
    // (a band is then anchored at the match).
    int findPrefix(const QString& typed, int from = 0) const;
    // Rows already in memory (all of a whole list): what can be measured without reading.
    QList<int> rowsRead() const;

    // A band's ends: whether its first (last) row is the list's. A whole list has both.
    bool atTop() const { return !m_windowed || m_atTop; }
    bool atBottom() const { return !m_windowed || m_atBottom; }
    // Anchors the band at the list's first (last) rows.
    void toTop() const;
    void toBottom() const;
    // Grows the band by a window before its first row; the number of rows added.
    int fetchBefore() const;
    // Grows the band until it holds `row` (which may be a row past its end) or reaches
    // the list's end.
    void reach(int row) const;
    // A row the band must keep when it drops rows at an end (a box's chosen one).
    void pin(int key) { m_pinned = key; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Row
    {
        QString text;
        int key = -1;
        QVariantList fields;
    };
    void load();
    void loadWhole();
    const Row* bandRow(int row) const;
    QVariantList orderValues(const Row& r) const;
    // Up to `n` rows after (from, when inclusive) the order's values `from` (from the
    // list's first row when empty), in the order.
    QList<Row> readAfter(const QVariantList& from, bool inclusive, int n) const;
    // Up to `n` rows before the order's values `to` (the list's last rows when empty), in
    // the order.
    QList<Row> readBefore(const QVariantList& to, int n) const;
    QList<Row> readRows(const QString& sql, const QHash<QString, QVariant>& params) const;
    // The band becomes `rows`, with its ends as told.
    void setBand(QList<Row> rows, bool atTop, bool atBottom) const;
    void append(QList<Row> rows, bool atBottom) const;
    void prepend(QList<Row> rows, bool atTop) const;
    void indexBand() const;
    // Anchors the band at the row with the order's values `values`: a window before it
    // and one from it. The row of it in the new band.
    int anchor(const QVariantList& values) const;
    // The order's values of the first row at or after `after` (the list's first row when
    // empty) whose folded text starts with `needle`; empty when none.
    QVariantList firstMatch(const QString& needle, const QVariantList& after) const;
    // The same by probes of the display column's index, one row each: the rows whose
    // folded text starts with `needle` lie in a few ranges of the byte order, and each
    // probe either finds a match or skips to the next such range.
    QVariantList firstMatchByIndex(const QString& needle, const QVariantList& after) const;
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

    // A long list: the statement without its order, the order's columns (the key last)
    // and the statements with that order, ascending and descending.
    bool m_windowed = false;
    QString m_base, m_ordered, m_descending;
    QStringList m_order;
    QList<int> m_orderFields;
    int m_keyIndex = -1, m_displayIndex = -1;
    mutable QList<Row> m_band;
    mutable bool m_atTop = false, m_atBottom = false;
    int m_pinned = -1;

    mutable QHash<int, int> m_rowOfKey; // every row of a whole list, the band of a long one
};

} // namespace ui
