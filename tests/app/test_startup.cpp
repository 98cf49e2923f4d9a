#include "app/Config.h"
#include "app/F_Opcoes.h"
#include "app/F_Principal.h"
#include "app/Startup.h"
#include "app/WindowRules.h"
#include "db/Database.h"
#include "db/Dm_Conexao.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "platform/zip/Archive.h"
#include "registries/clientes/Dm_Clientes.h"
#include "support/AppFixture.h"
#include "support/CutExtraction.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Qt appends a display name, once one is set, to every title it gives the window system.
bool displayNameSet()
{
    const QString saved = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("sonda");
    const bool set = QGuiApplication::applicationDisplayName() != "sonda";
    QCoreApplication::setApplicationName(saved);
    return set;
}

// Runs a statement on the database on its own connection, committed.
QStringList sql(const QString& database, const QString& statement)
{
    const auto cred = db::Credentials::fromEnvironment();
    fb::Connection c;
    c.setDatabaseName(database);
    c.setCredentials(cred.user, cred.password);
    c.open();
    fb::Transaction tr(c, "t");
    fb::Query q(tr, "q", statement);
    QStringList rows;
    if (statement.startsWith("select")) {
        q.open();
        for (bool ok = q.first(); ok; ok = q.next())
            rows << q.value(0).toString();
    } else {
        q.execute();
    }
    tr.commit();
    return rows;
}

} // namespace

// A failed start tells why in a real box, which stays on screen, readable, for as long
// as the user needs: nothing of the start-up runs behind it. Then the program ends with
// a non-zero status, having shown no main window.
TEST(Startup, FailuresAreToldInARealBoxThenTheProgramEnds)
{
    struct Case
    {
        const char* name;
        QByteArray config;
        bool writeConfig;
        const char* expected;
    };
    const QList<Case> cases = {
        {"missing config.ini", {}, false, "config.ini"},
        {"empty config.ini", "", true, "banco de dados"},
        {"blank first line", "\n/tmp/\n/tmp/\n", true, "banco de dados"},
        {"a missing file", "/nonexistent/folder/x.fdb\n", true, "/nonexistent/folder/x.fdb"},
        {"a directory", "@DIR@\n", true, "@DIR@"},
        {"not a database", "@DIR@/garbage.fdb\n", true, "garbage.fdb"},
        {"unreachable server", "127.0.0.1/1:/srv/merovix.fdb\n", true, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        write(dir.filePath("garbage.fdb"), QByteArray(8192, 'x'));
        if (c.writeConfig)
            write(dir.filePath("config.ini"), QByteArray(c.config).replace("@DIR@", dir.path().toUtf8()));
        const QString expected = QString::fromUtf8(c.expected).replace("@DIR@", dir.path());
        struct Seen
        {
            QString text, title;
            QMessageBox::Icon icon;
            bool mainWindowShown;
        };
        QList<Seen> seen;
        // Answers every box, as a user would after reading it.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            user.stop();
            QTest::qWait(100); // the start-up timer must not run meanwhile
            bool shown = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                shown = shown || (w->objectName() == "FPrincipal" && w->isVisible());
            seen.append({box->text(), box->windowTitle(), box->icon(), shown});
            box->button(QMessageBox::Ok)->click();
            user.start();
        });
        user.start(5);
        const int status = app::run(*qApp, dir.path());
        user.stop();
        EXPECT_NE(status, 0);
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
        EXPECT_EQ(seen[0].title, "Merovix");
        EXPECT_TRUE(seen[0].text.contains(expected, Qt::CaseInsensitive)) << seen[0].text.toStdString();
        EXPECT_FALSE(seen[0].mainWindowShown);
        EXPECT_FALSE(QFile::exists(dir.filePath("form_principal.ini"))) << "the next start is still a first run";
        EXPECT_FALSE(displayNameSet()) << "window titles would carry it";
    }
}

// SIGTERM (logout, shutdown) ends the program as "Sair" does, without its question, also
// with a modal window open: the open document transaction is rolled back, Frame.ini
// names the frame shown, and the connection is closed.
TEST(Startup, TermLeavesAsTheUserWould)
{
    QTemporaryDir dir;
    const QString database = testsupport::freshDatabase("term");
    sql(database, "insert into empresas (nome) values ('EMPRESA TESTE')");
    write(dir.filePath("config.ini"), (database + "\n" + dir.path() + "/work/\n" + dir.path() + "/data/\n").toUtf8());
    write(dir.filePath("Frame.ini"), "Clientes\n");

    ui::MsgHook hook;
    bool modalWasOpen = false;
    QTimer started;
    QObject::connect(&started, &QTimer::timeout, [&] {
        if (!FPrincipal || !FPrincipal->iniciado())
            return;
        started.stop();
        FPrincipal->mostra_frame("Produtos");
        fb::Query doc(DmConexao->Trans_Notas, "doc", "insert into especies (nome) values ('NAO GRAVADA')");
        doc.execute();
        QTimer::singleShot(50, [&] {
            modalWasOpen = QApplication::activeModalWidget() != nullptr;
            std::raise(SIGTERM);
        });
        TFOpcoes::instancia()->exec();
    });
    started.start(5);
    // A signal that went unheard would leave the program running: end it so the test fails.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] {
        ADD_FAILURE() << "SIGTERM did not end the program";
        if (QWidget* m = QApplication::activeModalWidget())
            m->close();
        if (FPrincipal)
            FPrincipal->encerra();
    });
    stuck.start(10000);
    // As at a desktop's logout: the signal's default action would end the process at once.
    struct sigaction dfl = {}, previous = {};
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGTERM, &dfl, &previous);
    const int status = app::run(*qApp, dir.path());
    sigaction(SIGTERM, &previous, nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(modalWasOpen);
    EXPECT_TRUE(hook.shown.isEmpty()) << testsupport::messages(hook).join(" / ").toStdString();
    EXPECT_EQ(FPrincipal, nullptr);
    EXPECT_EQ(DmClientes, nullptr);
    EXPECT_EQ(read(dir.filePath("Frame.ini")).trimmed(), "Produtos");
    EXPECT_TRUE(QFile::exists(dir.filePath("form_principal.ini")));
    EXPECT_EQ(sql(database, "select nome from especies where nome = 'NAO GRAVADA'"), QStringList());
}

