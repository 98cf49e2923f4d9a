/*
 * Runs SQL statements over a Firebird connection and keeps their results as a list of rows that
 * fills on demand, with a movable cursor. A statement's text is its lines plus named {slot} fills,
 * and its :name parameters become positional markers; it is prepared again only when that text
 * changes. Each open or execute first closes the old cursor, reconnects if needed, prepares, and
 * packs the parameters into a message whose types follow the values given. open fetches one row,
 * and navigation pulls more only as needed, closing the server cursor once it runs dry. Blob cells
 * hold references until first read.
 */
#include "platform/fb/Status.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <climits>
#include <cstring>

using namespace Firebird;

namespace fb {

using detail::BlobRef;
using detail::call;

namespace {

// Blobs are written and read in pieces of this size, so 70000 bytes go as 32768, 32768 and 4464.
constexpr unsigned kSegment = 32 * 1024;
// A varying text's length travels in 16 bits.
constexpr qsizetype kMaxVarying = 65535;

// The connection's character set is ISO8859_1. A character beyond it would reach the
// server as "?", so it is refused and named instead; `onde` says whose text it is.
QByteArray latin1(const QString& text, const QString& onde)
{
    // Scans by UTF-16 unit so the first character outside Latin-1 is reported before any
    // conversion is done.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() <= 0xFF)
            continue;
        // A character outside the basic plane is two units, so both are quoted in the message
        // rather than half a pair.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        throw Error(QStringLiteral("%1 contém o caractere \"%2\", que o banco de dados não pode guardar.")
                        .arg(onde, text.mid(i, pair ? 2 : 1)));
    }
    // Reached only when every unit is at most 0xFF, so toLatin1 loses nothing here.
    return text.toLatin1();
}

// Where a quoted text or a comment starting at `i` ends (its last character), or -1 when
// none starts there: nothing inside one is a parameter or a slot.
int literalEnd(const QString& sql, int i)
{
    // An unclosed quote, a line comment with no newline and an unclosed block comment all run to
    // the last character, n - 1.
    const int n = int(sql.size());
    const QChar c = sql[i];
    const bool pair = i + 1 < n;
    int end;
    if (c == '\'' || c == '"')
        end = int(sql.indexOf(c, i + 1));
    else if (c == '-' && pair && sql[i + 1] == '-')
        end = int(sql.indexOf('\n', i));
    else if (c == '/' && pair && sql[i + 1] == '*')
        end = int(sql.indexOf(QLatin1String("*/"), i + 2)) + 1; // 0 when unclosed
    else
        return -1;
    return end <= i ? n - 1 : end;
}

// Copies the statement, letting `mark` rewrite what starts at a position outside quotes
// and comments: it appends its replacement to `out` and returns the last index it took,
// or -1 to leave that character as it is.
QString rewriteOutsideLiterals(const QString& sql, const std::function<int(int i, QString& out)>& mark)
{
    // Literals are copied through unchanged, so a ":x" or "{x}" inside 'text' or a comment is
    // never touched.
    QString out;
    out.reserve(sql.size());
    for (int i = 0; i < int(sql.size()); ++i) {
        // Literals are tested first, so mark never sees a position inside one.
        int stop = literalEnd(sql, i);
        if (stop >= 0) {
            out += sql.mid(i, stop - i + 1);
            // The loop's ++i then moves past the literal's last character.
            i = stop;
        } else if ((stop = mark(i, out)) >= 0) {
            // mark has already appended its own replacement, so nothing of the original is copied
            // for positions up to stop.
            i = stop;
        } else {
            out += sql[i];
        }
    }
    return out;
}

// Where a name starting at `i` ends (one past it): i itself when none starts there.
int nameEnd(const QString& sql, int i, bool dollar)
{
    const int n = int(sql.size());
    // A name must begin with a letter or underscore; "1" after ':' or '{' is not one.
    if (i >= n || !(sql[i].isLetter() || sql[i] == '_'))
        return i;
    int j = i + 1;
    // '$' is allowed inside parameter names only, not slot names.
    while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || (dollar && sql[j] == '$')))
        ++j;
    return j;
}

