#pragma once
// Data access over the Firebird client's object API: one connection, transactions with
// the parameters the program uses everywhere, and named queries whose text is held line
// by line. Every value the user types reaches the server as a parameter.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace fb {

// A failure reported by the database client; text() is the client's own wording.
class Error : public std::runtime_error
{
public:
    Error(const QString& text, long gdsCode = 0);
    QString text() const { return m_text; }
    bool isLockConflict() const;
    // A unique index or key refused the write (the value is taken, also by a row another
    // transaction has not committed yet).
    bool isDuplicateKey() const;
    // The link to the database is gone (server down, network cut, attachment killed).
    bool isConnectionLost() const;

    // Every code of the client's status, in order, for the checks above.
    void setGdsCodes(std::vector<long> codes) { m_codes = std::move(codes); }

private:
    QString m_text;
    long m_gdsCode;
    std::vector<long> m_codes;
};

// A text blob travels as ISO8859_1 text, a binary blob as untouched bytes.
struct TextBlob
{
    QString text;
};
struct BinaryBlob
{
    QByteArray bytes;
};

class Transaction;
class Query;
class Savepoint;

class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // "host:/path" for a server, a plain path for the embedded engine.
    void setDatabaseName(const QString& name) { m_name = name; }
    QString databaseName() const { return m_name; }
    // Empty user and password leave the client to its own settings (ISC_USER, ISC_PASSWORD).
    void setCredentials(const QString& user, const QString& password);

    // Runs just before every opening (the database name may be set there).
    std::function<void()> beforeConnect;

    // Throws Error with the client's text. An open connection whose link has gone is
    // opened anew.
    void open();
    void close(); // closes every query and rolls back every transaction still open
    bool isOpen() const { return m_att != nullptr; }
    // Called with every failure of the client: one that says the link is gone leaves
    // the connection closed, and the next statement reconnects. A transaction that held
    // work then stays failed until it is rolled back, so its work cannot be committed
    // in part.
    void noteFailure(const Error& e);
    void reconnectIfLost();

    // Creates a new database in dialect 1 with ISO8859_1 as its default character set.
    static void createDatabase(const QString& name, const QString& user = {}, const QString& password = {});
    // Deletes the database this connection names (opening it first): the engine or the
    // server removes its file. Fails while another attachment uses it.
    void dropDatabase();
    // Runs a script of statements separated by lines holding only "^" (DDL and data),
    // committing after each statement.
    void executeScript(const QString& script);
    // Stops the statement this connection's server is running now (from another thread:
    // the statement fails with the server's "cancelled" error). Nothing when none runs.
    void cancelRunning();
    // Clears a cancellation that found nothing running, which would otherwise stop the
    // next statement.
    void clearCancel();

    Firebird::IAttachment* attachment() const { return m_att; }

private:
    friend class Transaction;
    QString m_name, m_user, m_password;
    Firebird::IAttachment* m_att = nullptr;
    std::vector<Transaction*> m_transactions;
    bool m_lost = false; // closed by a lost link, not by close()
    bool m_closing = false;
};

// read_committed, rec_version, nowait: each statement sees what was committed before it
// starts, and a write that meets a locked row fails at once instead of waiting.
// Snapshot (concurrency, nowait) sees the database as it was when the transaction
// started, for a piece of work that must read and write one consistent state while
// others keep writing.
enum class Isolation { ReadCommitted, Snapshot };

class Transaction
{
public:
    // A read-only transaction may stay open for the whole run without holding back the
    // server's clean-up of old record versions.
    Transaction(Connection& db, const QString& name, bool readOnly = false,
                Isolation isolation = Isolation::ReadCommitted);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    QString name() const { return m_name; }
    Connection& connection() const { return m_db; }
    bool inTransaction() const { return m_tra != nullptr; }
    void start();                     // no-op when already started
    void commit();                    // no-op when not started
    void rollback();                  // no-op when not started
    Firebird::ITransaction* handle(); // starts when needed

private:
    friend class Connection;
    friend class Query;
    friend class Savepoint;
    void closeQueries();
    Connection& m_db;
    QString m_name;
    bool m_readOnly;
    Isolation m_isolation;
    Firebird::ITransaction* m_tra = nullptr;
    unsigned long m_serial = 0; // counts the starts, so a savepoint knows its own
    std::vector<Query*> m_queries;
    bool m_broken = false; // its work went with a lost link; cleared by rollback()
};

// A named statement with named parameters (":name") and named slots ("{name}"). A select
// is read through a cursor whose rows are kept as they are fetched, so a list can move
// back and forth freely.
class Query : public QObject
{
    Q_OBJECT
public:
    // `slotTexts` gives slots their first texts; a name the statement has no slot for
    // throws Error.
    Query(Transaction& tr, const QString& name, const QString& sql = {}, const QHash<QString, QString>& slotTexts = {});
    ~Query() override;

    Transaction& transaction() const { return m_tr; }
    QString name() const { return objectName(); }

    // The statement as written, one line per entry, slot marks included.
    QStringList& sql() { return m_sql; }
    const QStringList& sql() const { return m_sql; }
    void setSql(const QString& text); // slot texts already set stay
    // The statement as it runs: every slot replaced by its text.
    QString sqlText() const;

    // A slot is "{name}" (a letter or "_", then letters, digits, "_") outside quotes and
    // comments; it runs as its text, empty until set. Its text is the program's own SQL
    // (a condition, an order, a table name), never text the user typed: that travels as
    // a parameter, which the slot's text may name. A name the statement has no slot for
    // throws Error. A new text makes the next run prepare the statement anew; the
    // parameters keep their values.
    void setSlot(const QString& name, const QString& text);
    QString slot(const QString& name) const;