// A restore cut short leaves the database folder half swapped; cut between moving the
// database aside and placing the restored one, there is no database at all. The next start
// finishes it before the database is opened, and says so: back while files were still to
// be placed, forward once all were in place.
TEST(Startup, ARestoreCutShortIsFinishedBeforeTheDatabaseOpens)
{
    struct Case
    {
        const char* step;
        const char* customer; // the data the start runs on
        const char* notes;
        const char* message;
    };
    const Case cases[] = {
        {"aside MEROVIX.FDB", "ATUAL", "atual",
         "Uma restauração de cópia de segurança interrompida foi desfeita: os dados anteriores a ela foram "
         "mantidos."},
        {"placed notas.txt", "DA COPIA", "da cópia",
         "Uma restauração de cópia de segurança interrompida foi concluída: os dados restaurados estão em uso."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        QTemporaryDir dir;
        const QString data = dir.path() + "/data/";
        const QString database = data + "MEROVIX.FDB";
        QDir().mkpath(data);
        db::createDatabase(database);
        sql(database, "insert into empresas (nome) values ('EMPRESA TESTE')");
        sql(database, "insert into clientes (nome) values ('DA COPIA')");
        QTemporaryDir copy;
        ASSERT_TRUE(QFile::copy(database, copy.filePath("MEROVIX.FDB")));
        write(copy.filePath("notas.txt"), "da cópia");
        const QString archive = dir.filePath("copia.zip");
        ASSERT_EQ(zip::addFiles(archive, {copy.filePath("MEROVIX.FDB"), copy.filePath("notas.txt")}), 2);
        sql(database, "update clientes set nome = 'ATUAL'");
        write(data + "notas.txt", "atual");
        write(dir.filePath("config.ini"), (database + "\n" + dir.path() + "/work/\n" + data + "\n").toUtf8());

        testsupport::extractKilledAt(archive, data, c.step);
        if (QString(c.step).startsWith("aside")) {
            ASSERT_FALSE(QFile::exists(database));
        }

        ui::MsgHook hook;
        QString customer;
        QTimer started;
        QObject::connect(&started, &QTimer::timeout, [&] {
            if (!FPrincipal || !FPrincipal->iniciado())
                return;
            started.stop();
            fb::Query q(DmConexao->Transaction, "q", "select nome from clientes");
            q.open();
            customer = q.first() ? q.asString("NOME") : "<nenhum>";
            q.close();
            FPrincipal->encerra();
        });
        started.start(5);
        const int status = app::run(*qApp, dir.path());
        started.stop();

        EXPECT_EQ(status, 0);
        EXPECT_EQ(testsupport::messages(hook), QStringList({c.message}));
        EXPECT_EQ(customer, c.customer);
        EXPECT_EQ(QString::fromUtf8(read(data + "notas.txt")), QString::fromUtf8(c.notes));
        EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  QStringList({"MEROVIX.FDB", "notas.txt"}));
    }
}

TEST(Config, ExtraLinesAreIgnoredAndFoldersGetTheirSeparator)
{
    QTemporaryDir dir;
    write(dir.filePath("config.ini"), "localhost:/srv/db/merovix.fdb\r\n/home/u/work\r\n/srv/db/\r\nextra\r\nmore\r\n");
    QStringList lines;
    QString error;
    ASSERT_TRUE(app::carregaConfig(dir.filePath("config.ini"), lines, &error));
    EXPECT_EQ(app::linhaConfig(lines, 1), "localhost:/srv/db/merovix.fdb");
    EXPECT_EQ(app::pastaConfig(lines, 2), "/home/u/work/");
    EXPECT_EQ(app::pastaConfig(lines, 3), "/srv/db/");
    EXPECT_EQ(app::linhaConfig(lines, 9), "");
    EXPECT_EQ(app::pastaConfig(lines, 9), "");
}

TEST(WindowRules, SizeAndMoveKeepTheWindowUsable)
{
    EXPECT_EQ(app::regraTamanho({600, 400}), QSize(791, 576));
    EXPECT_EQ(app::regraTamanho({1000, 700}), QSize(1000, 700));
    const QSize screen(1280, 800), window(1000, 700);
    struct Case
    {
        QPoint in, out;
    };
    const QList<Case> cases = {
        {{100, 50}, {100, 50}},    {{1250, 50}, {1180, 50}}, // too far right: 100 pixels stay
        {{-950, 50}, {-900, 50}},                            // only the left 50 pixels on screen: pulled back to 100
        {{10, 790}, {10, 700}},                              // too low
        {{10, -40}, {10, 0}},                                // above the screen
        {{-2000, -10}, {-900, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::regraPosicao(c.in, window, screen), c.out) << c.in.x() << "," << c.in.y();
}