// Replaces each ":name" outside quotes and comments with "?", returning the names in order.
QString translateParams(const QString& sql, QStringList& names)
{
    return rewriteOutsideLiterals(sql, [&](int i, QString& out) {
        // A ':' with no name after it, as in "::" or ": ", gives end == i + 1 and is left as it
        // is.
        const int end = sql[i] == ':' ? nameEnd(sql, i + 1, true) : i;
        if (end <= i + 1)
            return -1;
        // Names are uppercased to match setParam. A name used twice is listed twice, once for each
        // marker, e.g. ":a + :A" gives "? + ?" and ["A", "A"].
        names << sql.mid(i + 1, end - i - 1).toUpper();
        out += '?';
        // The last index taken is the name's last character, end - 1.
        return end - 1;
    });
}

// Copies the statement with each "{name}" outside quotes and comments replaced by
// fill(name); the text put in is not searched again.
QString replaceSlots(const QString& sql, const std::function<QString(const QString&)>& fill)
{
    return rewriteOutsideLiterals(sql, [&](int i, QString& out) {
        const int end = sql[i] == '{' ? nameEnd(sql, i + 1, false) : i;
        // Only a name closed at once by '}' is a slot: "{ x}" and "{x y}" stay as written.
        if (end <= i + 1 || end >= int(sql.size()) || sql[end] != '}')
            return -1;
        // The fill goes to the output, not back into sql, so a fill holding "{other}" is left as
        // it is.
        out += fill(sql.mid(i + 1, end - i - 1));
        return end;
    });
}

ISC_TIMESTAMP encodeTimestamp(const QDateTime& dt)
{
    // The server keeps time fractions in tenths of a millisecond, so 250 ms is passed as 2500 and
    // decodeTime divides by 10.
    ISC_TIMESTAMP ts;
    const QDate d = dt.date();
    const QTime t = dt.time();
    ts.timestamp_date = detail::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
    ts.timestamp_time = detail::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                                   unsigned(t.msec()) * 10);
    return ts;
}

QDate decodeDate(ISC_DATE d)
{
    unsigned y, m, day;
    detail::util()->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

QTime decodeTime(ISC_TIME t)
{
    unsigned h, m, s, f;
    detail::util()->decodeTime(t, &h, &m, &s, &f);
    return QTime(int(h), int(m), int(s), int(f / 10));
}

// Divides once per unit of negative scale: v = 12345, scale = -2 gives 123.45.
double scaled(qint64 v, int scale)
{
    double r = double(v);
    for (int i = 0; i < -scale; ++i)
        r /= 10.0;
    return r;
}

// A value out of the message buffer, which need not be aligned for its type.
template <typename T>
T load(const unsigned char* d)
{
    T v;
    std::memcpy(&v, d, sizeof v);
    return v;
}

// An exact numeric: a number with decimals when it has a scale, an integer otherwise.
QVariant integer(qint64 v, int scale)
{
    // A scaled value such as NUMERIC(9,2) becomes a double; a scale of 0 or more keeps the
    // integer.
    if (scale < 0)
        return scaled(v, scale);
    // Values that fit 32 bits come back as int, larger ones such as 3000000000 as qlonglong.
    if (v >= INT_MIN && v <= INT_MAX)
        return int(v);
    return qlonglong(v);
}

} // namespace

struct Query::Prepared
{
    QString text;      // the statement as prepared
    QStringList names; // parameter names by position
    // Freed in the destructor after any open cursor, which depends on it.
    IStatement* stmt = nullptr;
    IMessageMetadata* inMeta = nullptr;
    IMessageMetadata* outMeta = nullptr;
    // The open cursor, if any; close() and fetchMore() clear it before closing so this destructor
    // never closes it twice.
    IResultSet* rs = nullptr;
    // Receives each fetched or returned row; sized to the output message length at prepare.
    QByteArray outBuf;
    // Statement type as the server reported it.
    unsigned type = 0;

    ~Prepared()
    {
        // If a polite close fails, release still drops the interface so the handle is not kept.
        if (rs) {
            try {
                call([&](ThrowStatusWrapper& st) { rs->close(&st); });
            } catch (...) {
                rs->release();
            }
        }
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        if (stmt) {
            try {
                call([&](ThrowStatusWrapper& st) { stmt->free(&st); });
            } catch (...) {
                stmt->release();
            }
        }
    }
};

// setSql must come before setSlot, since setSlot refuses a slot the statement text does not have.
Query::Query(Transaction& tr, const QString& name, const QString& sql, const QHash<QString, QString>& slotTexts)
    : m_tr(tr)
{
    setObjectName(name);
    setSql(sql);
    for (auto it = slotTexts.begin(); it != slotTexts.end(); ++it)
        setSlot(it.key(), it.value());
    // The transaction keeps a list of its queries; the destructor takes this one out again.
    m_tr.m_queries.push_back(this);
}

