/*
 * Serves a lookup query's key and display columns as a list model, in one of two ways. A short
 * list, or one whose order cannot be followed, is copied whole from the query into texts and keys.
 * A list longer than wholeRows, ordered by its own columns, is read instead as a band: windows of
 * rows fetched by keyset queries forward and backward over that order. The band grows at either
 * end, is trimmed to kRowsKept, and is re-anchored around a key or a typed prefix. shared() gives
 * one loading model per query and column pair, and band() copies its windowed state into a box's
 * own model, which then moves on its own.
 */
#include "platform/grid/LookupModel.h"

#include "platform/fb/Fb.h"
#include "platform/grid/CellText.h"
#include "platform/grid/SearchText.h"

#include <QDebug>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <memory>

namespace ui {

namespace {

// Every character whose folded form is plain ASCII folds to itself or to a smaller
// code, so a text whose folded form starts with an ASCII `needle` sorts at or after
// `needle` in the database's byte order: the search may start there.
bool asciiOnly(const QString& s)
{
    // Any code point from 0x80 up disqualifies the text; an empty text counts as ASCII.
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The Latin-1 characters that fold to each folded one, in the byte order.
const std::array<QString, 128>& variants()
{
    // Built once, on first use: each slot is a folded ASCII code and holds every Latin-1 code from
    // 1 to 255 that folds to exactly that character, in rising code order because c counts up.
    static const std::array<QString, 128> table = [] {
        std::array<QString, 128> t;
        for (int c = 1; c < 256; ++c) {
            const QString f = searchFold(QString(QChar(c)));
            if (f.size() == 1 && f[0].unicode() < 128)
                t[f[0].unicode()] += QChar(c);
        }
        return t;
    }();
    return table;
}

// The smallest text above every text that starts with s[0..i] folded as `needle`
// begins, whose first characters fold to `needle`'s: where the next rows that may start
// with `needle` begin, after the row `s` that does not. Empty when none can follow.
QString nextRange(const QString& s, const QString& needle)
{
    // j counts the leading characters of s that already fold to needle's, position by position.
    int j = 0;
    while (j < s.size() && j < needle.size() && searchFold(QString(s[j])) == needle.mid(j, 1))
        ++j;
    // From the first mismatch, or needle's last position, backwards: at position i the first
    // variant above s[i] cuts s there; when no variant is above, it backs off one position, and
    // when every position is used up nothing after s can match.
    for (int i = qMin(j, int(needle.size()) - 1); i >= 0; --i) {
        const QString& v = variants()[needle[i].unicode()];
        for (const QChar c : v)
            if (i >= s.size() || c > s[i])
                return s.left(i) + c;
    }
    return {};
}

} // namespace

LookupModel::LookupModel(QObject* parent) : QAbstractListModel(parent) {}

LookupModel* LookupModel::shared(fb::Query* query, const QString& keyField, const QString& displayField)
{
    // Fields are upper-cased, so the same columns asked in another case reuse one model; the name
    // also finds it again among the query's direct children.
    const QString name = keyField.toUpper() + '|' + displayField.toUpper();
    if (auto* m = query->findChild<LookupModel*>(name, Qt::FindDirectChildrenOnly))
        return m;
    // Parented to the query, so every box over the query and columns reaches the same model for as
    // long as the query exists.
    auto* m = new LookupModel(query);
    m->setObjectName(name);
    m->m_query = query;
    m->m_keyField = keyField.toUpper();
    m->m_displayField = displayField.toUpper();
    connect(query, &fb::Query::opened, m, &LookupModel::load);
    // Connected first and then loaded at once when the query is already open, so a box set after
    // the opening still gets its list.
    if (query->isOpen())
        m->load();
    return m;
}

std::unique_ptr<LookupModel> LookupModel::band() const
{
    // Only a windowed list has a band to copy; a whole list is shown through the shared model
    // itself.
    if (!m_windowed)
        return nullptr;
    // No parent: the box owns the copy, which starts from the shared model's band, order texts and
    // field indices and then moves without touching the other boxes.
    auto m = std::make_unique<LookupModel>();
    m->m_query = m_query;
    m->m_keyField = m_keyField;
    m->m_displayField = m_displayField;
    m->m_loaded = m_loaded;
    m->m_windowed = true;
    m->m_base = m_base;
    m->m_ordered = m_ordered;
    m->m_descending = m_descending;
    m->m_order = m_order;
    m->m_orderFields = m_orderFields;
    m->m_keyIndex = m_keyIndex;
    m->m_displayIndex = m_displayIndex;
    m->m_band = m_band;
    m->m_atTop = m_atTop;
    m->m_atBottom = m_atBottom;
    m->indexBand();
    // The query's next opening is another list, read by the shared model anew.
    connect(m_query, &fb::Query::aboutToClose, m.get(), [p = m.get()] { p->m_loaded = false; });
    return m;
}

bool LookupModel::inStep() const
{
    return m_loaded && m_query && m_query->isOpen();
}

void LookupModel::load()
{
    // Without either field nothing can be shown, so the list is emptied and marked unloaded.
    if (m_query->fieldIndex(m_keyField) < 0 || m_query->fieldIndex(m_displayField) < 0) {
        qWarning() << "LookupBox:" << m_query->name() << "has no field"
                   << (m_query->fieldIndex(m_keyField) < 0 ? m_keyField : m_displayField);
        m_loaded = false;
        reset({}, {});
        return;
    }
    QString base;
    QStringList order;
    const QString sql = m_query->sqlText();
    // Only SQL whose order by can be split off can be windowed; anything else, and any failure
    // while probing, falls back to the whole list.
    if (fb::splitOrderBy(sql, &base, &order)) {
        try {
            // Whether the list is long is told by reading one row past a whole list's
            // bound, not by counting every row.
            while (!m_query->allFetched() && m_query->fetchedCount() <= wholeRows)
                if (m_query->fetchMore(wholeRows + 1 - m_query->fetchedCount()) == 0)
                    break;
            bool known = true; // the order's columns are the list's own
            for (const QString& column : std::as_const(order))
                known = known && m_query->fieldIndex(column) >= 0;
            // Windowing needs every order column among the query's fields, because orderValues
            // takes each bound from a row's own fields.
            if (m_query->fetchedCount() > wholeRows && known) {
                beginResetModel();
                m_windowed = true;
                m_base = base;
                m_order = order;
                m_ordered = sql;
                // The same order backwards, its columns as written.
                QStringList items = sql.mid(base.size()).trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 2).split(',');
                for (QString& item : items)
                    item = item.trimmed().remove(QRegularExpression(QStringLiteral("\\s+asc$"),
                                                                    QRegularExpression::CaseInsensitiveOption))
                           + QStringLiteral(" desc");
                if (!m_order.contains(m_keyField)) {
                    // The key last makes the order total, so that a band read backwards
                    // and forwards agree row for row on names that repeat.
                    m_order << m_keyField;
                    m_ordered += QStringLiteral(", ") + m_keyField;
                    items << m_keyField + QStringLiteral(" desc");
                }
                m_descending = base + QStringLiteral("order by ") + items.join(QStringLiteral(", "));
                m_keyIndex = m_query->fieldIndex(m_keyField);
                m_displayIndex = m_query->fieldIndex(m_displayField);
                m_orderFields.clear();
                for (const QString& column : std::as_const(m_order))
                    m_orderFields << m_query->fieldIndex(column);
                // The whole-list arrays are emptied: from here on text, key and findPrefix go
                // through the band.
                m_size = 0;
                m_texts.clear();
                m_keys.clear();
                m_folded.clear();
                m_band.clear();
                m_rowOfKey.clear();
                m_loaded = true;
                // The first window from the list's top, with no bound and so no where clause;
                // fewer rows than a window means the band already holds the end.
                m_band = readAfter({}, false, kWindowRows);
                m_atTop = true;
                m_atBottom = m_band.size() < kWindowRows;
                indexBand();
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
    // Set true only once every row has been read; a failure leaves an empty, unloaded list.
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
    // The list counts as loaded only if the query is still open after reading.
    m_loaded = m_loaded && m_query->isOpen();
}

void LookupModel::reset(QStringList texts, QList<int> keys)
{
    beginResetModel();
    m_windowed = false;
    m_band.clear();
    m_texts = std::move(texts);
    m_keys = std::move(keys);
    m_size = int(m_texts.size());
    m_rowOfKey.clear();
    m_rowOfKey.reserve(m_keys.size());
    for (int row = int(m_keys.size()) - 1; row >= 0; --row)
        m_rowOfKey.insert(m_keys[row], row); // backwards, so a repeated key keeps its first row
    // Emptied here so findPrefix rebuilds the folded texts, as their count no longer matches
    // m_size.
    m_folded.clear();
    endResetModel();
}

QString LookupModel::text(int row) const
{
    if (!m_windowed)
        return m_texts.value(row);
    const Row* r = bandRow(row);
    return r ? r->text : QString();
}

int LookupModel::key(int row) const
{
    if (!m_windowed)
        return m_keys.value(row, -1);
    const Row* r = bandRow(row);
    return r ? r->key : -1;
}

QVariant LookupModel::value(int row, const QString& field) const
{
    if (!m_query || row < 0 || row >= size())
        return {};
    const int f = m_query->fieldIndex(field);
    if (f < 0) {
        qWarning() << "LookupBox:" << m_query->name() << "has no field" << field;
        return {};
    }
    // A whole list reads the query's own cell, since loadWhole copied rows in the query's order; a
    // band row reads the fields it stored.
    if (!m_windowed)
        return m_query->cell(row, f);
    const Row* r = bandRow(row);
    return r ? r->fields.value(f) : QVariant();
}

QList<int> LookupModel::rowsRead() const
{
    // Every row index in the model; for a band, only the rows in memory.
    QList<int> all(size());
    for (int i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

const LookupModel::Row* LookupModel::bandRow(int row) const
{
    return row >= 0 && row < m_band.size() ? &m_band[row] : nullptr;
}

QVariantList LookupModel::orderValues(const Row& r) const
{
    // The row's values in the order columns, key included, used as the bound of the next keyset
    // read.
    QVariantList values;
    for (const int f : m_orderFields)
        values << r.fields.value(f);
    return values;
}

QList<LookupModel::Row> LookupModel::readRows(const QString& sql, const QHash<QString, QVariant>& params) const
{
    QList<Row> rows;
    // A closed query or an unloaded list reads nothing, so a band stops growing instead of
    // failing.
    if (!inStep())
        return rows;
    // Each read is a separate query; every field is kept so value() and orderValues need no later
    // read.
    const auto q = abre(QStringLiteral("_janela"), sql, params);
    for (; !q->eof(); q->next()) {
        Row r;
        r.fields.reserve(q->fieldCount());
        for (int f = 0; f < q->fieldCount(); ++f)
            r.fields << q->value(f);
        r.key = r.fields.value(m_keyIndex).toInt();
        r.text = cellText(r.fields.value(m_displayIndex));
        rows << std::move(r);
    }
    return rows;
}

QList<LookupModel::Row> LookupModel::readAfter(const QVariantList& from, bool inclusive, int n) const
{
    QHash<QString, QVariant> params;
    const QString where = from.isEmpty()
                              ? QString()
                              : QStringLiteral(" where ")
                                    + compare(inclusive ? QStringLiteral(">=") : QStringLiteral(">"), from, params);
    // Example: order A, B and bound (x, 7) give the ordered SQL wrapped with where over the row
    // comparison and rows n: the n rows right after that row.
    return readRows(QStringLiteral("select t.* from (\n%1\n) t%2\nrows %3").arg(m_ordered, where).arg(n), params);
}

QList<LookupModel::Row> LookupModel::readBefore(const QVariantList& to, int n) const
{
    QHash<QString, QVariant> params;
    const QString where = to.isEmpty() ? QString() : QStringLiteral(" where ") + compare(QStringLiteral("<"), to, params);
    // Read through the descending order, so the n rows nearest below the bound come first; they
    // are reversed at the end into list order.
    QList<Row> rows =
        readRows(QStringLiteral("select t.* from (\n%1\n) t%2\nrows %3").arg(m_descending, where).arg(n), params);
    // Rows without a first value come first in the order; the bound of the index walk
    // leaves them out, so they are read apart.
    if (!to.isEmpty() && !to[0].isNull() && rows.size() < n)
        rows += readRows(QStringLiteral("select t.* from (\n%1\n) t where t.%2 is null\nrows %3")
                             .arg(m_descending, m_order[0])
                             .arg(n - rows.size()),
                         {});
    std::reverse(rows.begin(), rows.end());
    return rows;
}

void LookupModel::indexBand() const
{
    m_rowOfKey.clear();
    m_rowOfKey.reserve(m_band.size());
    // Backwards, so a key held twice maps to its first band row.
    for (int row = int(m_band.size()) - 1; row >= 0; --row)
        m_rowOfKey.insert(m_band[row].key, row);
}

void LookupModel::setBand(QList<Row> rows, bool atTop, bool atBottom) const
{
    // Const so band moves can run from const lookups; the reset tells the views the whole band
    // changed.
    auto* self = const_cast<LookupModel*>(this);
    self->beginResetModel();
    m_band = std::move(rows);
    m_atTop = atTop;
    m_atBottom = atBottom;
    indexBand();
    self->endResetModel();
}

void LookupModel::append(QList<Row> rows, bool atBottom) const
{
    auto* self = const_cast<LookupModel*>(this);
    if (!rows.isEmpty()) {
        const int first = int(m_band.size());
        self->beginInsertRows({}, first, first + int(rows.size()) - 1);
        m_band += std::move(rows);
        self->endInsertRows();
    }
    m_atBottom = atBottom;
    // Memory stays flat: the rows farthest from the growing end go, the pinned one stays.
    int drop = int(m_band.size()) - kRowsKept;
    if (drop > 0) {
        if (const int pinned = m_rowOfKey.value(m_pinned, -1); pinned >= 0 && pinned < drop)
            drop = pinned;
        if (drop > 0) {
            self->beginRemoveRows({}, 0, drop - 1);
            m_band.remove(0, drop);
            m_atTop = false;
            self->endRemoveRows();
        }
    }
    indexBand();
}

void LookupModel::prepend(QList<Row> rows, bool atTop) const
{
    auto* self = const_cast<LookupModel*>(this);
    if (!rows.isEmpty()) {
        self->beginInsertRows({}, 0, int(rows.size()) - 1);
        m_band = std::move(rows) + m_band;
        self->endInsertRows();
    }
    m_atTop = atTop;
    // Reindexed before trimming: prepending shifted every row, and the pinned row's new position
    // decides how much of the tail survives.
    indexBand();
    int keep = kRowsKept;
    // The band keeps kRowsKept rows, or every row down to the pinned one when it lies further
    // down.
    if (const int pinned = m_rowOfKey.value(m_pinned, -1); pinned >= keep)
        keep = pinned + 1;
    if (m_band.size() > keep) {
        self->beginRemoveRows({}, keep, int(m_band.size()) - 1);
        m_band.resize(keep);
        m_atBottom = false;
        self->endRemoveRows();
        indexBand();
    }
}

void LookupModel::toTop() const
{
    if (!m_windowed || m_atTop)
        return;
    try {
        // The band is replaced, not extended, by the list's first window.
        QList<Row> rows = readAfter({}, false, kWindowRows);
        const bool bottom = rows.size() < kWindowRows;
        setBand(std::move(rows), true, bottom);
    } catch (const fb::Error& e) {
        qWarning() << "LookupBox:" << e.text();
    }
}

void LookupModel::toBottom() const
{
    if (!m_windowed || m_atBottom)
        return;
    try {
        // The last window, read backwards with no bound; fewer rows than a window means it also
        // holds the top.
        QList<Row> rows = readBefore({}, kWindowRows);
        const bool top = rows.size() < kWindowRows;
        setBand(std::move(rows), top, true);
    } catch (const fb::Error& e) {
        qWarning() << "LookupBox:" << e.text();
    }
}

int LookupModel::fetchBefore() const
{
    if (!m_windowed || m_atTop)
        return 0;
    try {
        // An empty band reads back from the list's end, otherwise from just before its first row;
        // the count returned is how far the view's rows shifted.
        QList<Row> rows = m_band.isEmpty() ? readBefore({}, kWindowRows) : readBefore(orderValues(m_band.first()), kWindowRows);
        const int n = int(rows.size());
        prepend(std::move(rows), n < kWindowRows);
        return n;
    } catch (const fb::Error& e) {
        qWarning() << "LookupBox:" << e.text();
        return 0;
    }
}

bool LookupModel::canFetchMore(const QModelIndex& parent) const
{
    // Views ask this when scrolled to the band's end, which is how the band grows downward; only
    // the root has rows.
    return !parent.isValid() && m_windowed && !m_atBottom && inStep();
}

void LookupModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        QList<Row> rows = m_band.isEmpty() ? readAfter({}, false, kWindowRows)
                                           : readAfter(orderValues(m_band.last()), false, kWindowRows);
        const bool bottom = rows.size() < kWindowRows;
        append(std::move(rows), bottom);
    } catch (const fb::Error& e) {
        qWarning() << "LookupBox:" << e.text();
        m_atBottom = true; // no endless retries on a failing statement
    }
}

void LookupModel::reach(int row) const
{
    // Fetches until row is held or the end is reached; the size check also stops it when trimming
    // at kRowsKept takes away as many rows as arrive.
    while (m_windowed && row >= m_band.size() && canFetchMore({})) {
        const qsizetype held = m_band.size();
        const_cast<LookupModel*>(this)->fetchMore({});
        if (m_band.size() <= held)
            break; // the end, or the bound of rows kept
    }
}

std::unique_ptr<fb::Query> LookupModel::abre(const QString& suffix, const QString& sql,
                                             const QHash<QString, QVariant>& params) const
{
    // Runs in the source's transaction, with the source's parameters set first and then the
    // probe's own bounds, and comes back open.
    auto q = std::make_unique<fb::Query>(m_query->transaction(), m_query->name() + suffix, sql);
    for (const QHash<QString, QVariant>* set : {&m_query->params(), &params})
        for (auto it = set->cbegin(); it != set->cend(); ++it)
            q->setParam(it.key(), it.value());
    q->open();
    return q;
}

QString LookupModel::compare(const QString& op, const QVariantList& values, QHash<QString, QVariant>& params) const
{
    // (a, b, k) > (x, y, z)  is  a > x or (a = x and (b > y or (b = y and k > z))), with
    // nulls first, as the database orders them; ">=" adds the row itself. The columns
    // inside the alternatives are wrapped so that the server does not turn them into a
    // bitmap of every index entry past the bound: only the first column's bound, outside
    // them, walks the index, in the order's direction.
    QStringList terms;
    QStringList equal;
    const bool less = op == QLatin1String("<");
    // Example: > over A, B with (x, 7) gives (c0 > :mvx_v0) or (c0 = :mvx_v0 and c1 > :mvx_v1), ci
    // being the wrapped columns; equal holds the equalities that lead into the next term.
    for (int i = 0; i < m_order.size() && i < values.size(); ++i) {
        const QString column = QStringLiteral("coalesce(t.%1, t.%1)").arg(m_order[i]);
        const QString param = QStringLiteral("mvx_v%1").arg(i);
        const bool null = values[i].isNull();
        QString step;
        // Nulls sort first: nothing lies below a null, so that term is dropped, any non-null value
        // lies above one, and a null lies below any value.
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
    // Outside the alternatives a plain bound on the first column lets the index walk, >= for > and
    // >=, <= for <; a null first bound under < keeps only rows whose first column is null.
    if (!values.isEmpty() && !values[0].isNull())
        where = QStringLiteral("t.%1 %2 :mvx_v0 and (%3)").arg(m_order[0], less ? QStringLiteral("<=") : QStringLiteral(">="), where);
    else if (!values.isEmpty() && less)
        where = QStringLiteral("t.%1 is null and (%2)").arg(m_order[0], where);
    return where;
}

QVariantList LookupModel::keyValues(int key) const
{
    // Reads only the order columns of the key's row, from the base SQL without its order by; no
    // row gives an empty list.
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

int LookupModel::anchor(const QVariantList& values) const
{
    // Half a window before the values and a full window from them, inclusive, so the anchored row
    // sits at before.size(). Example: with only 3 rows before it, the anchor is row 3 and the band
    // is flagged as at the top.
    QList<Row> before = readBefore(values, kWindowRows / 2);
    QList<Row> from = readAfter(values, true, kWindowRows);
    const int row = int(before.size());
    const bool top = before.size() < kWindowRows / 2;
    const bool bottom = from.size() < kWindowRows;
    setBand(std::move(before) + std::move(from), top, bottom);
    return row < m_band.size() ? row : -1;
}

int LookupModel::heldRowOfKey(int key) const
{
    // Only the rows in memory: unlike rowOfKey it never reads or moves the band.
    return m_rowOfKey.value(key, -1);
}

int LookupModel::rowOfKey(int key) const
{
    if (const auto it = m_rowOfKey.constFind(key); it != m_rowOfKey.cend())
        return *it;
    // A whole list held every key already, so a miss there is final.
    if (!m_windowed || !inStep())
        return -1;
    try {
        const QVariantList values = keyValues(key);
        if (values.isEmpty())
            return -1;
        // Another user's deletion between the two readings leaves no row at the key.
        const int row = anchor(values);
        return row >= 0 && m_band[row].key == key ? row : -1;
    } catch (const fb::Error& e) {
        qWarning() << "LookupBox:" << e.text();
    }
    return -1;
}

QVariantList LookupModel::firstMatchByIndex(const QString& needle, const QVariantList& after) const
{
    const QString column = m_order.first();
    QString bound = needle;
    QHash<QString, QVariant> params;
    QString where;
    // After a row at or past the needle the first probe starts there, the row excluded.
    if (!after.isEmpty() && !after[0].isNull() && after[0].toString() >= needle) {
        where = compare(QStringLiteral(">"), after, params);
    } else {
        where = QStringLiteral("t.%1 >= :mvx_inicio").arg(column);
        params.insert(QStringLiteral("mvx_inicio"), bound);
    }
    // Each probe takes the first row at or past the bound; a folded text that starts with the
    // needle is the match, otherwise nextRange skips the run of rows that cannot match, and an
    // empty bound ends the search.
    for (;;) {
        const auto q = abre(QStringLiteral("_busca"),
                            QStringLiteral("select t.* from (\n%1\n) t where %2\nrows 1").arg(m_ordered, where), params);
        if (q->eof())
            return {};
        const QString text = q->value(m_displayIndex).toString();
        if (searchFold(text).startsWith(needle)) {
            QVariantList values;
            for (const int f : m_orderFields)
                values << q->value(f);
            return values;
        }
        bound = nextRange(text, needle);
        if (bound.isEmpty())
            return {};
        params.clear();
        where = QStringLiteral("t.%1 >= :mvx_inicio").arg(column);
        params.insert(QStringLiteral("mvx_inicio"), bound);
    }
}

QVariantList LookupModel::firstMatch(const QString& needle, const QVariantList& after) const
{
    // The index path applies only when the list is ordered by the display column itself.
    if (m_order.first() == m_displayField && asciiOnly(needle))
        return firstMatchByIndex(needle, after);
    // Another order, or letters outside ASCII: the rows are compared here, in order.
    QHash<QString, QVariant> params;
    const QString where = after.isEmpty() ? QString() : QStringLiteral(" where ") + compare(QStringLiteral(">"), after, params);
    // Scans every row after the bound in list order, which may read to the list's end when nothing
    // matches.
    const auto q = abre(QStringLiteral("_busca"), QStringLiteral("select t.* from (\n%1\n) t%2").arg(m_ordered, where), params);
    for (; !q->eof(); q->next())
        if (searchFold(cellText(q->value(m_displayIndex))).startsWith(needle)) {
            QVariantList values;
            for (const int f : m_orderFields)
                values << q->value(f);
            return values;
        }
    return {};
}

int LookupModel::findPrefix(const QString& typed, int from) const
{
    if (typed.isEmpty())
        return -1;
    const QString needle = searchFold(typed);
    if (!m_windowed) {
        const int n = m_size;
        if (n == 0)
            return -1;
        // from is clamped into the list and the scan wraps: with 5 rows and from 3 it tries rows
        // 3, 4, 0, 1, 2.
        from = qBound(0, from, n - 1);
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
    try {
        QVariantList found;
        if (from >= 0 && from < m_band.size()) {
            // The band's rows from there are in memory; past them, the list's.
            for (int row = from; row < m_band.size(); ++row)
                if (searchFold(m_band[row].text).startsWith(needle))
                    return row;
            // Past the band's last row the database carries the search on, unless the band already
            // ends the list.
            if (!m_atBottom)
                found = firstMatch(needle, orderValues(m_band.last()));
        }
        if (found.isEmpty()) // from the list's first row, wrapping
            found = firstMatch(needle, {});
        if (found.isEmpty())
            return -1;
        // The key is always among the order columns, since load appends it when missing, so its
        // place in the found values gives the key.
        const int key = found.value(m_orderFields.indexOf(m_keyIndex)).toInt();
        // A match already in the band is used as it is; otherwise the band is re-anchored around
        // it and checked against the key, as in rowOfKey.
        if (const int row = heldRowOfKey(key); row >= 0)
            return row;
        const int row = anchor(found);
        return row >= 0 && m_band[row].key == key ? row : -1;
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