    // Parameters keep their values until changed or cleared. Texts travel as ISO8859_1:
    // a character it cannot hold, or a text parameter over 65,535 bytes, throws Error
    // when the statement runs (nothing is replaced or cut).
    // QString: text; int/qlonglong: integer; double; QDate; QDateTime; null QVariant: null;
    // TextBlob, BinaryBlob: blobs.
    void setParam(const QString& name, const QVariant& value);
    void setText(const QString& n, const QString& v) { setParam(n, v); }
    void setInt(const QString& n, int v) { setParam(n, v); }
    void setDouble(const QString& n, double v) { setParam(n, v); }
    void setDate(const QString& n, const QDate& v) { setParam(n, v); }
    void setDateTime(const QString& n, const QDateTime& v) { setParam(n, v); }
    void setNull(const QString& n) { setParam(n, QVariant()); }
    void setBlobText(const QString& n, const QString& v);
    void setBlobBytes(const QString& n, const QByteArray& v);
    void clearParams() { m_params.clear(); }
    QStringList paramNames(); // in order of first appearance
    // The values set, by upper-case name.
    const QHash<QString, QVariant>& params() const { return m_params; }

    // Told of every statement about to open a cursor, on the opening thread: how the
    // program's self-measurement learns which statements a piece of work ran.
    static inline std::function<void(const Query&)> aoAbrir;

    // Cursor.
    void open();
    void close();
    bool isOpen() const { return m_open; }
    bool first();
    bool next();
    bool prior();
    bool last();
    bool moveTo(int row); // 0-based; false when past the end
    bool eof() const { return m_eof; }
    bool isEmpty();
    int recNo() const { return m_cur + 1; }  // 1-based; 0 with no current row
    int currentRow() const { return m_cur; } // 0-based; -1 with no current row
    int recordCount();                       // fetches every row
    bool locate(const QString& field, const QVariant& value);

    // Rows as far as fetched (for item models that fetch as they scroll).
    int fetchedCount() const { return int(m_rows.size()); }
    bool allFetched() const { return m_done; }
    int fetchMore(int n); // returns how many rows came

    // Fields of the current row (names case-insensitive).
    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int i) const { return m_fields[size_t(i)].name; }
    int fieldIndex(const QString& name) const; // -1 when absent
    QVariant value(const QString& field);      // null QVariant for SQL null
    QVariant value(int field);
    QVariant cell(int row, int field);
    QString asString(const QString& field);
    int asInt(const QString& field);
    double asDouble(const QString& field);
    QDateTime asDateTime(const QString& field);
    QByteArray asBytes(const QString& field); // a blob's raw bytes
    bool isNull(const QString& field);

    // Runs a statement without a result set; returns the rows it changed. The values an
    // "insert ... returning" gives back are then read with value(), as the current row.
    int execute();
    // The same for the write of one record by its key: a change of no row (the record
    // was deleted meanwhile) or of several throws Error, and the caller rolls back.
    void executeOne();

signals:
    void opened();
    void aboutToClose();

private:
    friend class Transaction;
    friend class Connection;
    struct Field
    {
        QString name;
        unsigned type, subType, length, offset, nullOffset;
        int scale;
    };
    struct Prepared;
    struct Input;
    void prepare();
    void startRun(Input& in);
    void releaseStatement();
    QByteArray buildInput(Firebird::IMessageMetadata** meta);
    void readRow(const unsigned char* buf, std::vector<QVariant>& row);
    QVariant loadBlob(int row, int field);
    void throwIfClosed() const;

    void checkSlot(const QString& name) const;

    Transaction& m_tr;
    QStringList m_sql;
    QHash<QString, QString> m_slots;   // key: the name as written
    QHash<QString, QVariant> m_params; // key: upper-case name
    std::unique_ptr<Prepared> m_p;
    std::vector<Field> m_fields;
    std::vector<std::vector<QVariant>> m_rows;
    int m_cur = -1;
    bool m_open = false, m_eof = true, m_done = true;
};

// A point inside a started transaction: unless released, everything done in the
// transaction after it is undone on destruction, as one, and the transaction goes on.
// Savepoints nest. A transaction that ended meanwhile (commit, rollback, a lost link)
// has nothing left to undo.
class Savepoint
{
public:
    explicit Savepoint(Transaction& tr); // starts tr when needed
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    // Keeps the work done since the savepoint (it stays uncommitted in the transaction).
    void release();
    // Undoes the work done since the savepoint now.
    void rollback();

private:
    bool mine() const;
    Transaction& m_tr;
    unsigned long m_serial;
    QByteArray m_name;
    bool m_done = false;
};

// Splits a statement ending in "order by a, t.b" into the text before "order by" and the
// order's column names ("A", "B"), quotes and comments left alone. False when it does not
// end in an order of plain ascending columns.
bool splitOrderBy(const QString& sql, QString* before, QStringList* columns);

// Rolls back on destruction unless committed: a write that fails half-way leaves nothing.
class WriteGuard
{
public:
    explicit WriteGuard(Transaction& tr) : m_tr(tr) {}
    ~WriteGuard();
    void commit();

private:
    Transaction& m_tr;
    bool m_done = false;
};

} // namespace fb

Q_DECLARE_METATYPE(fb::TextBlob)
Q_DECLARE_METATYPE(fb::BinaryBlob)