Query::~Query()
{
    auto& v = m_tr.m_queries;
    // Leaves the transaction's list before closing, so the transaction never meets a
    // half-destroyed query.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    close();
    releaseStatement();
}

void Query::setSql(const QString& text)
{
    // An empty text gives an empty list rather than one empty line.
    m_sql = text.isEmpty() ? QStringList() : text.split('\n');
}

QString Query::sqlText() const
{
    // A slot with no text set is filled with an empty string.
    return replaceSlots(m_sql.join('\n'), [this](const QString& name) { return m_slots.value(name); });
}

void Query::checkSlot(const QString& name) const
{
    bool found = false;
    // Walks the slots with a dummy fill only to see whether name is among them.
    replaceSlots(m_sql.join('\n'), [&](const QString& slotName) {
        found = found || slotName == name;
        return QString();
    });
    if (!found)
        throw Error(QStringLiteral("A instrução %1 não tem o espaço {%2}.").arg(objectName(), name));
}

void Query::setSlot(const QString& name, const QString& text)
{
    checkSlot(name);
    // A slot set again replaces its earlier text.
    m_slots.insert(name, text);
}

QString Query::slot(const QString& name) const
{
    checkSlot(name);
    return m_slots.value(name);
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // Uppercased so ":cod" in the text and setParam("Cod") meet.
    m_params.insert(name.toUpper(), value);
}

void Query::setBlobText(const QString& n, const QString& v)
{
    setParam(n, QVariant::fromValue(TextBlob{v}));
}

void Query::setBlobBytes(const QString& n, const QByteArray& v)
{
    setParam(n, QVariant::fromValue(BinaryBlob{v}));
}

QStringList Query::paramNames()
{
    QStringList names;
    // Slots are filled first, so parameters inside a slot's text are counted too.
    translateParams(sqlText(), names);
    names.removeDuplicates();
    return names;
}

void Query::releaseStatement()
{
    m_p.reset();
}

void Query::prepare()
{
    const QString text = sqlText();
    // Reuses the prepared statement while the filled-in text is unchanged; a new slot text forces
    // a new prepare.
    if (m_p && m_p->stmt && m_p->text == text)
        return;
    // The old statement is dropped before preparing, so if preparing fails m_p stays empty and the
    // next run tries again.
    releaseStatement();
    auto p = std::make_unique<Prepared>();
    p->text = text;
    // The whole statement must be Latin-1; a foreign character fails here, before the server is
    // called.
    const QByteArray bytes = latin1(translateParams(text, p->names), QStringLiteral("A instrução ") + objectName());
    ITransaction* tra = m_tr.handle();
    IAttachment* att = m_tr.connection().attachment();
    call(m_tr.connection(), [&](ThrowStatusWrapper& st) {
        p->stmt = att->prepare(&st, tra, unsigned(bytes.size()), bytes.constData(), detail::kDialect,
                               IStatement::PREPARE_PREFETCH_METADATA);
        p->type = p->stmt->getType(&st);
        p->inMeta = p->stmt->getInputMetadata(&st);
        p->outMeta = p->stmt->getOutputMetadata(&st);
    });
    m_fields.clear();
    call([&](ThrowStatusWrapper& st) {
        const unsigned count = p->outMeta->getCount(&st);
        for (unsigned i = 0; i < count; ++i) {
            Field f;
            const char* alias = p->outMeta->getAlias(&st, i);
            // The column's alias names it when present, otherwise its field name; uppercased for
            // fieldIndex.
            f.name = QString::fromLatin1(alias && *alias ? alias : p->outMeta->getField(&st, i)).toUpper();
            // Clearing the low bit drops the nullable flag, so NOT NULL and nullable columns share
            // one type code.
            f.type = p->outMeta->getType(&st, i) & ~1u;
            f.subType = unsigned(p->outMeta->getSubType(&st, i));
            f.length = p->outMeta->getLength(&st, i);
            f.scale = p->outMeta->getScale(&st, i);
            f.offset = p->outMeta->getOffset(&st, i);
            f.nullOffset = p->outMeta->getNullOffset(&st, i);
            m_fields.push_back(f);
        }
        // One buffer serves every fetch and execute; each row is copied out of it by readRow.
        p->outBuf.resize(int(p->outMeta->getMessageLength(&st)));
    });
    // Stored only after all steps succeed; on a throw p's destructor frees what was made.
    m_p = std::move(p);
}

