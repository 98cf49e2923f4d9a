/*
 * Names, creates and inspects throwaway Firebird databases for the tests. The name comes from
 * newDatabaseName: a unique file in a shared temporary folder, prefixed with the server host when
 * MVX_TEST_DB_HOST is set. freshDatabase builds a full database through db::createDatabase, while
 * createSchemaOnly runs only the schema script. rows and recordsRead query an already open
 * connection.
 */
#include "support/TestDb.h"

#include "db/Database.h"
#include "platform/fb/Fb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

namespace testsupport {

bool usingServer()
{
    // An empty variable counts as unset, so the embedded engine is used.
    return !qEnvironmentVariableIsEmpty("MVX_TEST_DB_HOST");
}

QString freshDatabase(const QString& tag)
{
    const QString name = newDatabaseName(tag);
    db::createDatabase(name);
    return name;
}

QString newDatabaseName(const QString& tag)
{
    // The server opens files as its own user, so the folder must be open to it.
    const QString dir = QDir::tempPath() + "/mvx-tests";
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                   | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                   | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    // The tag "grid" gives dir/grid-<12 hex digits>.fdb; with the host "localhost" the name
    // becomes localhost:dir/grid-….fdb.
    const QString path = dir + "/" + tag + "-" + QUuid::createUuid().toString(QUuid::Id128).left(12) + ".fdb";
    return usingServer() ? qEnvironmentVariable("MVX_TEST_DB_HOST") + ":" + path : path;
}

void createSchemaOnly(const QString& name)
{
    const auto cred = db::Credentials::fromEnvironment();
    // The database is created empty first, and then the connection is opened to run the schema
    // script.
    fb::Connection::createDatabase(name, cred.user, cred.password);
    fb::Connection conn;
    db::open(conn, name);
    conn.executeScript(db::schemaScript());
    conn.close();
}

QStringList rows(fb::Connection& conn, const QString& sql)
{
    fb::Transaction tr(conn, "linhas", true);
    fb::Query q(tr, "linhas", sql);
    q.open();
    QStringList out;
    for (bool ok = q.first(); ok; ok = q.next()) {
        QStringList campos;
        for (int i = 0; i < q.fieldCount(); ++i)
            campos << q.value(i).toString().trimmed();
        out << campos.join('|');
    }
    return out;
}

qint64 recordsRead(fb::Connection& conn)
{
    // Each call uses a new transaction, committed at the end, so each call sees a fresh monitoring
    // snapshot.
    fb::Transaction mon{conn, "Mon"};
    fb::Query q(mon, "mon",
                "select r.mon$record_seq_reads + r.mon$record_idx_reads from mon$attachments a"
                " join mon$record_stats r on r.mon$stat_id = a.mon$stat_id"
                " where a.mon$attachment_id = current_connection");
    q.open();
    // The value is the sum of the sequential and indexed record reads.
    const qint64 n = q.value(0).toLongLong();
    q.close();
    mon.commit();
    return n;
}

} // namespace testsupport
