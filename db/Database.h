#pragma once
// Creating a Merovix database and the settings every connection takes.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace fb {
class Connection;
}

namespace db {

// User name and password of the database connection: a setting, never in the program's
// text. They come from Firebird's own ISC_USER / ISC_PASSWORD; an embedded database
// needs neither.
struct Credentials
{
    QString user;
    QString password;
    static Credentials fromEnvironment();
};

// Points conn at the database NAME with the credentials and opens it.
// Throws fb::Error with the client's text.
void open(fb::Connection& conn, const QString& name, const Credentials& credentials = Credentials::fromEnvironment());

// The same rule the database client follows: a colon after the first character names a
// server ("host:/path", "inet://host/path"); "C:\..." and plain paths are local files.
bool isServerName(const QString& name);

// Creates the database NAME (a local path or "host:/path") with every table, its one
// options row and print model 0, then runs fill on it (demonstration data, say). A local
// database is built under a scratch name beside NAME and renamed to NAME only once it is
// complete, so a failure (a full disk) or a killed run never leaves a half-built database
// under NAME. A server's files cannot be renamed from here: there a database whose build
// fails is dropped again. Refuses a name that already exists.
// Throws fb::Error with the client's text.
void createDatabase(const QString& name, const Credentials& credentials = Credentials::fromEnvironment(),
                    const std::function<void(fb::Connection&)>& fill = {});

// Adds a small set of demonstration records (companies, customers, products...).
void addDemoData(fb::Connection& db);

// The schema script, as kept in the repository.
QString schemaScript();

// A text file the program carries (":/db/..."), read as it is stored; empty when absent.
QByteArray recurso(const QString& path);

// The tables the schema script creates, in its order.
QStringList schemaTables();

// Why the local database file PATH is not one of the system's, empty when it is: opened
// by the embedded engine, it must hold every table of the schema and give up every row of
// them (a file cut short fails there). The engine's text, or the tables missing.
QString checkSystemTables(const QString& path);

} // namespace db
