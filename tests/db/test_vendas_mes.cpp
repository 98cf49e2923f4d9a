// The quantities sold per product and month summed ahead (VENDAS_PRODUTOS_MES) against the
// items themselves: after any sequence of the writes the invoices make (items put in,
// changed, moved to another invoice, taken out; invoices renumbered, redated, given
// another nature, deleted before or after their items; a product replaced by another),
// whether their work commits or rolls back, the sums per product, month and nature are
// those of the items whose invoice exists; and generated data is summed the same way.
#include "db/Database.h"
#include "db/GeraDados.h"
#include "db/Upgrade.h"
#include "platform/fb/Fb.h"
#include "support/TestDb.h"

#include <QDate>
#include <QMap>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using Somas = QMap<QString, QPair<double, int>>; // "product/year/month/nature" -> quantity, items

Somas le(fb::Transaction& tr, const QString& sql)
{
    Somas out;
    fb::Query q(tr, "somas", sql);
    for (q.open(); !q.eof(); q.next()) {
        if (q.value(5).toInt() == 0 && qAbs(q.value(4).toDouble()) < 1e-9)
            continue; // everything taken away again
        out.insert(QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                       .join('/'),
                   {q.value(4).toDouble(), q.value(5).toInt()});
    }
    return out;
}

void confere(fb::Transaction& tr, const char* quando)
{
    const Somas resumo = le(tr, "select cod_produto, ano, mes, cod_natureza, sum(quantidade), sum(itens)"
                                " from vendas_produtos_mes group by 1, 2, 3, 4");
    const Somas itens = le(tr, "select i.cod_produto, extract(year from n.data_emissao), extract(month from n.data_emissao),"
                               " n.cod_natureza, sum(coalesce(i.quantidade, 0)), count(*)"
                               " from itens i join notas n on n.cod_nota = i.cod_nota group by 1, 2, 3, 4");
    ASSERT_EQ(resumo.keys(), itens.keys()) << quando;
    for (auto it = itens.cbegin(); it != itens.cend(); ++it) {
        EXPECT_NEAR(resumo.value(it.key()).first, it->first, 1e-6) << quando << ' ' << it.key().toStdString();
        EXPECT_EQ(resumo.value(it.key()).second, it->second) << quando << ' ' << it.key().toStdString();
    }
}

class VendasMesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto cred = db::Credentials::fromEnvironment();
        db.setDatabaseName(testsupport::freshDatabase("vendasmes"));
        db.setCredentials(cred.user, cred.password);
        db.open();
        ASSERT_TRUE(db::temVendasMes(db));
    }
    void TearDown() override
    {
        if (db.isOpen())
            db.dropDatabase();
    }
    fb::Connection db;
};

} // namespace

TEST_F(VendasMesTest, TheSumsFollowTheItemsThroughAnySequenceOfWrites)
{
    fb::Transaction tr(db, "Trans_Notas");
    const auto executa = [&](const QString& sql, const QVariantList& valores = {}) {
        fb::Query q(tr, "op", sql);
        for (int i = 0; i < valores.size(); ++i)
            q.setParam(QStringLiteral("p%1").arg(i), valores[i]);
        return q.execute();
    };
    const auto chaves = [&](const QString& sql) {
        QList<int> out;
        fb::Query q(tr, "chaves", sql);
        for (q.open(); !q.eof(); q.next())
            out << q.value(0).toInt();
        return out;
    };
    executa("insert into naturezas (cfop, natureza, venda) values (5101, 'VENDA', 'S')");
    executa("insert into naturezas (cfop, natureza, venda) values (5910, 'REMESSA', 'N')");
    for (int i = 0; i < 4; ++i)
        executa("insert into produtos (codigo, nome) values (:p0, 'P')", {QString("P%1").arg(i)});
    tr.commit();
    const QList<int> naturezas = chaves("select cod_natureza from naturezas");
    const QList<int> produtos = chaves("select cod_produto from produtos");

    QRandomGenerator rnd(29);
    const auto um = [&](const QList<int>& l) { return l.isEmpty() ? -1 : l[rnd.bounded(int(l.size()))]; };
    const auto dia = [&] { return QDate(2025, 11, 1).addDays(rnd.bounded(120)); }; // across a year's end
    const auto quantidade = [&]() -> QVariant {
        return rnd.bounded(10) == 0 ? QVariant() : QVariant(rnd.bounded(1000) / 8.0);
    };
    for (int passo = 0; passo < 400; ++passo) {
        const QList<int> notas = chaves("select cod_nota from notas");
        const QList<int> itens = chaves("select cod_item from itens");
        switch (rnd.bounded(11)) {
        case 0:
        case 1: // an invoice, with items or not yet
            executa("insert into notas (cod_natureza, data_emissao) values (:p0, :p1)", {um(naturezas), dia()});
            break;
        case 2:
        case 3:
        case 4: // an item, sometimes of an invoice not written yet
            executa("insert into itens (cod_nota, cod_produto, quantidade) values (:p0, :p1, :p2)",
                    {rnd.bounded(8) == 0 ? 1000 + rnd.bounded(5) : um(notas), um(produtos), quantidade()});
            break;
        case 5: // an item altered: its product, its quantity, or both
            executa("update itens set cod_produto = :p0, quantidade = :p1 where cod_item = :p2",
                    {rnd.bounded(2) ? um(produtos) : QVariant(chaves(QString("select cod_produto from itens where cod_item = %1").arg(um(itens))).value(0)),
                     quantidade(), um(itens)});
            break;
        case 6: // an item taken out, or every item of an invoice
            if (rnd.bounded(2))
                executa("delete from itens where cod_item = :p0", {um(itens)});
            else
                executa("delete from itens where cod_nota = :p0", {um(notas)});
            break;
        case 7: // an invoice redated, or given another nature
            if (rnd.bounded(2))
                executa("update notas set data_emissao = :p0 where cod_nota = :p1", {dia(), um(notas)});
            else
                executa("update notas set cod_natureza = :p0 where cod_nota = :p1", {um(naturezas), um(notas)});
            break;
        case 8: { // an invoice renumbered: the new one first, its items moved, the old one gone
            const int velha = um(notas);
            if (velha < 0)
                break;
            executa("insert into notas (cod_nota, cod_natureza, data_emissao) select gen_id(gen_notas, 1) + 100000,"
                    " cod_natureza, data_emissao from notas where cod_nota = :p0", {velha});
            const int nova = chaves("select max(cod_nota) from notas").value(0);
            executa("update itens set cod_nota = :p0 where cod_nota = :p1", {nova, velha});
            executa("delete from notas where cod_nota = :p0", {velha});
            break;
        }
        case 9: // an invoice deleted, its items before or after it
            if (rnd.bounded(2)) {
                const int n = um(notas);
                executa("delete from notas where cod_nota = :p0", {n});
                executa("delete from itens where cod_nota = :p0", {n});
            } else {
                const int n = um(notas);
                executa("delete from itens where cod_nota = :p0", {n});
                executa("delete from notas where cod_nota = :p0", {n});
            }
            break;
        case 10: // a product replaced by another in every item
            executa("update itens set cod_produto = :p0 where cod_produto = :p1", {um(produtos), um(produtos)});
            break;
        }
        // A unit of work commits whole or rolls back whole, its sums with it.
        if (rnd.bounded(5) == 0)
            tr.rollback();
        else
            tr.commit();
        if (passo % 50 == 49)
            confere(tr, QString("after step %1").arg(passo).toUtf8().constData());
    }
    confere(tr, "at the end");
    EXPECT_GT(chaves("select count(*) from itens").value(0), 10) << "a sequence that left items to sum";
}

