#include "db/Database.h"

#include "platform/fb/Fb.h"

#include <QFile>

static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace db {

namespace {

QString resourceText(const QString& path)
{
    initSchemaResource();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

} // namespace

Credentials Credentials::fromEnvironment()
{
    return {qEnvironmentVariable("ISC_USER"), qEnvironmentVariable("ISC_PASSWORD")};
}

QString schemaScript()
{
    return resourceText(QStringLiteral(":/db/schema.sql"));
}

void createDatabase(const QString& name, const Credentials& credentials)
{
    fb::Connection::createDatabase(name, credentials.user, credentials.password);
    fb::Connection conn;
    conn.setDatabaseName(name);
    conn.setCredentials(credentials.user, credentials.password);
    conn.open();
    conn.executeScript(schemaScript());
    conn.close();
}

void addDemoData(fb::Connection& db)
{
    db.executeScript(resourceText(QStringLiteral(":/db/demo.sql")));
}

} // namespace db
