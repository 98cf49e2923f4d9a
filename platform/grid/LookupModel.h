#pragma once
// The rows of a lookup list: display texts and their keys, copied from the query in one
// pass, with a hash from key to row so that choosing by key costs nothing. Every box over
// the same query and columns shares one model (shared()), read again once each time the
// query opens: fifty boxes over 50,000 customers copy the list once, not fifty times.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>

namespace fb {
class Query;
}

namespace ui {

class LookupModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;

    explicit LookupModel(QObject* parent = nullptr);

    // The model of `query`'s two columns, created at the first call (owned by the query)
    // and filled whenever the query opens.
    static LookupModel* shared(fb::Query* query, const QString& keyField, const QString& displayField);
    // Whether the rows are those of the open query, one for one (false when the last
    // reading failed or the query is closed).
    bool inStep() const;

    void reset(QStringList texts, QList<int> keys);
    void clear() { reset({}, {}); }

    int size() const { return int(m_texts.size()); }
    QString text(int row) const { return m_texts.value(row); }
    int key(int row) const { return m_keys.value(row, -1); }
    int rowOfKey(int key) const { return m_rowOfKey.value(key, -1); } // the first such row
    // First row whose folded text starts with the folded `typed`, searching from `from`
    // and wrapping; -1 when none.
    int findPrefix(const QString& typed, int from = 0) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void load();

    fb::Query* m_query = nullptr; // the owner, when shared
    QString m_keyField, m_displayField;
    bool m_loaded = false;
    QStringList m_texts;
    QList<int> m_keys;
    QHash<int, int> m_rowOfKey;
    mutable QStringList m_folded; // built at the first search after each reset
};

} // namespace ui
