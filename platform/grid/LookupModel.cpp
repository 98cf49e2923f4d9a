#include "platform/grid/LookupModel.h"

#include "platform/fb/Fb.h"
#include "platform/grid/CellText.h"
#include "platform/grid/SearchText.h"

#include <QDebug>
#include <memory>

namespace ui {

namespace {

// Rows kept in memory before they are all dropped and read again as needed.
constexpr int kRowsKept = 64 * LookupModel::kWindowRows;

// Every character whose folded form is plain ASCII folds to itself or to a smaller
// code, so a text whose folded form starts with an ASCII `needle` sorts at or after
// `needle` in the database's byte order: the search may start there.
bool asciiOnly(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

LookupModel::LookupModel(QObject* parent) : QAbstractListModel(parent) {}

LookupModel* LookupModel::shared(fb::Query* query, const QString& keyField, const QString& displayField)
{
    const QString name = keyField.toUpper() + '|' + displayField.toUpper();
    if (auto* m = query->findChild<LookupModel*>(name, Qt::FindDirectChildrenOnly))
        return m;
    auto* m = new LookupModel(query);
    m->setObjectName(name);
    m->m_query = query;
    m->m_keyField = keyField.toUpper();
    m->m_displayField = displayField.toUpper();
    connect(query, &fb::Query::opened, m, &LookupModel::load);
    if (query->isOpen())
        m->load();
    return m;
}

bool LookupModel::inStep() const
{
    return m_loaded && m_query && m_query->isOpen();
}

void LookupModel::load()
{
    if (m_query->fieldIndex(m_keyField) < 0 || m_query->fieldIndex(m_displayField) < 0) {
        qWarning() << "LookupBox:" << m_query->name() << "has no field"
                   << (m_query->fieldIndex(m_keyField) < 0 ? m_keyField : m_displayField);
        m_loaded = false;
        reset({}, {});
        return;
    }
    QString base;
    QStringList order;
    if (fb::splitOrderBy(m_query->sqlText(), &base, &order)) {
        try {
            const int n = abre(QStringLiteral("_conta"), QStringLiteral("select count(*) from (\n%1\n) t").arg(base))
                              ->value(0)
                              .toInt();
            bool known = true; // the order's columns are the list's own
            for (const QString& column : std::as_const(order))
                known = known && m_query->fieldIndex(column) >= 0;
            if (n > wholeRows && known) {
                beginResetModel();
                m_windowed = true;
                m_base = base;
                m_order = order;
                m_ordered = m_query->sqlText();
                if (!m_order.contains(m_keyField)) {
                    // The key last makes the order total, so that windows and counts agree
                    // row for row on names that repeat.
                    m_order << m_keyField;
                    m_ordered += QStringLiteral(", ") + m_keyField;
                }
                m_keyIndex = m_query->fieldIndex(m_keyField);
                m_displayIndex = m_query->fieldIndex(m_displayField);
                m_orderFields.clear();
                for (const QString& column : std::as_const(m_order))
                    m_orderFields << m_query->fieldIndex(column);
                m_size = n;
                m_texts.clear();
                m_keys.clear();
                m_folded.clear();
                m_rows.clear();
                m_rowOfKey.clear();
                m_loaded = true;
                endResetModel();
                return;
            }
        } catch (const fb::Error& e) {
            qWarning() << "LookupBox:" << e.text();
        }
    }
    loadWhole();
}

void LookupModel::loadWhole()
{
    QStringList texts;
    QList<int> keys;
    m_loaded = false;
    const int keyField = m_query->fieldIndex(m_keyField);
    const int displayField = m_query->fieldIndex(m_displayField);
    try {
        const int n = m_query->recordCount(); // the whole list, read once
        texts.reserve(n);
        keys.reserve(n);
        for (int row = 0; row < n; ++row) {
            texts << cellText(m_query->cell(row, displayField));
            keys << m_query->cell(row, keyField).toInt();
        }
        m_loaded = true;
    } catch (const fb::Error& e) {
        qWarning() << "LookupBox:" << e.text();
        texts.clear();
        keys.clear();
    }
    reset(std::move(texts), std::move(keys));
    m_loaded = m_loaded && m_query->isOpen();
}

void LookupModel::reset(QStringList texts, QList<int> keys)
{
    beginResetModel();
    m_windowed = false;
    m_rows.clear();
    m_texts = std::move(texts);
    m_keys = std::move(keys);
    m_size = int(m_texts.size());
    m_rowOfKey.clear();
    m_rowOfKey.reserve(m_keys.size());
    for (int row = int(m_keys.size()) - 1; row >= 0; --row)
        m_rowOfKey.insert(m_keys[row], row); // backwards, so a repeated key keeps its first row
    m_folded.clear();
    endResetModel();
}

QString LookupModel::text(int row) const
{
    if (!m_windowed)
        return m_texts.value(row);
    const Row* r = windowRow(row);
    return r ? r->text : QString();
}

int LookupModel::key(int row) const
{
    if (!m_windowed)
        return m_keys.value(row, -1);
    const Row* r = windowRow(row);
    return r ? r->key : -1;
}

QVariant LookupModel::value(int row, const QString& field) const
{
    if (!m_query || row < 0 || row >= m_size)
        return {};
    const int f = m_query->fieldIndex(field);
    if (f < 0) {
        qWarning() << "LookupBox:" << m_query->name() << "has no field" << field;
        return {};
    }
    if (!m_windowed)
        return m_query->cell(row, f);
    const Row* r = windowRow(row);
    return r ? r->fields.value(f) : QVariant();
}

QList<int> LookupModel::rowsRead() const
{
    if (!m_windowed) {
        QList<int> all(m_size);
        for (int i = 0; i < m_size; ++i)
            all[i] = i;
        return all;
    }
    return m_rows.keys();
}

const LookupModel::Row* LookupModel::windowRow(int row) const
{
    if (row < 0 || row >= m_size)
        return nullptr;
    auto it = m_rows.constFind(row);
    if (it == m_rows.cend()) {
        // Scrolling down goes on from the row above; a jump reads the window around it.
        const auto above = m_rows.constFind(row - 1);
        if (above != m_rows.cend())
            readWindow(row, orderValues(*above), false);
        else
            readWindow(row - row % kWindowRows, {}, false);
        it = m_rows.constFind(row);
    }
    return it == m_rows.cend() ? nullptr : &*it;
}

QVariantList LookupModel::orderValues(const Row& r) const
{
    QVariantList values;
    for (const int f : m_orderFields)
        values << r.fields.value(f);
    return values;
}

void LookupModel::readWindow(int first, const QVariantList& after, bool inclusive) const
{
    if (!inStep())
        return;
    if (m_rows.size() >= kRowsKept) {
        m_rows.clear();
        m_rowOfKey.clear();
    }
    try {
        // After a known row the window starts from its values, walking the index from
        // there; otherwise it counts its way down from the top.
        QHash<QString, QVariant> params;
        QString sql;
        if (!after.isEmpty()) {
            sql = QStringLiteral("select t.* from (\n%1\n) t where %2\nrows %3")
                      .arg(m_ordered, compare(inclusive ? QStringLiteral(">=") : QStringLiteral(">"), after, params))
                      .arg(kWindowRows);
        } else {
            sql = m_ordered + QStringLiteral("\nrows :mvx_de to :mvx_ate");
            params.insert(QStringLiteral("mvx_de"), first + 1);
            params.insert(QStringLiteral("mvx_ate"), first + kWindowRows);
        }
        const auto window = abre(QStringLiteral("_janela"), sql, params);
        fb::Query& q = *window;
        int row = first;
        for (; !q.eof() && row < m_size; q.next(), ++row) {
            Row r;
            r.fields.reserve(q.fieldCount());
            for (int f = 0; f < q.fieldCount(); ++f)
                r.fields << q.value(f);
            r.key = r.fields.value(m_keyIndex).toInt();
            r.text = cellText(r.fields.value(m_displayIndex));
            m_rowOfKey.insert(r.key, row);
            m_rows.insert(row, std::move(r));
        }
    } catch (const fb::Error& e) {
        qWarning() << "LookupBox:" << e.text();
    }
}

std::unique_ptr<fb::Query> LookupModel::abre(const QString& suffix, const QString& sql,
                                             const QHash<QString, QVariant>& params) const
{
    auto q = std::make_unique<fb::Query>(m_query->transaction(), m_query->name() + suffix, sql);
    for (const QHash<QString, QVariant>* set : {&m_query->params(), &params})
        for (auto it = set->cbegin(); it != set->cend(); ++it)
            q->setParam(it.key(), it.value());
    q->open();
    return q;
}

QString LookupModel::compare(const QString& op, const QVariantList& values, QHash<QString, QVariant>& params) const
{
    // (a, b, k) < (x, y, z)  is  a < x or (a = x and (b < y or (b = y and k < z))), with
    // nulls first, as the database orders them; ">=" adds the row itself.
    QStringList terms;
    QStringList equal;
    const bool less = op == QLatin1String("<");
    for (int i = 0; i < m_order.size() && i < values.size(); ++i) {
        const QString column = QStringLiteral("t.") + m_order[i];
        const QString param = QStringLiteral("mvx_v%1").arg(i);
        const bool null = values[i].isNull();
        QString step;
        if (less)
            step = null ? QString() : QStringLiteral("(%1 is null or %1 < :%2)").arg(column, param);
        else
            step = null ? QStringLiteral("%1 is not null").arg(column) : QStringLiteral("%1 > :%2").arg(column, param);
        if (!step.isEmpty())
            terms << (equal + QStringList{step}).join(QStringLiteral(" and "));
        equal << (null ? QStringLiteral("%1 is null").arg(column) : QStringLiteral("%1 = :%2").arg(column, param));
        if (!null)
            params.insert(param, values[i]);
    }
    if (op == QLatin1String(">="))
        terms << equal.join(QStringLiteral(" and "));
    QString where = terms.isEmpty() ? QStringLiteral("1 = 0") : QLatin1Char('(') + terms.join(QStringLiteral(")\n or (")) + ')';
    // The first column's bound lets the database start its walk of the index there.
    if (!less && !values.isEmpty() && !values[0].isNull())
        where = QStringLiteral("t.%1 >= :mvx_v0 and (%2)").arg(m_order[0], where);
    return where;
}

QVariantList LookupModel::keyValues(int key) const
{
    const auto q = abre(QStringLiteral("_ordem"),
                        QStringLiteral("select t.%1 from (\n%2\n) t where t.%3 = :mvx_chave")
                            .arg(m_order.join(QStringLiteral(", t.")), m_base, m_keyField),
                        {{QStringLiteral("mvx_chave"), key}});
    QVariantList values;
    if (!q->eof())
        for (int i = 0; i < m_order.size(); ++i)
            values << q->value(i);
    return values;
}

int LookupModel::rowOfKey(int key) const
{
    if (const auto it = m_rowOfKey.constFind(key); it != m_rowOfKey.cend())
        return *it;
    if (!m_windowed || !inStep())
        return -1;
    try {
        const QVariantList values = keyValues(key);
        if (values.isEmpty())
            return -1;
        // Its row is the number of rows before it in the order.
        QHash<QString, QVariant> params;
        const QString before = compare(QStringLiteral("<"), values, params);
        const int row =
            abre(QStringLiteral("_antes"), QStringLiteral("select count(*) from (\n%1\n) t where %2").arg(m_base, before),
                 params)
                ->value(0)
                .toInt();
        if (const auto it = m_rows.constFind(row); it == m_rows.cend() || it->key != key)
            readWindow(row, values, true);
        // Another user's insertion or deletion between the two readings moves it a little.
        for (const int near : {row, row - 1, row + 1, row - 2, row + 2})
            if (key == this->key(near))
                return near;
    } catch (const fb::Error& e) {
        qWarning() << "LookupBox:" << e.text();
    }
    return -1;
}

int LookupModel::firstMatch(const QString& needle, int after) const
{
    QHash<QString, QVariant> params;
    QStringList where;
    if (after >= 0) {
        const Row* r = windowRow(after);
        if (!r)
            return -1;
        where << compare(QStringLiteral(">"), orderValues(*r), params);
    }
    if (m_order.first() == m_displayField && asciiOnly(needle)) {
        where << QStringLiteral("t.%1 >= :mvx_inicio").arg(m_displayField);
        params.insert(QStringLiteral("mvx_inicio"), needle);
    }
    const auto q = abre(QStringLiteral("_busca"),
                        QStringLiteral("select t.%1, t.%2 from (\n%3\n) t%4")
                            .arg(m_keyField, m_displayField, m_ordered,
                                 where.isEmpty() ? QString()
                                                 : QStringLiteral(" where ") + where.join(QStringLiteral(" and "))),
                        params);
    // The folding is this program's own, so the rows are compared here, in order, until
    // the first that matches.
    for (; !q->eof(); q->next())
        if (searchFold(cellText(q->value(1))).startsWith(needle))
            return q->value(0).toInt();
    return -1;
}

int LookupModel::findPrefix(const QString& typed, int from) const
{
    const int n = size();
    if (n == 0 || typed.isEmpty())
        return -1;
    const QString needle = searchFold(typed);
    from = qBound(0, from, n - 1);
    if (!m_windowed) {
        if (m_folded.size() != n) {
            m_folded.clear();
            m_folded.reserve(n);
            for (const QString& t : m_texts)
                m_folded << searchFold(t);
        }
        for (int i = 0; i < n; ++i) {
            const int row = (from + i) % n;
            if (m_folded[row].startsWith(needle))
                return row;
        }
        return -1;
    }
    // The rows from `from` through its window and the next are read anyway to be shown.
    const int near = qMin(n, (from / kWindowRows + 2) * kWindowRows);
    for (int row = from; row < near; ++row)
        if (searchFold(text(row)).startsWith(needle))
            return row;
    try {
        int found = near < n ? firstMatch(needle, near - 1) : -1;
        if (found < 0 && from > 0)
            found = firstMatch(needle, -1);
        return found < 0 ? -1 : rowOfKey(found);
    } catch (const fb::Error& e) {
        qWarning() << "LookupBox:" << e.text();
        return -1;
    }
}

int LookupModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : size();
}

QVariant LookupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(index.row());
    if (role == KeyRole)
        return key(index.row());
    return {};
}

} // namespace ui
