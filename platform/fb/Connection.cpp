/*
 * Implements the connection, transactions, savepoints and write guard over the Firebird client's
 * object API. Each Transaction adds itself to its Connection's list when built and removes itself
 * when destroyed. Closing the connection closes every listed transaction's queries, releases their
 * statements and rolls the transaction back, then detaches. A failure that reports a lost link
 * closes the connection, marks the transactions that held write work as broken and sets m_lost, so
 * the next Transaction::start attaches again. A Savepoint keeps the start count of its
 * transaction, so it does nothing once that run of the transaction has ended.
 */
#include "platform/fb/Status.h"

#include <ibase.h>

#include <QFileInfo>
#include <algorithm>

using namespace Firebird;

namespace fb {

using detail::call;

namespace {

QByteArray nameBytes(const QString& name)
{
    return name.toLocal8Bit();
}

// The colon must come after index 1: "srv:/db/x.fdb" has it at 3 (server), "C:/db/x.fdb" at 1
// (local drive) and a name without one gives -1 (local).
bool isRemote(const QString& name)
{
    // "host:/path" goes to a server; a plain path (or "C:/..." style) to the embedded engine.
    const int colon = name.indexOf(':');
    return colon > 1;
}

const QString kClosed = QStringLiteral("A conexão com o banco de dados está fechada.");
const QString kWorkLost =
    QStringLiteral("A conexão com o banco de dados foi perdida; as alterações ainda não gravadas foram desfeitas.");

} // namespace

// Judges only by the single code the error was built with.
bool Error::isConnectionLost() const
{
    switch (m_gdsCode) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_bad_db_handle:
        return true;
    default:
        return false;
    }
}

Connection::Connection() = default;

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
    }
}

