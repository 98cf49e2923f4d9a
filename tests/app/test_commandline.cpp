#include "support/FileSizeLimit.h"
#include "support/TestDb.h"

#include "app/CommandLine.h"
#include "app/Config.h"
#include "core/InvoiceAmounts.h"
#include "core/Scratch.h"
#include "db/Database.h"
#include "db/Upgrade.h"
#include "nfe/xml/Assinatura.h"
#include "platform/fb/Fb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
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

// Runs the program and kills it (SIGKILL) as soon as its database being built has bytes in
// it, as a power cut would stop it halfway.
Saida rodaMatando(const QStringList& args, const QString& folder)
{
    QProcess p;
    p.start(MVX_PROGRAM, args);
    EXPECT_TRUE(p.waitForStarted());
    const auto building = [&] {
        for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            if (core::isScratchName(fi.fileName()) && fi.size() > 0)
                return true;
        return false;
    };
    while (p.state() != QProcess::NotRunning && !building())
        p.waitForFinished(2);
    p.kill();
    EXPECT_TRUE(p.waitForFinished(120000));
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
// under the name: the same command then builds the database there. The limit's signal,
// left as a shell leaves it, would stop the program on the spot with its scratch file
// beside the name: the build takes the limit as a failure like the others and leaves
// nothing.
TEST(CreateDatabase, AFullOrKilledBuildLeavesNothingUnderTheName)
{
    struct Caso
    {
        const char* nome;
        rlim_t limite; // 0: none, and the program is killed halfway
        bool sinal;    // the limit's signal as the shell leaves it (it stops a process)
        bool morto;
    };
    // Room for the engine's lock table, not for a whole database.
    const Caso casos[] = {{"the disk fills up", 1536 * 1024, false, false},
                          {"the limit's signal at the first write past it", 1536 * 1024, true, false},
                          {"killed while building", 0, false, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QString banco = dir.filePath("MEROVIX.FDB");
        const Saida falha = c.morto ? rodaMatando({"--create-database", banco}, dir.path())
                                    : roda({"--create-database", banco}, c.limite, c.sinal);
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

// The program copied into a folder of its own, without config.ini, run without any
// display: a command that tried to open a window would end in the platform plugin.
struct ProgramaSemTela
{
    QTemporaryDir dir;
    QString programa = dir.filePath("merovix");
    ProgramaSemTela() { EXPECT_TRUE(QFile::copy(MVX_PROGRAM, programa)); }

    Saida roda(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        p.setProcessEnvironment(env);
        p.start(programa, args);
        EXPECT_TRUE(p.waitForFinished(120000)) << p.errorString().toStdString();
        return {p.exitStatus() == QProcess::NormalExit, p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
};

QString leArquivo(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Every command line ends with 0 (done), 1 (the work failed, the message says why) or 2
// (a usage mistake: one line on the error output naming the option, nothing else
// written), and none of them needs a display.
TEST(CommandLine, StatusTable)
{
    const ProgramaSemTela prog;
    const QString novo = prog.dir.filePath("novo.fdb"), pdf = prog.dir.filePath("x.pdf");
    struct Caso
    {
        QStringList args;
        int status;
        QString texto; // in the error output (status 1, 2) or the output (0)
    };
    const QList<Caso> casos = {
        {{"--bogus"}, 2, "--bogus"},
        {{"avulso"}, 2, "avulso"},
        {{"--version", "--bogus"}, 2, "--bogus"},
        {{"--version=2"}, 2, "--version"},
        {{"--report"}, 2, "--report"},
        {{"--report", "um", "--pdf", pdf}, 2, "--report"},
        {{"--report", "-1", "--pdf", pdf}, 2, "--report"},
        {{"--report", "1", "--pdf"}, 2, "--pdf"},
        {{"--report", "1", "--pdf", "--xlsx", pdf}, 2, "--pdf"},
        {{"--report", "1", "--pdf", pdf, "--xlsx", pdf}, 2, "--xlsx"},
        {{"--report", "1", "--param", "data", "--pdf", pdf}, 2, "--param"},
        {{"--report", "1", "--param", "data=05/03/2009"}, 2, "--pdf"},
        {{"--print-invoice", "1", "--report", "2", "--pdf", pdf}, 2, "--report"},
        {{"--print-invoice", "1", "--pdf", pdf, "--demo"}, 2, "--demo"},
        {{"--print-invoice", "1", "--pdf", pdf, "--pdf", pdf}, 2, "--pdf"},
        {{"--print-invoice", "1"}, 2, "--pdf"},
        {{"--pdf", pdf}, 2, "--pdf"},
        {{"--create-database"}, 2, "--create-database"},
        {{"--create-database", "--demo"}, 2, "--create-database"},
        {{"--generate-data", novo, "--scale", "XXL"}, 2, "--scale"},
        {{"--generate-data", novo, "--seed", "x"}, 2, "--seed"},
        {{"--print-products", "7", "--pdf", pdf}, 2, "7"},
        // Well formed, but the work cannot be done.
        {{"--print-invoice", "1", "--pdf", pdf}, 1, "config.ini"},
        {{"--report", "1", "--param", "data=05/03/2009", "--pdf", pdf}, 1, "config.ini"},
        {{"--create-database", novo}, 0, "Banco de dados criado: " + novo},
        {{"--create-database", novo, "--demo"}, 1, novo},
        {{"--version"}, 0, "Merovix " + app::versao()},
        {{"--help"}, 0, "--print-invoice COD_NOTA --pdf ARQUIVO"},
        {{"--report", "--help"}, 0, "Uso: merovix --report N"},
        {{"--help", "--print-invoice"}, 0, "Uso: merovix --print-invoice COD_NOTA --pdf ARQUIVO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Saida s = prog.roda(c.args);
        ASSERT_TRUE(s.terminou);
        EXPECT_EQ(s.status, c.status) << s.err.toStdString();
        const QString texto = c.status == 0 ? s.out : s.err;
        EXPECT_TRUE(texto.contains(c.texto)) << texto.toStdString();
        if (c.status == 2) {
            EXPECT_EQ(s.err.count('\n'), 1) << s.err.toStdString();
            EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
        }
        if (c.status != 0) {
            EXPECT_FALSE(QFile::exists(pdf));
        }
    }
    EXPECT_TRUE(QFile::exists(novo));
    EXPECT_FALSE(QFile::exists(prog.dir.filePath("config.ini"))) << "a headless command never starts the first run";
}

// A command is one entry of the table: its help line, its place in --help, in the manual
// page and in the README. A command or option handled outside the table, or added
// without its help, fails here.
TEST(CommandLine, EveryCommandIsInTheHelpTheManualAndTheReadme)
{
    const ProgramaSemTela prog;
    const QString ajuda = prog.roda({"--help"}).out;
    const QString manual = leArquivo(MVX_SOURCE_DIR "/dist/merovix.1.in");
    const QString readme = leArquivo(MVX_SOURCE_DIR "/README.md");
    ASSERT_FALSE(manual.isEmpty());
    QSet<QString> conhecidas;
    for (const app::Comando& c : app::comandos()) {
        SCOPED_TRACE(c.nome.toStdString());
        EXPECT_FALSE(c.ajuda.trimmed().isEmpty());
        EXPECT_TRUE(ajuda.contains("  " + app::sinopse(c) + "\n      " + c.ajuda + "\n")) << ajuda.toStdString();
        EXPECT_TRUE(manual.contains(QString(c.nome).replace("-", "\\-"))) << "merovix.1 lacks it";
        EXPECT_TRUE(readme.contains(c.nome)) << "README.md lacks it";
        conhecidas << c.nome;
        for (const app::Opcao& o : c.opcoes) {
            EXPECT_TRUE(manual.contains(QString(o.nome).replace("-", "\\-"))) << o.nome.toStdString();
            conhecidas << o.nome;
        }
    }
    // Every long option the program's start-up code names is one the table knows.
    static const QRegularExpression literal(R"re("(--[a-z][a-z0-9-]*))re");
    for (const char* fonte : {"/app/main.cpp", "/app/CommandLine.cpp", "/app/Startup.cpp"}) {
        const QString texto = leArquivo(QString(MVX_SOURCE_DIR) + fonte);
        ASSERT_FALSE(texto.isEmpty()) << fonte;
        for (auto it = literal.globalMatch(texto); it.hasNext();) {
            const QString nome = it.next().captured(1);
            EXPECT_TRUE(conhecidas.contains(nome)) << fonte << ": " << nome.toStdString();
        }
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
    const QString versao = QString::number(db::versaoPrograma());
    EXPECT_EQ(primeira.out, "Banco de dados atualizado para a versão " + versao + ": " + banco + "\n");
    EXPECT_EQ(linhas(banco, "municipios"), 5570);
    const Saida segunda = roda({"--upgrade-database", banco});
    EXPECT_EQ(segunda.status, 0);
    EXPECT_EQ(segunda.out, "O banco de dados " + banco + " já está na versão " + versao + "; nada foi alterado.\n");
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
    // The demo firm's certificate is there and opens with the password the README gives.
    QFile pfx(QFileInfo(banco).absolutePath() + "/certificado-demo.pfx");
    ASSERT_TRUE(pfx.open(QIODevice::ReadOnly));
    QString erro;
    EXPECT_TRUE(nfe::Certificado::carrega_pfx(pfx.readAll(), "demo", &erro).has_value()) << erro.toStdString();
    // Same state and another, CPF and CNPJ, reduced base, substitution, one and three instalments.
    EXPECT_EQ(colunas(banco, "select n.num_nota, c.estado, char_length(c.cnpj), n.base_reduzida_icms, n.st, n.faturas\n"
                             "from notas n join clientes c on c.cod_cliente = n.cod_cliente order by 1"),
              (QStringList{"1|RS|18|0|N|1", "2|RS|14|70|N|3", "3|SP|18|0|S|3", "4|SC|14|0|N|1"}));

    const QString com_ipi = colunas(banco, "select com_ipi from opcoes").value(0);
    for (const QString& nota : colunas(banco, "select cod_nota from notas order by 1")) {
        SCOPED_TRACE(nota.toStdString());
        const QStringList somas =
            colunas(banco, core::sql_totais("itens", "cod_nota", com_ipi == "S").replace(":cod_nota", nota))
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
        if (e.st) {
            EXPECT_GT(c.valor_icms_st, 0);
        }
    }
}
