#include "support/FileSizeLimit.h"
#include "support/TestDb.h"

#include "core/Scratch.h"
#include "db/Database.h"
#include "platform/fb/Fb.h"

#include <QDir>
#include <QFile>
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