QByteArray Query::buildInput(IMessageMetadata** metaOut)
{
    ITransaction* tra = m_tr.handle();
    IAttachment* att = m_tr.connection().attachment();
    const QStringList& names = m_p->names;
    QByteArray buf;
    call(m_tr.connection(), [&](ThrowStatusWrapper& st) {
        // The builder starts from the server's described input and each given value overrides its
        // own slot.
        IMetadataBuilder* b = m_p->inMeta->getBuilder(&st);
        struct R
        {
            IMetadataBuilder* b;
            // Releases the builder on every exit, thrown ones included.
            ~R() { b->release(); }
        } r{b};
        // Each parameter travels in the type of the value given and the server converts it
        // to the type it described; a null keeps the described type.
        std::vector<QVariant> values;
        std::vector<QByteArray> texts; // a text or text blob parameter, as it travels
        for (int i = 0; i < names.size(); ++i) {
            // A parameter never set reads as an invalid QVariant and is sent as null.
            QVariant v = m_params.value(names[i]);
            const unsigned described = m_p->inMeta->getType(&st, unsigned(i)) & ~1u;
            // A string or byte array given for a blob column is sent as a blob of the matching
            // kind.
            if (described == SQL_BLOB && v.typeId() == QMetaType::QString)
                v = QVariant::fromValue(TextBlob{v.toString()});
            else if (described == SQL_BLOB && v.typeId() == QMetaType::QByteArray)
                v = QVariant::fromValue(BinaryBlob{v.toByteArray()});
            values.push_back(v);
            // Kept in step with values so texts[i] and values[i] both belong to parameter i in the
            // second pass.
            texts.emplace_back();
            const unsigned idx = unsigned(i);
            if (!v.isValid() || v.isNull())
                continue; // null travels in the described type
            const QString onde = QStringLiteral("O parâmetro ") + names[i];
            const auto describe = [&](unsigned type, unsigned length, int subType = 0, unsigned charset = 0) {
                // type + 1 sets the nullable bit so the null flag in the message is honoured.
                b->setType(&st, idx, type + 1);
                b->setLength(&st, idx, length);
                b->setScale(&st, idx, 0);
                b->setSubType(&st, idx, subType);
                if (charset)
                    b->setCharSet(&st, idx, charset);
            };
            if (v.userType() == qMetaTypeId<TextBlob>()) {
                texts.back() = latin1(v.value<TextBlob>().text, onde);
                // Only the text blob has its bytes converted up front; a binary blob's bytes are
                // taken as given in the second pass.
                describe(SQL_BLOB, sizeof(ISC_QUAD), 1, detail::kCharsetIso8859_1);
            } else if (v.userType() == qMetaTypeId<BinaryBlob>()) {
                describe(SQL_BLOB, sizeof(ISC_QUAD));
            } else {
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::Bool:
                case QMetaType::Short:
                    describe(SQL_LONG, sizeof(ISC_LONG));
                    break;
                case QMetaType::LongLong:
                // Unsigned and long values go as 64-bit, since an unsigned value above INT_MAX
                // would not fit 32 bits.
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                case QMetaType::Long:
                    describe(SQL_INT64, sizeof(ISC_INT64));
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    describe(SQL_DOUBLE, sizeof(double));
                    break;
                case QMetaType::QDate:
                case QMetaType::QDateTime:
                    // A QDate travels as a timestamp at the start of that day.
                    describe(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
                    break;
                default:
                    // Every other value, strings included, goes as Latin-1 text through toString.
                    texts.back() = latin1(v.toString(), onde);
                    if (texts.back().size() > kMaxVarying)
                        throw Error(QStringLiteral("%1 tem %2 bytes; um texto pode ter no máximo %3.")
                                        .arg(onde)
                                        .arg(texts.back().size())
                                        .arg(kMaxVarying));
                    // An empty text is still described with length 1.
                    describe(SQL_VARYING, unsigned(std::max<qsizetype>(1, texts.back().size())), 0,
                             detail::kCharsetIso8859_1);
                }
            }
        }
        IMessageMetadata* meta = b->getMetadata(&st);
        *metaOut = meta;
        // Zero-filled, so space no value writes stays zero.
        buf.fill('\0', int(meta->getMessageLength(&st)));
        auto* base = reinterpret_cast<unsigned char*>(buf.data());
        for (int i = 0; i < names.size(); ++i) {
            const unsigned idx = unsigned(i);
            const QVariant& v = values[size_t(i)];
            auto* nullFlag = reinterpret_cast<short*>(base + meta->getNullOffset(&st, idx));
            unsigned char* data = base + meta->getOffset(&st, idx);
            if (!v.isValid() || v.isNull()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            if (v.userType() == qMetaTypeId<TextBlob>() || v.userType() == qMetaTypeId<BinaryBlob>()) {
                const QByteArray& bytes =
                    v.userType() == qMetaTypeId<TextBlob>() ? texts[size_t(i)] : v.value<BinaryBlob>().bytes;
                ISC_QUAD id;
                // Each blob is created in the run's transaction and only its id goes into the
                // message.
                IBlob* blob = att->createBlob(&st, tra, &id, 0, nullptr);
                for (qsizetype pos = 0; pos < bytes.size(); pos += kSegment) {
                    const auto len = unsigned(std::min<qsizetype>(kSegment, bytes.size() - pos));
                    blob->putSegment(&st, len, bytes.constData() + pos);
                }
                blob->close(&st);
                // An empty value still creates an empty blob rather than a null.
                std::memcpy(data, &id, sizeof id);
                continue;
            }
            // Switches on the type built in the first pass, which always matches the value's kind
            // here.
            switch (meta->getType(&st, idx) & ~1u) {
            case SQL_LONG: {
                const ISC_LONG x = v.toInt();
                std::memcpy(data, &x, sizeof x);
                break;
            }
            case SQL_INT64: {
                const ISC_INT64 x = v.toLongLong();
                std::memcpy(data, &x, sizeof x);
                break;
            }
            case SQL_DOUBLE: {
                const double x = v.toDouble();
                std::memcpy(data, &x, sizeof x);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                const ISC_TIMESTAMP ts = encodeTimestamp(dt);
                std::memcpy(data, &ts, sizeof ts);
                break;
            }
            case SQL_VARYING: {
                const QByteArray& bytes = texts[size_t(i)];
                // A varying text is a 16-bit length followed by its bytes; the length was checked
                // not to exceed 65535.
                const auto len = static_cast<unsigned short>(bytes.size());
                std::memcpy(data, &len, sizeof len);
                std::memcpy(data + sizeof len, bytes.constData(), size_t(bytes.size()));
                break;
            }
            default:
                break;
            }
        }
    });
    return buf;
}

// The parameters packed for one run, in the message layout their values ask for.
struct Query::Input
{
    // Built by buildInput and released here.
    Firebird::IMessageMetadata* meta = nullptr;
    QByteArray bytes;
    ~Input()
    {
        if (meta)
            meta->release();
    }
    // With no parameters the message is empty and the server is given a null pointer.
    void* data() { return bytes.isEmpty() ? nullptr : bytes.data(); }
};

// What every run starts with: the cursor closed, the statement prepared, the parameters packed.
void Query::startRun(Input& in)
{
    // Any earlier cursor is closed first, so every run starts without one.
    close();
    // Reconnecting comes before prepare, which needs a live attachment.
    m_tr.connection().reconnectIfLost(); // after a lost link
    throwIfClosed();
    // Prepare uses the current slot fills, so slots set since the last run take effect here.
    prepare();
    in.bytes = buildInput(&in.meta);
}

void Query::throwIfClosed() const
{
    if (!m_tr.connection().isOpen())
        throw Error(QStringLiteral("A conexão com o banco de dados está fechada."));
}

void Query::open()
{
    // The hook runs before anything else, so it can still change slots or parameters.
    if (aoAbrir)
        aoAbrir(*this);
    Input in;
    startRun(in);
    ITransaction* tra = m_tr.handle();
    call(m_tr.connection(), [&](ThrowStatusWrapper& st) {
        m_p->rs = m_p->stmt->openCursor(&st, tra, in.meta, in.data(), m_p->outMeta, 0);
    });
    // The cache is cleared after the cursor opens, so a failed open leaves the query closed with
    // no rows.
    m_rows.clear();
    m_open = true;
    // m_done must be false before fetchMore, which does nothing once it is true.
    m_done = false;
    m_cur = -1;
    // Fetches one row so m_eof and m_cur say at once whether the result is empty.
    fetchMore(1);
    m_cur = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    emit opened();
}

void Query::close()
{
    // Closing twice is harmless: the second call returns here.
    if (!m_open)
        return;
    // Emitted while the rows are still cached.
    emit aboutToClose();
    if (m_p && m_p->rs) {
        IResultSet* rs = m_p->rs;
        // Cleared before the server call, so a failing close does not leave a pointer that would
        // be closed again.
        m_p->rs = nullptr;
        try {
            call([&](ThrowStatusWrapper& st) { rs->close(&st); });
        } catch (const Error&) {
            rs->release();
        }
    }
    m_rows.clear();
    m_open = false;
    // m_done and m_eof are set so navigation and fetchMore do nothing until the next open.
    m_done = true;
    m_eof = true;
    m_cur = -1;
}

int Query::fetchMore(int n)
{
    // Returns 0 once the stream is done or no cursor exists, so callers can loop until it returns
    // 0.
    if (!m_open || m_done || !m_p || !m_p->rs)
        return 0;
    int got = 0;
    call(m_tr.connection(), [&](ThrowStatusWrapper& st) {
        auto* buf = reinterpret_cast<unsigned char*>(m_p->outBuf.data());
        while (got < n) {
            // Anything but RESULT_OK means there are no more rows.
            if (m_p->rs->fetchNext(&st, buf) != IStatus::RESULT_OK) {
                m_done = true;
                break;
            }
            std::vector<QVariant> row;
            readRow(buf, row);
            m_rows.push_back(std::move(row));
            ++got;
        }
    });
    // The server cursor closes as soon as the last row is read; the cached rows remain for
    // navigation.
    if (m_done && m_p->rs) {
        IResultSet* rs = m_p->rs;
        m_p->rs = nullptr;
        try {
            call([&](ThrowStatusWrapper& st) { rs->close(&st); });
        } catch (const Error&) {
            rs->release();
        }
    }
    return got;
}

void Query::readRow(const unsigned char* buf, std::vector<QVariant>& row)
{
    row.reserve(m_fields.size());
    for (const Field& f : m_fields) {
        // A nonzero null flag gives an invalid QVariant, which isNull and the numeric test in
        // locate rely on.
        if (*reinterpret_cast<const short*>(buf + f.nullOffset)) {
            row.emplace_back();
            continue;
        }
        const unsigned char* d = buf + f.offset;
        switch (f.type) {
        case SQL_TEXT: {
            QString s = QString::fromLatin1(reinterpret_cast<const char*>(d), qsizetype(f.length));
            // Fixed-width CHAR values are padded with spaces, so "AB  " comes back as "AB".
            while (s.endsWith(' '))
                s.chop(1);
            row.emplace_back(s);
            break;
        }
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, d, sizeof len);
            row.emplace_back(QString::fromLatin1(reinterpret_cast<const char*>(d + sizeof len), len));
            break;
        }
        case SQL_SHORT:
            // Each integer width goes through integer(), so its scale turns it into a decimal when
            // present.
            row.emplace_back(integer(load<short>(d), f.scale));
            break;
        case SQL_LONG:
            row.emplace_back(integer(load<ISC_LONG>(d), f.scale));
            break;
        case SQL_INT64:
            row.emplace_back(integer(load<ISC_INT64>(d), f.scale));
            break;
        case SQL_FLOAT:
            row.emplace_back(double(load<float>(d)));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, d, sizeof v);
            row.emplace_back(v);
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, d, sizeof ts);
            row.emplace_back(QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)));
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE v;
            std::memcpy(&v, d, sizeof v);
            row.emplace_back(decodeDate(v));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME v;
            std::memcpy(&v, d, sizeof v);
            row.emplace_back(decodeTime(v));
            break;
        }
        case SQL_BOOLEAN:
            row.emplace_back(bool(*d));
            break;
        case SQL_BLOB: {
            BlobRef ref;
            // A blob cell stores only its id and subtype; cell() loads the contents on first
            // access.
            std::memcpy(&ref.id, d, sizeof ref.id);
            ref.subType = f.subType;
            row.emplace_back(QVariant::fromValue(ref));
            break;
        }
        default:
            row.emplace_back();
        }
    }
}

