#include "app/Config.h"
#include "app/F_Opcoes.h"
#include "app/F_Primeira_Execucao.h"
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
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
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
        {"config.ini that cannot be read", "@FOLDER@", false, "config.ini"},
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
        else if (c.config == "@FOLDER@")
            QDir(dir.path()).mkdir("config.ini"); // there, but no file to read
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

namespace {

// Sets an environment variable for the life of the object (unset when value is null).
class Ambiente
{
public:
    Ambiente(const char* name, const QString& value) : m_name(name), m_saved(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~Ambiente()
    {
        if (m_had)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    Ambiente(const Ambiente&) = delete;
    Ambiente& operator=(const Ambiente&) = delete;

private:
    const char* m_name;
    QByteArray m_saved;
    bool m_had;
};

} // namespace

// config.ini beside the program comes first (a portable copy); a folder the program may
// write keeps it there too; an installed program (under /usr, or a folder it cannot
// write) uses the XDG folders, whose variables count only when they hold absolute paths.
TEST(Config, BesideTheProgramFirstThenTheXdgFolders)
{
    QTemporaryDir home, programa, comConfig;
    write(comConfig.filePath("config.ini"), "x.fdb\n");
    const QString xdgConfig = home.filePath("cfg"), xdgData = home.filePath("dados");
    struct Caso
    {
        const char* nome;
        QString programa, configHome, dataHome, config, dados;
    };
    const QList<Caso> casos = {
        {"config.ini beside", comConfig.path(), xdgConfig, xdgData, comConfig.path() + "/", comConfig.path() + "/data/"},
        {"a folder it may write", programa.path(), xdgConfig, xdgData, programa.path() + "/", programa.path() + "/data/"},
        {"installed", "/usr/bin", xdgConfig, xdgData, xdgConfig + "/merovix/", xdgData + "/merovix/"},
        {"installed, no XDG variables", "/usr/bin", {}, {}, home.path() + "/.config/merovix/",
         home.path() + "/.local/share/merovix/"},
        {"installed, relative XDG variables", "/usr/lib/merovix", "cfg", "dados", home.path() + "/.config/merovix/",
         home.path() + "/.local/share/merovix/"},
    };
    const Ambiente casa("HOME", home.path());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Ambiente config("XDG_CONFIG_HOME", c.configHome), dados("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(app::pastaDoConfig(c.programa), c.config);
        EXPECT_EQ(app::pastaDeDados(c.programa), c.dados);
    }
}

namespace {

// Drives the first-start window from a timer, as a user would: `passo` runs on the window
// once it is the active modal one.
void naPrimeiraExecucao(QTimer& user, const std::function<void(TFPrimeiraExecucao&)>& passo)
{
    QObject::connect(&user, &QTimer::timeout, [&user, passo] {
        auto* w = qobject_cast<TFPrimeiraExecucao*>(QApplication::activeModalWidget());
        if (!w)
            return;
        user.stop();
        passo(*w);
    });
    user.start(5);
}

} // namespace

// Without any config.ini, the first-start window creates a database with demonstration
// data in the data folder, writes config.ini where the program reads it, and the ordinary
// start follows on that database.
TEST(Startup, FirstStartCreatesADatabaseAndReachesTheMainWindow)
{
    QTemporaryDir dir;
    ui::MsgHook hook;
    QTimer user;
    QString proposta;
    naPrimeiraExecucao(user, [&](TFPrimeiraExecucao& w) {
        proposta = w.EdNovo->text();
        w.CkDemo->setChecked(true);
        w.BtContinuar->click();
    });
    QTimer started;
    bool mainShown = false;
    QObject::connect(&started, &QTimer::timeout, [&] {
        if (!FPrincipal || !FPrincipal->iniciado())
            return;
        started.stop();
        mainShown = FPrincipal->isVisible();
        FPrincipal->encerra();
    });
    started.start(5);
    const int status = app::run(*qApp, dir.path());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(mainShown);
    const QString banco = dir.filePath("data/merovix.fdb");
    EXPECT_EQ(proposta, banco);
    EXPECT_EQ(read(dir.filePath("config.ini")),
              (banco + "\n" + dir.path() + "/data/trabalho/\n" + dir.path() + "/data/\n").toUtf8());
    EXPECT_TRUE(QFileInfo(dir.filePath("data/trabalho")).isDir());
    EXPECT_FALSE(sql(banco, "select first 1 nome from clientes").isEmpty()) << "demonstration data";
    EXPECT_TRUE(QFile::exists(dir.filePath("form_principal.ini")));
    EXPECT_TRUE(hook.shown.isEmpty()) << testsupport::messages(hook).join(" / ").toStdString();
}

// Choices that cannot work are told with the reason and leave the window open with what
// was typed, writing nothing; "Sair" then ends the program without a main window.
TEST(Startup, FirstStartRefusesWhatCannotWork)
{
    QTemporaryDir dir;
    write(dir.filePath("lixo.fdb"), QByteArray(8192, 'x'));
    struct Caso
    {
        const char* nome;
        std::function<void(TFPrimeiraExecucao&)> escolhe;
        const char* mensagem;
    };
    const QList<Caso> casos = {
        {"a relative name", [](TFPrimeiraExecucao& w) { w.EdNovo->setText("dados/novo.fdb"); }, "caminho completo"},
        {"a file that exists",
         [&](TFPrimeiraExecucao& w) { w.EdNovo->setText(dir.filePath("lixo.fdb")); },
         "já existe"},
        {"no file chosen", [](TFPrimeiraExecucao& w) { w.RbExistente->setChecked(true); }, "Escolha o arquivo"},
        {"not a database",
         [&](TFPrimeiraExecucao& w) {
             w.RbExistente->setChecked(true);
             TFPrimeiraExecucao::escolheArquivo = [&] { return dir.filePath("lixo.fdb"); };
             w.BtProcurar->click();
         },
         "lixo.fdb"},
        {"not a server name",
         [](TFPrimeiraExecucao& w) {
             w.RbServidor->setChecked(true);
             w.EdServidor->setText("/srv/merovix.fdb");
         },
         "servidor:/caminho"},
        {"an unreachable server",
         [](TFPrimeiraExecucao& w) {
             w.RbServidor->setChecked(true);
             w.EdServidor->setText("127.0.0.1/1:/srv/merovix.fdb");
         },
         "127.0.0.1"},
    };
    ui::MsgHook hook;
    QTimer user;
    QStringList typed;
    naPrimeiraExecucao(user, [&](TFPrimeiraExecucao& w) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            hook.shown.clear();
            c.escolhe(w);
            const QString antes = w.EdNovo->text() + w.EdExistente->text() + w.EdServidor->text();
            w.BtContinuar->click();
            EXPECT_EQ(hook.shown.size(), 1);
            EXPECT_EQ(hook.shown.value(0).kind, ui::MsgHook::Shown::Error);
            EXPECT_TRUE(hook.shown.value(0).text.contains(c.mensagem)) << hook.shown.value(0).text.toStdString();
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.EdNovo->text() + w.EdExistente->text() + w.EdServidor->text(), antes);
            EXPECT_FALSE(QFile::exists(dir.filePath("config.ini")));
        }
        // The connection test tells the server's answer the same way.
        hook.shown.clear();
        w.BtTestar->click();
        EXPECT_EQ(hook.shown.size(), 1);
        EXPECT_TRUE(hook.shown.value(0).text.contains("127.0.0.1")) << hook.shown.value(0).text.toStdString();
        w.BtSair->click();
    });
    const int status = app::run(*qApp, dir.path());
    TFPrimeiraExecucao::escolheArquivo = nullptr;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(FPrincipal, nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath("config.ini")));
    EXPECT_FALSE(QFile::exists(dir.filePath("form_principal.ini")));
    EXPECT_FALSE(QFile::exists(dir.filePath("data/merovix.fdb")));
}

