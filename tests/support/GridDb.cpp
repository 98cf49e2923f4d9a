#include "support/GridDb.h"

#include "db/Database.h"
#include "support/TestDb.h"

#include <QFile>
#include <QHash>

namespace {

// Databases made for this run, by suite; removed when the run ends, since the 50,000-row
// one alone is tens of megabytes.
QHash<QString, QString>& databases()
{
    static QHash<QString, QString> names;
    return names;
}

class RemoveDatabases : public ::testing::Environment
{
public:
    void TearDown() override
    {
        for (const QString& name : std::as_const(databases())) {
            const qsizetype colon = name.indexOf(":/");
            QFile::remove(colon >= 0 ? name.mid(colon + 1) : name);
        }
        databases().clear();
    }
};

[[maybe_unused]] auto* const s_removeDatabases = ::testing::AddGlobalTestEnvironment(new RemoveDatabases);

} // namespace

void GridDb::SetUp()
{
    const QString suite = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_suite()->name());
    const bool fresh = !databases().contains(suite);
    if (fresh)
        databases().insert(suite, testsupport::freshDatabase("grid"));
    const auto cred = db::Credentials::fromEnvironment();
    db.setDatabaseName(databases().value(suite));
    db.setCredentials(cred.user, cred.password);
    db.open();
    if (fresh)
        seed();
}

void GridDb::exec(const QString& sql)
{
    fb::Query q(update, "exec", sql);
    q.execute();
    update.commit();
}

QString GridDb::numberedName(const QString& prefix, int i)
{
    return prefix + QString("%1").arg(i, 6, 10, QChar('0'));
}

void GridDb::insertNumbered(const QString& table, const QString& prefix, int count)
{
    // DML inside the block cannot name the loop variable without a colon, which the
    // query would take for a parameter; so the rows are numbered from their generated
    // keys afterwards.
    const QString key = "cod_" + table.chopped(1);
    fb::Query base(update, "base", QString("select gen_id(gen_%1, 0) as n from rdb$database").arg(table));
    base.open();
    const int first = base.asInt("n") + 1;
    base.close();
    exec(QString("execute block as declare i integer = 0; begin "
                 "while (i < %1) do begin insert into %2 (nome) values ('TMP'); i = i + 1; end end")
             .arg(count)
             .arg(table));
    exec(QString("update %1 set nome = '%2' || lpad(cast(%3 - %4 as integer), 6, '0') where nome = 'TMP' and %3 >= %4")
             .arg(table, prefix, key)
             .arg(first));
}