QVariant Query::loadBlob(int rowIndex, int field)
{
    // A reference into the cache, so the loaded value replaces the blob reference in place.
    QVariant& cellRef = m_rows[size_t(rowIndex)][size_t(field)];
    const BlobRef ref = cellRef.value<BlobRef>();
    QByteArray bytes;
    ITransaction* tra = m_tr.handle();
    IAttachment* att = m_tr.connection().attachment();
    call(m_tr.connection(), [&](ThrowStatusWrapper& st) {
        ISC_QUAD id = ref.id;
        IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
        char chunk[kSegment];
        for (;;) {
            unsigned len = 0;
            const int r = blob->getSegment(&st, sizeof chunk, chunk, &len);
            // RESULT_SEGMENT means the piece was larger than the chunk; the loop keeps reading
            // until neither result is returned.
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                bytes.append(chunk, qsizetype(len));
            else
                break;
        }
        blob->close(&st);
    });
    // Subtype 1 is text and comes back as a QString; any other subtype as raw bytes.
    cellRef = ref.subType == 1 ? QVariant(QString::fromLatin1(bytes)) : QVariant(bytes);
    return cellRef;
}

bool Query::first()
{
    if (!m_open)
        return false;
    // Works only over the cached rows; no new fetch is needed to go back to the first.
    m_cur = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    return !m_eof;
}