// On a server, "Testar Conexão" reaches the database and Continuar names it in config.ini.
TEST(Startup, FirstStartConnectsToAServer)
{
    if (!testsupport::usingServer())
        GTEST_SKIP() << "needs MVX_TEST_DB_HOST";
    QTemporaryDir dir;
    const QString database = testsupport::freshDatabase("primeira");
    sql(database, "insert into empresas (nome) values ('EMPRESA TESTE')");
    ui::MsgHook hook;
    QTimer user;
    naPrimeiraExecucao(user, [&](TFPrimeiraExecucao& w) {
        w.RbServidor->setChecked(true);
        w.EdServidor->setText(database);
        w.BtTestar->click();
        w.BtContinuar->click();
    });
    QTimer started;
    QObject::connect(&started, &QTimer::timeout, [&] {
        if (FPrincipal && FPrincipal->iniciado()) {
            started.stop();
            FPrincipal->encerra();
        }
    });
    started.start(5);
    EXPECT_EQ(app::run(*qApp, dir.path()), 0);
    ASSERT_EQ(testsupport::messages(hook), QStringList{"Conexão bem-sucedida."});
    EXPECT_EQ(read(dir.filePath("config.ini")).split('\n').value(0), database.toUtf8());
}

// SIGTERM (logout) while the first-start window shows a message ends the program without
// a config.ini, as leaving the window would.
TEST(Startup, TermDuringTheFirstStartEndsTheProgram)
{
    QTemporaryDir dir;
    QTimer user;
    naPrimeiraExecucao(user, [](TFPrimeiraExecucao& w) {
        QTimer::singleShot(50, [] { std::raise(SIGTERM); });
        ui::error(&w, "Uma mensagem aberta."); // a real box: no hook here
    });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] {
        ADD_FAILURE() << "SIGTERM did not end the first start";
        while (QWidget* m = QApplication::activeModalWidget())
            m->close();
    });
    stuck.start(10000);
    struct sigaction dfl = {}, previous = {};
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGTERM, &dfl, &previous);
    const int status = app::run(*qApp, dir.path());
    sigaction(SIGTERM, &previous, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath("config.ini")));
}
