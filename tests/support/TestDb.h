#pragma once
// Fresh databases for the test suites, built from the repository's own schema script.
// With MVX_TEST_DB_HOST set ("localhost", or host/port: "127.0.0.1/3051") they are created
// on that Firebird server, otherwise as embedded files in a temporary folder.
#include <QString>
#include <QStringList>

namespace fb {
class Connection;
}

namespace testsupport {

// Creates a new, empty Merovix database and returns its name for the connection.
QString freshDatabase(const QString& tag);

// The name of a database that does not exist yet, where freshDatabase would create it.
QString newDatabaseName(const QString& tag);

// True when the suite runs against a server rather than the embedded engine.
bool usingServer();

// A database as the repository's schema script alone builds it, before any upgrade (the
// kind an earlier program made); `name` from newDatabaseName.
void createSchemaOnly(const QString& name);

// Every row of a select through conn, read as committed, each row's columns trimmed and
// joined by "|" (null as empty).
QStringList rows(fb::Connection& conn, const QString& sql);

// The records conn has read so far, by index or not: the server's own count, which tells
// whether a statement walked an index from a bound or read rows before it.
qint64 recordsRead(fb::Connection& conn);

} // namespace testsupport
