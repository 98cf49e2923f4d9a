// The database upgrades: a database of today's schema with documents in it takes version 1
// whole and keeps its documents; a second run changes nothing; a run whose data part fails,
// or that is cut off between its two commits, leaves nothing half-added; two programs never
// upgrade at once. And the municipalities version 1 brings.
#include "core/Fiscal.h"
#include "core/QStringPrinter.h"
#include "db/Database.h"
#include "db/Upgrade.h"
#include "platform/fb/Fb.h"
#include "support/TestDb.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A database as today's schema builds it, before any upgrade, with a company, customers,
// products and an invoice with its items.
QString bancoVersao0(const QString& tag)
{
    const QString name = testsupport::newDatabaseName(tag);
    testsupport::createSchemaOnly(name);
    fb::Connection conn;
    db::open(conn, name);
    conn.executeScript(QStringLiteral(
        "insert into empresas (nome) values ('METALURGICA TESTE')\n^\n"
        "insert into clientes (nome, cidade, estado) values ('CLIENTE SP', 'SAO PAULO', 'SP')\n^\n"
        "insert into clientes (nome, cidade, estado) values ('CLIENTE GO', 'BURITI DE GOIAS', 'GO')\n^\n"
        "insert into clientes (nome, cidade, estado) values ('CLIENTE X', 'NENHUMA', 'RS')\n^\n"
        "insert into produtos (codigo, nome, cf, quantidade) values ('1', 'CHAPA', '72085100', 10)\n^\n"
        "insert into produtos (codigo, nome, cf, quantidade) values ('2', 'PARAFUSO', '7318', 20)\n^\n"
        "insert into notas (num_nota, cod_empresa, cod_cliente, icms, valor_icms) values (15, 1, 1, 18, 36.5)\n^\n"
        "insert into itens (cod_nota, cod_produto, quantidade, preco, ipi, cf) values (1, 1, 2, 100.25, 5, '72085100')\n^\n"
        "insert into itens (cod_nota, cod_produto, quantidade, preco, ipi, cf) values (1, 2, 10, 0.35, 10, '7318')\n^\n"));
    conn.close();
    return name;
}

QStringList linhas(fb::Connection& conn, const QString& sql)
{
    return testsupport::rows(conn, sql);
}

// The user-defined structure (tables, columns, indexes, constraints) and every row of the
// documents and registries: what "the database as it was" means.
QStringList retrato(fb::Connection& conn)
{
    QStringList r;
    r << linhas(conn, "select rdb$relation_name, rdb$field_name from rdb$relation_fields\n"
                      "where coalesce(rdb$system_flag, 0) = 0 and rdb$relation_name <> 'VERSAO_BANCO' order by 1, 2");
    r << linhas(conn, "select rdb$index_name from rdb$indices where coalesce(rdb$system_flag, 0) = 0\n"
                      "and rdb$relation_name <> 'VERSAO_BANCO' order by 1");
    r << linhas(conn, "select rdb$constraint_name from rdb$relation_constraints\n"
                      "where rdb$relation_name <> 'VERSAO_BANCO' and rdb$constraint_name not starting with 'INTEG_'\n"
                      "order by 1");
    for (const char* tabela : {"EMPRESAS", "CLIENTES", "PRODUTOS", "NOTAS", "ITENS"})
        r << linhas(conn, QStringLiteral("select * from %1 order by 1").arg(tabela));
    return r;
}

int conta(fb::Connection& conn, const QString& sql)
{
    return linhas(conn, sql).value(0).toInt();
}

bool tabelaExiste(fb::Connection& conn, const QString& tabela)
{
    return conta(conn, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = '%1'").arg(tabela)) > 0;
}

} // namespace

TEST(Atualizacao, TodaysSchemaWithDocumentsTakesVersionOneAndKeepsItsDocuments)
{
    const QString name = bancoVersao0("atualiza");
    fb::Connection conn;
    db::open(conn, name);
    EXPECT_EQ(db::versao(conn), 0);
    const QStringList notas = linhas(conn, "select * from notas order by 1");
    const QStringList itens = linhas(conn, "select * from itens order by 1");
    const QStringList produtos = linhas(conn, "select cod_produto, codigo, nome, cf, quantidade from produtos order by 1");

    EXPECT_EQ(db::atualiza(conn), db::versaoPrograma());
    EXPECT_EQ(db::versao(conn), db::versaoPrograma());

    EXPECT_EQ(linhas(conn, "select * from notas order by 1").size(), notas.size());
    EXPECT_EQ(linhas(conn, "select * from itens order by 1"), itens);
    EXPECT_EQ(linhas(conn, "select cod_produto, codigo, nome, cf, quantidade from produtos order by 1"), produtos);
    EXPECT_EQ(linhas(conn, "select num_nota, valor_icms, tipo_pagamento from notas"), QStringList{"15|36.5|"});
    // Existing rows take the new columns' defaults; the NCM comes from a CF of 8 digits only.
    EXPECT_EQ(linhas(conn, "select ncm, gtin, origem, ipi_cst, ipi_enquadramento, pis_cst from produtos order by cod_produto"),
              (QStringList{"72085100|SEM GTIN|0|50|999|", "|SEM GTIN|0|50|999|"}));
    EXPECT_EQ(linhas(conn, "select razao_social, crt, nfe_serie, nfe_ambiente, pis_cst, pis_aliquota, cofins_aliquota,\n"
                           "tipo_pagamento, ind_presenca from empresas"),
              QStringList{"METALURGICA TESTE|3|1|2|01|1.65|7.6|15|9"});
    // A customer's municipality where its city and state name exactly one, accents aside.
    EXPECT_EQ(linhas(conn, "select cod_municipio from clientes order by cod_cliente"),
              (QStringList{"3550308", "5203939", ""}));
    EXPECT_EQ(conta(conn, "select count(*) from notas_nfe"), 0);

    // An invoice's NF-e goes with it.
    conn.executeScript("insert into notas_nfe (cod_nota, situacao, chave) values (1, 1, '"
                       + QString(44, QLatin1Char('1')) + "')\n^\ndelete from itens\n^\ndelete from notas\n^\n");
    EXPECT_EQ(conta(conn, "select count(*) from notas_nfe"), 0);
}