TEST_F(VendasMesTest, GeneratedDataIsSummedAsItsItems)
{
    db::gera_dados(db, db::Escala::S, 3);
    fb::Transaction tr(db, "Transaction", true);
    confere(tr, "after generating");
    fb::Query ativos(tr, "ativos",
                     "select count(*) from rdb$triggers where rdb$trigger_name in"
                     " ('AIUD_ITENS_VENDAS_MES', 'AIUD_NOTAS_VENDAS_MES') and rdb$trigger_inactive = 0");
    ativos.open();
    EXPECT_EQ(ativos.value(0).toInt(), 2) << "the sums are kept again once the data is in";
}

// The upgrade that folds the sums (one row per product, month and nature, summed again
// from the items) while another clerk writes: that clerk's item, committed between the
// fold's taking the rows away and its summing the items, is counted once, whether the
// fold's snapshot saw it or not.
TEST_F(VendasMesTest, TheFoldOfTheSumsCountsAnItemWrittenMeanwhileOnce)
{
    fb::Transaction tr(db, "Trans_Notas");
    const auto executa = [](fb::Transaction& t, const QString& sql) {
        fb::Query q(t, "op", sql);
        return q.execute();
    };
    const auto conta = [&](const QString& sql) {
        fb::Query q(tr, "conta", sql);
        q.open();
        return q.value(0).toInt();
    };
    executa(tr, "insert into naturezas (cod_natureza, cfop, natureza, venda) values (1, 5101, 'VENDA', 'S')");
    executa(tr, "insert into produtos (cod_produto, codigo, nome) values (1, 'P1', 'P')");
    executa(tr, "insert into notas (cod_nota, cod_natureza, data_emissao) values (1, 1, '2026-03-10')");
    executa(tr, "insert into itens (cod_item, cod_nota, cod_produto, quantidade) values (1, 1, 1, 2)");
    tr.commit();
    // Every change leaves rows of its own: three quantities, two rows each after the first.
    executa(tr, "update itens set quantidade = 5 where cod_item = 1");
    tr.commit();
    executa(tr, "update itens set quantidade = 7 where cod_item = 1");
    tr.commit();
    ASSERT_EQ(conta("select count(*) from vendas_produtos_mes"), 5);

    const db::Script script = db::leScript(db::scriptVersao(4));
    ASSERT_EQ(script.dados.size(), 2) << "the rows taken away, then the items summed";
    fb::Connection outro;
    db::open(outro, db.databaseName());
    fb::Transaction deOutro(outro, "Trans_Notas");
    executa(deOutro, "insert into itens (cod_item, cod_nota, cod_produto, quantidade) values (2, 1, 1, 3)");

    fb::Transaction dobra(db, "dados", false, fb::Isolation::Snapshot);
    executa(dobra, script.dados[0]);
    deOutro.commit(); // between the two statements of the fold
    executa(dobra, script.dados[1]);
    dobra.commit();

    confere(tr, "after the fold");
    // The fold's one row, and the row the other clerk's item added.
    EXPECT_EQ(conta("select count(*) from vendas_produtos_mes"), 2);
    EXPECT_EQ(conta("select sum(quantidade) from vendas_produtos_mes"), 10);
}