void Connection::setCredentials(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

void Connection::open()
{
    // When the ping fails and m_att is still set, the failure was not a lost link, so it is
    // rethrown. When the failure cleared m_att, the code falls through and attaches anew.
    if (m_att) {
        // The server may have dropped the link since the last statement.
        try {
            call(*this, [&](ThrowStatusWrapper& st) { m_att->ping(&st); });
            return;
        } catch (const Error&) {
            if (m_att)
                throw;
        }
    }
    // Runs before the name check, so a hook that sets the name is in time.
    if (beforeConnect)
        beforeConnect();
    if (m_name.trimmed().isEmpty())
        throw Error(QStringLiteral("O nome do banco de dados não foi informado."));
    m_att = call([&](ThrowStatusWrapper& st) {
        IXpbBuilder* dpb = detail::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        // These guards free the builder and the provider on every exit, including an insert that
        // throws midway.
        struct D
        {
            IXpbBuilder* b;
            ~D() { b->dispose(); }
        } d{dpb};
        if (!m_user.isEmpty())
            dpb->insertString(&st, isc_dpb_user_name, m_user.toUtf8().constData());
        if (!m_password.isEmpty())
            dpb->insertString(&st, isc_dpb_password, m_password.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, "ISO8859_1");
        dpb->insertInt(&st, isc_dpb_sql_dialect, int(detail::kDialect));
        IProvider* prov = detail::master()->getDispatcher();
        struct P
        {
            IProvider* p;
            ~P() { p->release(); }
        } pr{prov};
        return prov->attachDatabase(&st, nameBytes(m_name).constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    });
    // Cleared only after a successful attach, so a failed reconnection keeps trying at the next
    // statement.
    m_lost = false;
}

void Connection::reconnectIfLost()
{
    // A connection closed on purpose stays closed, because close() clears m_lost.
    if (m_lost && !m_att)
        open();
}

void Connection::noteFailure(const Error& e)
{
    // m_closing ignores the failures of close()'s own rollbacks, which would otherwise re-enter
    // close().
    if (!m_att || m_closing || !e.isConnectionLost())
        return;
    // The server has already undone whatever the link's transactions held.
    std::vector<Transaction*> working;
    // Collected before close() and marked after it, because close() rolls each transaction back
    // and rollback() clears m_broken. Read-only transactions are left unmarked, since they hold no
    // work to lose.
    for (Transaction* t : m_transactions)
        if (t->m_tra && !t->m_readOnly)
            working.push_back(t);
    close();
    for (Transaction* t : working)
        t->m_broken = true;
    m_lost = true;
}

void Connection::close()
{
    // An explicit close cancels any pending reconnection.
    m_lost = false;
    if (!m_att)
        return;
    m_closing = true;
    // Resets m_closing on every exit, including a throw.
    struct Done
    {
        bool& f;
        ~Done() { f = false; }
    } done{m_closing};
    for (Transaction* t : m_transactions) {
        t->closeQueries();
        for (Query* q : t->m_queries)
            q->releaseStatement();
        try {
            t->rollback();
        } catch (const Error&) {
            // A broken link leaves nothing to roll back; the detach below still frees it.
        }
    }
    // m_att is cleared before detaching, so even a failed detach leaves the connection closed;
    // release() then frees the interface.
    IAttachment* att = m_att;
    m_att = nullptr;
    try {
        call([&](ThrowStatusWrapper& st) { att->detach(&st); });
    } catch (const Error&) {
        att->release();
    }
}

void Connection::createDatabase(const QString& name, const QString& user, const QString& password)
{
    if (!isRemote(name) && QFileInfo::exists(name))
        throw Error(QStringLiteral("O arquivo %1 já existe; nada foi alterado.").arg(name));
    // Quotes are doubled so each value stays one literal: a'b becomes 'a''b'. The new attachment
    // is detached at once.
    QString stmt = QStringLiteral("CREATE DATABASE '%1'").arg(QString(name).replace('\'', "''"));
    if (!user.isEmpty())
        stmt += QStringLiteral(" USER '%1'").arg(QString(user).replace('\'', "''"));
    if (!password.isEmpty())
        stmt += QStringLiteral(" PASSWORD '%1'").arg(QString(password).replace('\'', "''"));
    stmt += QStringLiteral(" PAGE_SIZE 8192 DEFAULT CHARACTER SET ISO8859_1");
    const QByteArray bytes = stmt.toLocal8Bit();
    call([&](ThrowStatusWrapper& st) {
        FB_BOOLEAN isCreate = false;
        IAttachment* att = detail::util()->executeCreateDatabase(&st, unsigned(bytes.size()), bytes.constData(),
                                                                 detail::kDialect, &isCreate);
        if (att)
            att->detach(&st);
    });
}

void Connection::dropDatabase()
{
    open();
    call([&](ThrowStatusWrapper& st) { m_att->dropDatabase(&st); });
    m_att = nullptr; // released with the database
}

namespace {
void cancelOperation(IAttachment* att, int option)
{
    if (!att)
        return;
    try {
        detail::call([&](ThrowStatusWrapper& st) { att->cancelOperation(&st, option); });
    } catch (const Error&) {
        // Nothing running to cancel, or the link gone: either way nothing is left to stop.
    }
}
} // namespace

void Connection::cancelRunning()
{
    cancelOperation(m_att, fb_cancel_raise);
}

void Connection::clearCancel()
{
    cancelOperation(m_att, fb_cancel_disable);
    cancelOperation(m_att, fb_cancel_enable);
}

// Lines holding only "^" end a statement. Lines starting with "--" are dropped; a "--" later in a
// line is kept. Each statement commits, so when one fails the earlier ones stay. For example,
// "create table t (a int)", "^", "insert into t values (1)" runs two statements, the second
// through the final flush.
void Connection::executeScript(const QString& script)
{
    Transaction tr(*this, QStringLiteral("script"));
    QString current;
    const auto flush = [&] {
        const QString text = current.trimmed();
        current.clear();
        if (text.isEmpty())
            return;
        Query q(tr, QStringLiteral("script"), text);
        q.execute();
        tr.commit();
    };
    for (const QString& line : script.split('\n')) {
        if (line.trimmed() == QLatin1String("^"))
            flush();
        else if (!line.trimmed().startsWith(QLatin1String("--")))
            current += line + '\n';
    }
    flush();
}

// ---------------------------------------------------------------------------

Transaction::Transaction(Connection& db, const QString& name, bool readOnly, Isolation isolation)
    : m_db(db), m_name(name), m_readOnly(readOnly), m_isolation(isolation)
{
    m_db.m_transactions.push_back(this);
}

// Leaves the connection's list first, so a later close() never touches a destroyed transaction.
Transaction::~Transaction()
{
    auto& v = m_db.m_transactions;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    closeQueries();
    try {
        rollback();
    } catch (...) {
    }
}

void Transaction::start()
{
    if (m_tra)
        return;
    // A broken transaction refuses to restart until rollback(), so work lost with the link cannot
    // be followed by a partial commit.
    if (m_broken)
        throw Error(kWorkLost);
    m_db.reconnectIfLost();
    if (!m_db.m_att)
        throw Error(kClosed);
    m_tra = call(m_db, [&](ThrowStatusWrapper& st) {
        IXpbBuilder* tpb = detail::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        struct D
        {
            IXpbBuilder* b;
            ~D() { b->dispose(); }
        } d{tpb};
        tpb->insertTag(&st, m_readOnly ? isc_tpb_read : isc_tpb_write);
        if (m_isolation == Isolation::Snapshot) {
            tpb->insertTag(&st, isc_tpb_concurrency);
        } else {
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
        }
        tpb->insertTag(&st, isc_tpb_nowait);
        return m_db.m_att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    });
    // Every start gets a new serial, which lets savepoints tell this run from earlier ones.
    ++m_serial;
}

ITransaction* Transaction::handle()
{
    start();
    return m_tra;
}

void Transaction::closeQueries()
{
    for (Query* q : m_queries)
        q->close();
}

void Transaction::commit()
{
    // A broken transaction that never restarted reports the lost work instead of counting as
    // committed.
    if (!m_tra) {
        if (m_broken)
            throw Error(kWorkLost);
        return;
    }
    closeQueries();
    // m_tra is cleared only after the commit succeeds, so a failed commit leaves the transaction
    // started for the caller to roll back.
    call(m_db, [&](ThrowStatusWrapper& st) { m_tra->commit(&st); });
    m_tra = nullptr;
}

void Transaction::rollback()
{
    m_broken = false;
    if (!m_tra)
        return;
    closeQueries();
    // Cleared before the call, so the transaction counts as ended even when the rollback fails;
    // the handle is then released and the error rethrown.
    ITransaction* t = m_tra;
    m_tra = nullptr;
    try {
        call(m_db, [&](ThrowStatusWrapper& st) { t->rollback(&st); });
    } catch (const Error&) {
        t->release();
        throw;
    }
}

// ---------------------------------------------------------------------------

namespace {

// Runs text directly on the attachment, without parameters or a prepared statement.
void executeOnTransaction(Connection& db, ITransaction* tra, const QByteArray& sql)
{
    call(db, [&](ThrowStatusWrapper& st) {
        db.attachment()->execute(&st, tra, 0, sql.constData(), detail::kDialect, nullptr, nullptr, nullptr, nullptr);
    });
}

} // namespace

Savepoint::Savepoint(Transaction& tr) : m_tr(tr)
{
    ITransaction* tra = tr.handle();
    // Taken after handle(), so it is the serial of the run this savepoint lives in.
    m_serial = tr.m_serial;
    // Names only need to differ among the savepoints open at once; a counter does it.
    static unsigned long counter = 0;
    m_name = "MVX_SP_" + QByteArray::number(++counter);
    executeOnTransaction(m_tr.m_db, tra, "SAVEPOINT " + m_name);
}

bool Savepoint::mine() const
{
    // The transaction this savepoint was set in is still the running one.
    return m_tr.m_tra && m_tr.m_serial == m_serial && m_tr.m_db.attachment();
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (...) {
        // The link or the transaction is gone: so is the work it would have undone.
    }
}

void Savepoint::release()
{
    if (m_done)
        return;
    // Marked done before executing, so a failing release is not followed by a rollback in the
    // destructor.
    m_done = true;
    if (mine())
        executeOnTransaction(m_tr.m_db, m_tr.m_tra, "RELEASE SAVEPOINT " + m_name);
}

void Savepoint::rollback()
{
    if (m_done)
        return;
    m_done = true;
    // A transaction that ended since (committed, rolled back, lost) holds nothing of ours.
    if (!mine())
        return;
    executeOnTransaction(m_tr.m_db, m_tr.m_tra, "ROLLBACK TO SAVEPOINT " + m_name);
    // The release follows because ROLLBACK TO SAVEPOINT leaves the savepoint in place.
    executeOnTransaction(m_tr.m_db, m_tr.m_tra, "RELEASE SAVEPOINT " + m_name);
}

WriteGuard::~WriteGuard()
{
    if (!m_done) {
        try {
            m_tr.rollback();
        } catch (...) {
        }
    }
}

void WriteGuard::commit()
{
    m_tr.commit();
    // Set only after the commit succeeds, so a commit that throws is still rolled back by the
    // destructor.
    m_done = true;
}

} // namespace fb