bool Query::next()
{
    // With no current row, as after opening an empty result, next does not move.
    if (!m_open || m_cur < 0)
        return false;
    // At the end of the cache it fetches up to 64 more rows before deciding.
    if (size_t(m_cur + 1) >= m_rows.size())
        fetchMore(64);
    if (size_t(m_cur + 1) < m_rows.size()) {
        ++m_cur;
        m_eof = false;
        return true;
    }
    m_eof = true;
    return false;
}

bool Query::prior()
{
    // At the first row prior stays there and returns false; m_eof is left as it is.
    if (!m_open || m_cur <= 0)
        return false;
    --m_cur;
    m_eof = false;
    return true;
}

bool Query::last()
{
    if (!m_open)
        return false;
    // Last needs every row, so the whole result is fetched in chunks of 1024.
    while (!m_done)
        fetchMore(1024);
    m_cur = int(m_rows.size()) - 1;
    m_eof = m_rows.empty();
    return !m_eof;
}

bool Query::moveTo(int row)
{
    if (!m_open || row < 0)
        return false;
    // Fetches only until the wanted row is cached or the stream ends.
    while (size_t(row) >= m_rows.size() && !m_done)
        fetchMore(1024);
    if (size_t(row) >= m_rows.size())
        return false;
    m_cur = row;
    m_eof = false;
    return true;
}

