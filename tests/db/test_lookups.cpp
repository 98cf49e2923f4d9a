// The lookup lists the data modules register: reopened all together or by table, in the
// order registered, each left on the row its callers expect, and whoever keeps a copy of
// a list told once the lists are open.
#include "db/Dm_Conexao.h"
#include "support/TestDb.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class Lookups : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString name = testsupport::freshDatabase("lookups");
        s_cx = new TDmConexao([name] { return name; });
        for (int i = 1; i <= 10; ++i)
            exec(QStringLiteral("insert into especies (nome) values ('ESPECIE %1')").arg(i, 2, 10, QChar('0')));
        exec("insert into obs (nome) values ('UMA')");
    }
    static void TearDownTestSuite()
    {
        delete s_cx;
        s_cx = nullptr;
    }
    static void exec(const QString& sql)
    {
        fb::Query q(s_cx->Trans_Update, "exec", sql);
        q.execute();
        s_cx->Trans_Update.commit();
    }

    // Two lists of species (the second under the table's name in capitals) and one of
    // observations, with a listener on each table and one on every reopening; each
    // notes what it saw.
    void SetUp() override
    {
        for (fb::Query* q : {&especies, &obs, &especies2})
            QObject::connect(q, &fb::Query::opened, [this, q] { abertas << q->name(); });
        lookups.registra("especies", especies, false);
        lookups.registra("obs", obs, true);
        lookups.registra("ESPECIES", especies2, true);
        lookups.aoReabrir({}, [this] { avisos << QStringLiteral("todas %1").arg(especies.recNo()); });
        lookups.aoReabrir("Especies", [this] { avisos << QStringLiteral("especies %1").arg(especies.recNo()); });
        lookups.aoReabrir("obs", [this] { avisos << QStringLiteral("obs %1").arg(obs.recNo()); });
    }

    static TDmConexao* s_cx;
    fb::Query especies{s_cx->Transaction, "especies", "select * from especies order by nome"};
    fb::Query obs{s_cx->Transaction, "obs", "select * from obs order by nome"};
    fb::Query especies2{s_cx->Transaction, "especies2", "select * from especies order by nome desc"};
    db::Lookups lookups;
    QStringList abertas, avisos;
};

TDmConexao* Lookups::s_cx = nullptr;

TEST_F(Lookups, EveryListOpensInOrderThenEveryListenerIsTold)
{
    lookups.reabre();
    EXPECT_EQ(abertas, QStringList({"especies", "obs", "especies2"}));
    EXPECT_EQ(especies.recNo(), 8) << "read ahead and left on the eighth row";
    EXPECT_EQ(especies2.recNo(), 1) << "back to the first row";
    EXPECT_EQ(especies2.asString("NOME"), "ESPECIE 10");
    EXPECT_EQ(obs.recNo(), 1);
    EXPECT_EQ(avisos, QStringList({"todas 8", "especies 8", "obs 1"})) << "told once the lists are open";

    // Again: each list is read anew, not left as it was.
    especies.last();
    abertas.clear();
    lookups.reabre();
    EXPECT_EQ(abertas, QStringList({"especies", "obs", "especies2"}));
    EXPECT_EQ(especies.recNo(), 8);
}

TEST_F(Lookups, OneTableReopensOnlyItsListsAndTellsOnlyItsListeners)
{
    lookups.reabre("ESPECIES");
    EXPECT_EQ(abertas, QStringList({"especies", "especies2"}));
    EXPECT_FALSE(obs.isOpen());
    EXPECT_EQ(avisos, QStringList({"especies 8"}));

    abertas.clear();
    avisos.clear();
    lookups.reabre("obs");
    EXPECT_EQ(abertas, QStringList({"obs"}));
    EXPECT_EQ(avisos, QStringList({"obs 1"}));

    // A table nobody registered: nothing happens.
    abertas.clear();
    avisos.clear();
    lookups.reabre("clientes");
    EXPECT_TRUE(abertas.isEmpty());
    EXPECT_TRUE(avisos.isEmpty());
}

TEST_F(Lookups, AListWhoseModuleIsGoneDropsOut)
{
    auto outra = std::make_unique<fb::Query>(s_cx->Transaction, "outra", "select * from obs");
    lookups.registra("obs", *outra, false);
    EXPECT_EQ(lookups.listas(), QList<fb::Query*>({&especies, &obs, &especies2, outra.get()}));
    outra.reset();
    EXPECT_EQ(lookups.listas(), QList<fb::Query*>({&especies, &obs, &especies2}));
    lookups.reabre();
    lookups.reabre("obs");
    EXPECT_EQ(abertas, QStringList({"especies", "obs", "especies2", "obs"}));
}
