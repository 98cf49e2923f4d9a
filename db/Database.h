#pragma once
// Creating a Merovix database and the settings every connection takes.
#include <QString>

namespace fb { class Connection; }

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

// Creates the database NAME (a local path or "host:/path") with every table, its one
// options row and print model 0. Refuses a local file that already exists.
// Throws fb::Error with the client's text.
void createDatabase(const QString& name, const Credentials& credentials = Credentials::fromEnvironment());

// Adds a small set of demonstration records (companies, customers, products...).
void addDemoData(fb::Connection& db);

// The schema script, as kept in the repository.
QString schemaScript();

} // namespace db
