/*
 * Builds and checks the program's databases. The schema and demonstration scripts are compiled in
 * as Qt resources, and the schema script is scanned for the tables it creates. createDatabase
 * handles local files and servers differently. A local database is built in a scratch file, filled
 * through fillNew and renamed by publish. A server database is created in place and dropped again
 * if filling it fails. checkSystemTables opens a local file with the embedded engine, compares its
 * user tables with the schema's list and reads every row through one counting statement.
 */
#include "db/Database.h"

#include "core/Scratch.h"
#include "db/Upgrade.h"
#include "platform/fb/Fb.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Kept outside namespace db, because Q_INIT_RESOURCE cannot be used inside a named namespace.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace db {

namespace {

QString resourceText(const QString& path)
{
    // Each byte becomes one character of the text, so the scripts are read byte for byte as
    // Latin-1.
    return QString::fromLatin1(recurso(path));
}

} // namespace

QByteArray recurso(const QString& path)
{
    // Registering the compiled-in resources before every read lets recurso work whenever it is
    // first called. A file that cannot be opened gives an empty array, the same as an empty file.
    initSchemaResource();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

Credentials Credentials::fromEnvironment()
{
    return {qEnvironmentVariable("ISC_USER"), qEnvironmentVariable("ISC_PASSWORD")};
}

QString schemaScript()
{
    return resourceText(QStringLiteral(":/db/schema.sql"));
}

QStringList schemaTables()
{
    // The multiline option makes ^ match at the start of each line, so every CREATE TABLE that
    // begins a line counts. For example, "  create table clientes (" gives CLIENTES. Upper case
    // matches how the engine keeps unquoted names.
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::MultilineOption);
    QStringList tables;
    for (auto it = create.globalMatch(schemaScript()); it.hasNext();)
        tables << it.next().captured(1).toUpper();
    return tables;
}

QString checkSystemTables(const QString& path)
{
    try {
        fb::Connection conn;
        // The file's structure is checked, not who may read it.
        open(conn, path, Credentials{QStringLiteral("SYSDBA"), {}});
        fb::Transaction tr(conn, QStringLiteral("confere"), true);
        QStringList missing = schemaTables();
        // tables keeps the full list for the counting statement, while missing loses each table
        // the file holds.
        const QStringList tables = missing;
        {
            fb::Query q(tr, QStringLiteral("tabelas"),
                        QStringLiteral("select trim(rdb$relation_name) as nome from rdb$relations "
                                       "where coalesce(rdb$system_flag, 0) = 0"));
            q.open();
            // Names are trimmed in the statement because the system table pads them with blanks.
            // Untrimmed, no name would match and every table would look missing.
            for (bool row = q.first(); row; row = q.next())
                missing.removeAll(q.asString(QStringLiteral("NOME")));
        }
        if (!missing.isEmpty())
            return QStringLiteral("Tabelas ausentes: %1.").arg(missing.join(QStringLiteral(", ")));
        // Counting reads every data page of every table, in one statement.
        QStringList counts;
        // With tables A and B this gives "select (select count(*) from A), (select count(*) from
        // B) from rdb$database". Fetching its one row is what makes the engine do every count.
        for (const QString& table : tables)
            counts << QStringLiteral("(select count(*) from %1)").arg(table);
        fb::Query rows(tr, QStringLiteral("linhas"),
                       QStringLiteral("select %1 from rdb$database").arg(counts.join(QStringLiteral(", "))));
        rows.open();
        rows.first();
        rows.close();
        // Nothing was written, so the transaction is rolled back and the file detached before the
        // empty answer.
        tr.rollback();
        conn.close();
        return {};
    } catch (const fb::Error& e) {
        // Any engine failure, from opening the file to counting, becomes the returned text instead
        // of leaving as an exception.
        return e.text();
    }
}

void open(fb::Connection& conn, const QString& name, const Credentials& credentials)
{
    conn.setDatabaseName(name);
    conn.setCredentials(credentials.user, credentials.password);
    conn.open();
}

bool isServerName(const QString& name)
{
    // A colon at index 2 or later means a server: "host:/db" has it at 4. "C:\db" has it at 1 and
    // a plain path has none (-1), so both are local.
    return name.indexOf(QLatin1Char(':')) > 1;
}

namespace {

// Gives a database just created everything it holds. The connection is closed (the
// database detached) on every way out.
void fillNew(const QString& name, const Credentials& credentials, const std::function<void(fb::Connection&)>& fill)
{
    fb::Connection conn;
    open(conn, name, credentials);
    conn.executeScript(schemaScript());
    atualiza(conn);
    if (fill)
        fill(conn);
    conn.close();
}

fb::Error alreadyExists(const QString& name)
{
    return fb::Error(QStringLiteral("O arquivo %1 já existe; nada foi alterado.").arg(name));
}

// Gives the finished database its name, unless something took that name meanwhile.
void publish(const QString& scratch, const QString& path)
{
    const QByteArray from = QFile::encodeName(scratch), to = QFile::encodeName(path);
    int err = 0;
    // With RENAME_NOREPLACE the rename fails with EEXIST rather than replace a file that appeared
    // under path since the check in createDatabase.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        err = errno;
        if (err == EINVAL) { // a file system without the no-replace rename
            struct stat st;
            // Without the flag, any entry lstat finds under path, even a dangling symlink, counts
            // as existing. std::rename runs only when nothing is there.
            if (::lstat(to.constData(), &st) == 0)
                err = EEXIST;
            else
                err = std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
        }
    }
    if (err == 0)
        return;
    // The scratch database is removed before either throw, so a failed rename leaves no stray
    // copy.
    QFile::remove(scratch);
    if (err == EEXIST)
        throw alreadyExists(path);
    throw fb::Error(QStringLiteral("Não foi possível dar ao banco de dados o nome %1: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(err))));
}

} // namespace

void createDatabase(const QString& name, const Credentials& credentials,
                    const std::function<void(fb::Connection&)>& fill)
{
    if (isServerName(name)) {
        // The database exists on the server from here on, so only failures after this point drop
        // it.
        fb::Connection::createDatabase(name, credentials.user, credentials.password);
        try {
            fillNew(name, credentials, fill);
        } catch (...) {
            // Only the database this call created is dropped; if that fails too, the
            // build's own error is still the one to tell.
            try {
                fb::Connection conn;
                open(conn, name, credentials);
                conn.dropDatabase();
            } catch (const fb::Error&) {
            }
            // Rethrows the build's own exception, whatever the drop did.
            throw;
        }
        return;
    }
    const QFileInfo target(name);
    const QString path = target.absoluteFilePath();
    // isSymLink catches a link whose target is missing, which exists() reports as absent.
    if (target.exists() || target.isSymLink())
        throw alreadyExists(name);
    // A database cannot be renamed while attached: it is built, detached, then renamed.
    const QString scratch = target.absolutePath() + QLatin1Char('/') + core::scratchPrefix() + QStringLiteral("new-")
                            + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".fdb");
    // The scratch file sits in NAME's own directory, so the final rename never leaves that
    // directory. Its name carries 12 hex digits of a fresh UUID.
    try {
        fb::Connection::createDatabase(scratch, credentials.user, credentials.password);
        fillNew(scratch, credentials, fill);
    } catch (...) {
        // Any failure while creating or filling removes the scratch file and passes the exception
        // on unchanged.
        QFile::remove(scratch);
        throw;
    }
    // Runs only once fillNew has closed the connection, so the file is detached when renamed.
    publish(scratch, path);
}

void addDemoData(fb::Connection& db)
{
    db.executeScript(resourceText(QStringLiteral(":/db/demo.sql")));
}

} // namespace db