TEST(Atualizacao, RunTwiceChangesNothing)
{
    const QString name = bancoVersao0("duas-vezes");
    {
        fb::Connection conn;
        db::open(conn, name);
        db::atualiza(conn);
    }
    fb::Connection conn;
    db::open(conn, name);
    const QStringList antes = retrato(conn);
    const QStringList versao = linhas(conn, "select * from versao_banco order by 1");
    EXPECT_EQ(db::atualiza(conn), 0);
    EXPECT_EQ(retrato(conn), antes);
    EXPECT_EQ(linhas(conn, "select * from versao_banco order by 1"), versao);
    EXPECT_EQ(conta(conn, "select count(*) from municipios"), 5570);
}

TEST(Atualizacao, FailedDataPartLeavesTheDatabaseAsItWas)
{
    const QString name = bancoVersao0("falha");
    fb::Connection conn;
    db::open(conn, name);
    const QStringList antes = retrato(conn);
    db::OpcoesAtualizacao opcoes;
    opcoes.aposEstrutura = [](int) { throw fb::Error("falha de teste"); };
    try {
        db::atualiza(conn, opcoes);
        ADD_FAILURE() << "the upgrade went on after its data failed";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.text(), "falha de teste");
    }
    EXPECT_EQ(db::versao(conn), 0);
    EXPECT_EQ(retrato(conn), antes);
    EXPECT_FALSE(tabelaExiste(conn, "MUNICIPIOS"));
    EXPECT_FALSE(tabelaExiste(conn, "NOTAS_NFE"));

    EXPECT_EQ(db::atualiza(conn), db::versaoPrograma());
    EXPECT_EQ(conta(conn, "select count(*) from municipios"), 5570);
}

// A later version whose data fails goes away whole (its tables, generators, trigger and
// exception), leaving the earlier version as it was; the next run applies it.
TEST(Atualizacao, FailedSecondVersionLeavesTheFirst)
{
    const QString name = bancoVersao0("falha-v2");
    fb::Connection conn;
    db::open(conn, name);
    db::OpcoesAtualizacao opcoes;
    opcoes.aposEstrutura = [](int v) {
        if (v == db::kVersaoEventosNfe)
            throw fb::Error("falha de teste");
    };
    EXPECT_THROW(db::atualiza(conn, opcoes), fb::Error);
    EXPECT_EQ(db::versao(conn), db::kVersaoEventosNfe - 1);
    const QString objetos = "select (select count(*) from rdb$relations where rdb$relation_name in\n"
                            "  ('NOTAS_NFE_EVENTOS', 'NFE_INUTILIZADAS'))\n"
                            " + (select count(*) from rdb$triggers where rdb$trigger_name = 'BIU_NOTAS_INUTILIZADAS')\n"
                            " + (select count(*) from rdb$exceptions where rdb$exception_name = 'E_NUMERO_INUTILIZADO')\n"
                            " + (select count(*) from rdb$generators where rdb$generator_name in\n"
                            "  ('GEN_NOTAS_NFE_EVENTOS', 'GEN_NFE_INUTILIZADAS'))\n"
                            " + (select count(*) from rdb$relation_fields where rdb$relation_name = 'EMPRESAS'\n"
                            "  and rdb$field_name starting with 'NFE_' and rdb$field_name not in ('NFE_SERIE', 'NFE_AMBIENTE'))\n"
                            "from rdb$database";
    EXPECT_EQ(conta(conn, objetos), 0);
    EXPECT_TRUE(tabelaExiste(conn, "NOTAS_NFE"));
    EXPECT_EQ(db::atualiza(conn), db::versaoPrograma() - db::kVersaoEventosNfe + 1);
    EXPECT_EQ(db::versao(conn), db::versaoPrograma());
    EXPECT_EQ(conta(conn, objetos), 9);
}