bool Query::isEmpty()
{
    // Only the cached rows are counted; after open at least the first row is there if one exists.
    return !m_open || m_rows.empty();
}

int Query::recordCount()
{
    if (!m_open)
        return 0;
    // Counting forces the whole result to be fetched.
    while (!m_done)
        fetchMore(1024);
    return int(m_rows.size());
}

bool Query::locate(const QString& field, const QVariant& value)
{
    const int f = fieldIndex(field);
    if (!m_open || f < 0)
        return false;
    // Searches from the first row, fetching more whenever the cache runs out.
    for (size_t i = 0;; ++i) {
        if (i >= m_rows.size() && (m_done || fetchMore(1024) == 0))
            return false;
        const QVariant& v = m_rows[i][size_t(f)];
        // Compares as numbers unless either side is a string: an int cell 5 matches 5.0, a text
        // cell "5" matches 5 as the text "5".
        const bool numeric = v.typeId() != QMetaType::QString && value.typeId() != QMetaType::QString;
        // A null cell never matches numerically, since it is not valid.
        if (numeric ? (v.isValid() && v.toDouble() == value.toDouble()) : v.toString() == value.toString()) {
            m_cur = int(i);
            m_eof = false;
            return true;
        }
    }
}

int Query::fieldIndex(const QString& name) const
{
    // Column names were stored uppercased, so the lookup ignores case.
    const QString up = name.toUpper();
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == up)
            return int(i);
    return -1;
}

QVariant Query::cell(int row, int field)
{
    // An out-of-range row, such as -1 when there is no current row, gives an invalid value instead
    // of throwing.
    if (row < 0 || size_t(row) >= m_rows.size() || field < 0 || size_t(field) >= m_fields.size())
        return {};
    const QVariant& v = m_rows[size_t(row)][size_t(field)];
    // A blob is read on first access here and cached in its place.
    if (v.userType() == qMetaTypeId<BlobRef>())
        return loadBlob(row, field);
    return v;
}

QVariant Query::value(int field)
{
    // cell does not check m_open, so the row returned by execute can be read this way.
    return cell(m_cur, field);
}

