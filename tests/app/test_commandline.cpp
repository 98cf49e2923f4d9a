#include "support/FileSizeLimit.h"
#include "support/TestDb.h"

#include "core/InvoiceAmounts.h"
#include "core/Scratch.h"
#include "db/Database.h"
#include "patterns/Documento.h"
#include "platform/fb/Fb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct Saida
{
    bool terminou; // ended by itself, not stopped by a signal
    int status;
    QString out, err;
};

// Runs the program itself, as a script would. Files it writes are limited to limit bytes
// (0: none), as on a nearly full disk; with stopAtLimit the program is stopped by the
// limit's signal, as if killed halfway, instead of seeing the write refused.
Saida roda(const QStringList& args, rlim_t limit = 0, bool stopAtLimit = false)
{
    QProcess p;
    p.setChildProcessModifier([limit, stopAtLimit] {
        if (limit)
            testsupport::limitFileSize(limit);
        std::signal(SIGXFSZ, stopAtLimit ? SIG_DFL : SIG_IGN);
    });
    p.start(MVX_PROGRAM, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << p.errorString().toStdString();
    return {p.exitStatus() == QProcess::NormalExit, p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// The rows of a table, read through a connection of its own.
int linhas(const QString& banco, const QString& tabela)
{
    fb::Connection conn;
    db::open(conn, banco);
    fb::Transaction tr(conn, "le", true);
    fb::Query q(tr, "conta", "select count(*) as n from " + tabela);
    q.open();
    return q.asInt("N");
}

} // namespace

// A database creation that fails for a full disk, or is killed halfway, leaves nothing
// under the name: the same command then builds the database there.
TEST(CreateDatabase, AFullOrKilledBuildLeavesNothingUnderTheName)
{
    struct Caso
    {
        const char* nome;
        bool morto;
    };
    // Room for the engine's lock table, not for a whole database.
    const rlim_t limite = 1536 * 1024;
    for (const Caso c : {Caso{"the disk fills up", false}, Caso{"killed while building", true}}) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QString banco = dir.filePath("MEROVIX.FDB");
        const Saida falha = roda({"--create-database", banco}, limite, c.morto);
        EXPECT_EQ(falha.terminou, !c.morto);
        if (!c.morto) {
            EXPECT_EQ(falha.status, 1);
            EXPECT_FALSE(falha.err.trimmed().isEmpty());
        }
        EXPECT_FALSE(QFileInfo::exists(banco));
        // A killed run leaves its scratch file, which blocks nothing; a failed one, nothing.
        const QStringList restos = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(restos.size(), c.morto ? 1 : 0) << restos.join(", ").toStdString();
        for (const QString& resto : restos)
            EXPECT_TRUE(core::isScratchName(resto)) << resto.toStdString();

        const Saida depois = roda({"--create-database", banco, "--demo"});
        EXPECT_TRUE(depois.terminou);
        EXPECT_EQ(depois.status, 0) << depois.err.toStdString();
        EXPECT_EQ(depois.out, "Banco de dados criado: " + banco + "\n");
        ASSERT_TRUE(QFileInfo::exists(banco));
        EXPECT_EQ(linhas(banco, "opcoes"), 1);
        EXPECT_GT(linhas(banco, "clientes"), 0); // the demonstration data went in before the name
    }
}

// A build that fails after the database was created (here, in what fill adds) leaves
// nothing under the name: a local file is never renamed into place, a database on a
// server is dropped again.
TEST(CreateDatabase, AFailedBuildIsNotLeftBehind)
{
    QTemporaryDir dir;
    QStringList nomes{dir.filePath("MEROVIX.FDB")};
    if (testsupport::usingServer())
        nomes << testsupport::newDatabaseName("falha");
    for (const QString& nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        try {
            db::createDatabase(nome, db::Credentials::fromEnvironment(),
                               [](fb::Connection&) { throw fb::Error("FALHOU NO MEIO"); });
            ADD_FAILURE() << "the build did not fail";
        } catch (const fb::Error& e) {
            EXPECT_EQ(e.text(), "FALHOU NO MEIO");
        }
        // The test server runs on this machine, so its file is seen here too.
        const QString arquivo = db::isServerName(nome) ? nome.section(':', 1) : nome;
        EXPECT_FALSE(QFileInfo::exists(arquivo));
        if (!db::isServerName(nome)) {
            EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
        // Nothing holds the name: the database is built there at the next try.
        EXPECT_NO_THROW(db::createDatabase(nome));
        EXPECT_EQ(linhas(nome, "opcoes"), 1);
        QFile::remove(arquivo);
    }
}

namespace {

QStringList colunas(const QString& banco, const QString& sql)
{
    fb::Connection conn;
    db::open(conn, banco);
    return testsupport::rows(conn, sql);
}

} // namespace

// A database of today's schema is upgraded once; the second run says so and changes
// nothing; a bad call shows the usage.
TEST(UpgradeDatabase, UpgradesOnceThenSaysItIsCurrent)
{
    const QString banco = testsupport::newDatabaseName("cli-atualiza");
    testsupport::createSchemaOnly(banco);
    const Saida primeira = roda({"--upgrade-database", banco});
    EXPECT_EQ(primeira.status, 0) << primeira.err.toStdString();
    EXPECT_EQ(primeira.out, "Banco de dados atualizado para a versão 1: " + banco + "\n");
    EXPECT_EQ(linhas(banco, "municipios"), 5570);
    const Saida segunda = roda({"--upgrade-database", banco});
    EXPECT_EQ(segunda.status, 0);
    EXPECT_EQ(segunda.out, "O banco de dados " + banco + " já está na versão 1; nada foi alterado.\n");
    EXPECT_EQ(roda({"--upgrade-database"}).status, 2);
    const Saida inexistente = roda({"--upgrade-database", banco + ".nada"});
    EXPECT_EQ(inexistente.status, 1);
    EXPECT_FALSE(inexistente.err.trimmed().isEmpty());
}

// The demonstration database holds documents saved as the windows save them: each
// invoice's ICMS and instalments are the totals core computes from its items, and the
// stock moved with the sales and the purchase.
TEST(CreateDatabase, DemoHasDocumentsWithTheirOwnTotalsAndStock)
{
    QTemporaryDir dir;
    const QString banco = dir.filePath("DEMO.FDB");
    const Saida s = roda({"--create-database", banco, "--demo"});
    ASSERT_EQ(s.status, 0) << s.err.toStdString();
    EXPECT_EQ(linhas(banco, "notas"), 4);
    EXPECT_EQ(linhas(banco, "pedidos"), 2);
    EXPECT_EQ(linhas(banco, "notas_compras"), 1);
    EXPECT_EQ(linhas(banco, "pedidos_compras"), 1);
    EXPECT_EQ(linhas(banco, "itens where cod_nota < 0"), 0);
    EXPECT_EQ(colunas(banco, "select codigo, quantidade from produtos order by codigo"),
              (QStringList{"001|155", "002|5500", "003|252"}));
    EXPECT_EQ(colunas(banco, "select nfe_ambiente, crt, certificado from empresas"),
              QStringList{"2|3|" + QFileInfo(banco).absolutePath() + "/certificado-demo.pfx"});
    // Same state and another, CPF and CNPJ, reduced base, substitution, one and three instalments.
    EXPECT_EQ(colunas(banco, "select n.num_nota, c.estado, char_length(c.cnpj), n.base_reduzida_icms, n.st, n.faturas\n"
                             "from notas n join clientes c on c.cod_cliente = n.cod_cliente order by 1"),
              (QStringList{"1|RS|18|0|N|1", "2|RS|14|70|N|3", "3|SP|18|0|S|3", "4|SC|14|0|N|1"}));

    const QString com_ipi = colunas(banco, "select com_ipi from opcoes").value(0);
    for (const QString& nota : colunas(banco, "select cod_nota from notas order by 1")) {
        SCOPED_TRACE(nota.toStdString());
        const QStringList somas =
            colunas(banco, documento::sql_totais("itens", "cod_nota", com_ipi == "S").replace(":cod_nota", nota))
                .value(0)
                .split('|');
        const QStringList h = colunas(banco, "select tipo_cliente, valor_frete, valor_seguro, outras_despesas, icms,\n"
                                             "base_reduzida_icms, st, icms_st, base_icms_st, valor_icms,\n"
                                             "fatura1_valor + fatura2_valor + fatura3_valor from notas where cod_nota = "
                                             + nota)
                                  .value(0)
                                  .split('|');
        core::TotaisItens t{somas[0].toDouble(), somas[1].toDouble(), somas[2].toDouble(), somas[3].toDouble()};
        core::EntradasTotais e;
        e.revenda = core::eh_revenda(h[0]);
        e.valor_frete = h[1].toDouble();
        e.valor_seguro = h[2].toDouble();
        e.outras_despesas = h[3].toDouble();
        e.icms = h[4].toDouble();
        e.base_reduzida_icms = h[5].toDouble();
        e.st = h[6] == "S";
        e.icms_st = h[7].toDouble();
        e.base_icms_st = h[8].toDouble();
        const core::CaixasTotais c = core::atualiza_totais(t, e, true);
        ASSERT_TRUE(c.valor_icms);
        EXPECT_NEAR(h[9].toDouble(), *c.valor_icms, 0.001);
        EXPECT_NEAR(h[10].toDouble(), c.total_nota, 0.001);
        EXPECT_GT(c.total_nota, 0);
        if (e.st)
            EXPECT_GT(c.valor_icms_st, 0);
    }
}