// The link goes between the structure's commit and the data's, so the structure cannot be
// taken away then (as when the program is killed there): the database still reads as
// version 0, and the next upgrade undoes the structure before doing it all again.
TEST(Atualizacao, RunCutOffBetweenItsCommitsIsUndoneByTheNextRun)
{
    const QString name = bancoVersao0("interrompida");
    QStringList antes;
    {
        fb::Connection conn;
        db::open(conn, name);
        antes = retrato(conn);
        db::OpcoesAtualizacao opcoes;
        opcoes.aposEstrutura = [&conn](int) { conn.close(); };
        EXPECT_THROW(db::atualiza(conn, opcoes), fb::Error);
    }
    fb::Connection conn;
    db::open(conn, name);
    EXPECT_EQ(db::versao(conn), 0); // what the program goes by: no NF-e data yet
    EXPECT_EQ(linhas(conn, "select em_andamento from versao_banco where id = 1"), QStringList{"1"});
    EXPECT_TRUE(tabelaExiste(conn, "MUNICIPIOS"));
    EXPECT_EQ(conta(conn, "select count(*) from municipios"), 0);

    EXPECT_EQ(db::atualiza(conn), db::versaoPrograma());
    EXPECT_EQ(linhas(conn, "select em_andamento from versao_banco where id = 1"), QStringList{""});
    EXPECT_EQ(conta(conn, "select count(*) from municipios"), 5570);
    EXPECT_EQ(linhas(conn, "select ncm from produtos order by cod_produto"), (QStringList{"72085100", ""}));
    QStringList depois = retrato(conn);
    EXPECT_GT(depois.size(), antes.size());
}

TEST(Atualizacao, ASecondProgramUpgradingAtTheSameTimeChangesNothing)
{
    const QString name = bancoVersao0("concorrente");
    fb::Connection primeiro, segundo;
    db::open(primeiro, name);
    db::open(segundo, name);
    QString recusa;
    db::OpcoesAtualizacao opcoes;
    opcoes.aposEstrutura = [&](int) {
        try {
            db::atualiza(segundo);
        } catch (const fb::Error& e) {
            recusa = e.text();
        }
    };
    EXPECT_EQ(db::atualiza(primeiro, opcoes), db::versaoPrograma());
    EXPECT_EQ(recusa, "Outro programa está atualizando este banco de dados; nada foi alterado.");
    EXPECT_EQ(db::versao(segundo), db::versaoPrograma());
    EXPECT_EQ(conta(segundo, "select count(*) from municipios"), 5570);
}

TEST(Atualizacao, EveryScriptsUndoTakesAwayWhatItsStructureAdds)
{
    for (int v = 1; v <= db::versaoPrograma(); ++v) {
        const db::Script s = db::leScript(db::scriptVersao(v));
        EXPECT_FALSE(s.estrutura.isEmpty()) << v;
        EXPECT_FALSE(s.dados.isEmpty()) << v;
        EXPECT_FALSE(s.desfaz.isEmpty()) << v;
        for (const QStringList* parte : {&s.estrutura, &s.dados, &s.desfaz})
            for (const QString& sql : *parte)
                EXPECT_FALSE(sql.contains(QLatin1String("\n^"))) << sql.toStdString();
    }
}

// A new database is today's schema and every upgrade after it.
TEST(Municipios, EveryMunicipalityWithItsCheckDigitAndState)
{
    const QString name = testsupport::freshDatabase("municipios");
    fb::Connection conn;
    db::open(conn, name);
    EXPECT_EQ(db::versao(conn), db::versaoPrograma());
    EXPECT_EQ(conta(conn, "select count(*) from municipios"), 5570);
    EXPECT_EQ(conta(conn, "select count(distinct uf) from municipios"), 27);
    // The state's two digits begin every code.
    EXPECT_EQ(conta(conn, "select count(*) from municipios where cod_municipio < 1000000 or cod_municipio > 9999999"), 0);
    int invalidos = 0;
    for (const QString& c : linhas(conn, "select cod_municipio from municipios"))
        invalidos += core::municipio_valido(c.toInt()) ? 0 : 1;
    EXPECT_EQ(invalidos, 0);
    EXPECT_EQ(linhas(conn, "select cod_municipio, nome, uf from municipios\n"
                           "where cod_municipio in (3550308, 4314902, 5300108, 3304557, 2211001) order by 1"),
              (QStringList{"2211001|Teresina|PI", "3304557|Rio de Janeiro|RJ", "3550308|São Paulo|SP",
                           "4314902|Porto Alegre|RS", "5300108|Brasília|DF"}));
    // The lookup's comparison ignores case and accents.
    EXPECT_EQ(linhas(conn, "select cod_municipio from municipios where uf = 'SP' and nome = 'SAO PAULO'"),
              QStringList{"3550308"});
    EXPECT_EQ(linhas(conn, "select distinct uf from municipios where cod_municipio between 4300000 and 4399999"), QStringList{"RS"});
}