QVariant Query::value(const QString& field)
{
    const int f = fieldIndex(field);
    // An unknown field name throws, while a null in a known field gives an invalid value.
    if (f < 0)
        throw Error(QStringLiteral("Campo %1 não encontrado em %2.").arg(field, objectName()));
    return cell(m_cur, f);
}

QString Query::asString(const QString& field)
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

int Query::asInt(const QString& field)
{
    const QVariant v = value(field);
    // A text is trimmed and parsed; one that does not parse gives 0.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toInt();
    // Anything else is rounded, so 2.5 gives 3 and a null gives 0.
    return int(qRound64(v.toDouble()));
}

double Query::asDouble(const QString& field)
{
    return value(field).toDouble();
}

QDateTime Query::asDateTime(const QString& field)
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

QByteArray Query::asBytes(const QString& field)
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QString)
        return v.toString().toLatin1();
    return v.toByteArray();
}

bool Query::isNull(const QString& field)
{
    // Throws like value() for an unknown field instead of returning true.
    return !value(field).isValid();
}

int Query::execute()
{
    Input in;
    startRun(in);
    ITransaction* tra = m_tr.handle();
    int changed = 0;
    m_rows.clear();
    // startRun has already closed any cursor; the cache is cleared here so only a returned row can
    // be read afterwards.
    m_cur = -1;
    call(m_tr.connection(), [&](ThrowStatusWrapper& st) {
        // A statement with RETURNING or other output gets the output buffer; others pass none.
        const bool hasOut = m_p->outMeta->getCount(&st) > 0;
        m_p->stmt->execute(&st, tra, in.meta, in.data(), hasOut ? m_p->outMeta : nullptr,
                           hasOut ? m_p->outBuf.data() : nullptr);
        changed = int(m_p->stmt->getAffectedRecords(&st));
        if (hasOut) {
            // What "returning" gave back is read like a row: value("COD_PRODUTO").
            std::vector<QVariant> row;
            readRow(reinterpret_cast<const unsigned char*>(m_p->outBuf.constData()), row);
            m_rows.push_back(std::move(row));
            // m_cur 0 makes value() read the returned row.
            m_cur = 0;
        }
    });
    return changed;
}

void Query::executeOne()
{
    const int changed = execute();
    // Zero rows affected means the record is gone; any count other than 1 fails too.
    if (changed == 0)
        throw Error(QStringLiteral("O registro não existe mais."));
    if (changed != 1)
        throw Error(QStringLiteral("A instrução %1 alterou %2 registros em vez de um.").arg(objectName()).arg(changed));
}

// Splits a SELECT before its top-level ORDER BY and returns its sort columns, or false when there
// is none or it is not a plain column list.
bool splitOrderBy(const QString& sql, QString* before, QStringList* columns)
{
    static const QRegularExpression orderBy(QStringLiteral("^order\\s+by\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(
        QStringLiteral("^\\s*(?:[A-Za-z_][A-Za-z0-9_$]*\\.)?([A-Za-z_][A-Za-z0-9_$]*)(?:\\s+asc)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    int orderAt = -1;
    // Only scans: mark always returns -1, so nothing is rewritten and the copy is dropped.
    rewriteOutsideLiterals(sql, [&](int i, QString&) {
        const QChar c = sql[i];
        // Depth tracks parentheses so an ORDER BY inside a subquery is skipped; those inside
        // quotes or comments are never seen.
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && (c == 'o' || c == 'O') && (i == 0 || sql[i - 1].isSpace())
                 && orderBy.match(QStringView(sql).mid(i)).hasMatch())
            orderAt = i;
        return -1;
    });
    if (orderAt < 0)
        return false;
    // Drops the words "order" and "by": "order by t.nome, cod" leaves "t.nome, cod".
    const QString tail = sql.mid(orderAt).section(QRegularExpression(QStringLiteral("\\s+")), 2);
    QStringList names;
    for (const QString& item : tail.split(',')) {
        const auto m = column.match(item);
        // Each item must be a plain, possibly qualified column with an optional ASC; DESC or an
        // expression makes the whole call fail.
        if (!m.hasMatch())
            return false;
        // Only the column part is kept, uppercased: "t.nome" gives "NOME".
        names << m.captured(1).toUpper();
    }
    *before = sql.left(orderAt);
    *columns = names;
    return true;
}

} // namespace fb
