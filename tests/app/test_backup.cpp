#include "support/CutExtraction.h"
#include "support/FileSizeLimit.h"
#include "support/ZipFiles.h"

#include "app/Backup.h"
#include "app/Config.h"
#include "app/DataModules.h"
#include "app/F_Principal.h"
#include "app/F_Wait.h"
#include "db/Database.h"
#include "db/Dm_Conexao.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "platform/zip/Archive.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Shown = ui::MsgHook::Shown;

const QString kAviso = "O sistema será encerrado automaticamente.";
const QString kBackupOk = "Cópia de segurança realizada com sucesso.";
const QString kBackupErro = "Erro ao realizar a cópia de segurança.";
const QString kRestoreOk = "Cópia de segurança restaurada com sucesso.";
const QString kRestoreErro = "Erro ao realizar a restauração da cópia de segurança.";
const QString kPergunta = "Esta operação irá sobrescrever todos os dados existentes no seu programa. "
                          "Você realmente deseja realizar esta operação?";
const QString kInexistente = "Arquivo inexistente.";
const QString kSemPasta =
    "A pasta do banco de dados não foi informada na linha 3 do arquivo config.ini. Nada foi feito.";

void escreve(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray le(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Every file below root (relative name -> bytes), temporaries included.
QMap<QString, QByteArray> arvore(const QString& root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(root).relativeFilePath(path), le(path));
    }
    return out;
}

// The same, with the database file's bytes left out: an open connection writes to it.
QMap<QString, QByteArray> arvoreSemBanco(const QString& root)
{
    QMap<QString, QByteArray> out = arvore(root);
    for (auto it = out.begin(); it != out.end(); ++it)
        if (it.key().endsWith("MEROVIX.FDB"))
            it.value() = "<banco>";
    out.remove("Frame.ini"); // written by the main window as it closes
    return out;
}

QString descreve(const QList<Shown>& shown)
{
    QString s;
    for (const Shown& m : shown)
        s += QString("[%1] %2\n").arg(int(m.kind)).arg(m.text);
    return s;
}

// Another process with the database open through its own embedded engine, as another
// copy of the program or a server would have it.
class OutroProcesso
{
public:
    explicit OutroProcesso(const QString& banco)
    {
        const QString isql = QStandardPaths::findExecutable("isql-fb");
        if (isql.isEmpty())
            return;
        m_p.start(isql, {"-q", banco});
        if (!m_p.waitForStarted(10000))
            return;
        m_p.write("select 'CONECTADO' from rdb$database;\n");
        QByteArray out, err;
        const QDeadlineTimer prazo(20000);
        while (!out.contains("CONECTADO") && err.isEmpty() && m_p.state() == QProcess::Running && !prazo.hasExpired()) {
            m_p.waitForReadyRead(200);
            out += m_p.readAllStandardOutput();
            err += m_p.readAllStandardError();
        }
        m_segurando = out.contains("CONECTADO");
        m_erro = QString::fromLocal8Bit(err);
    }
    ~OutroProcesso()
    {
        if (m_p.state() == QProcess::NotRunning)
            return;
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(10000)) {
            m_p.kill();
            m_p.waitForFinished(5000);
        }
    }
    static bool disponivel() { return !QStandardPaths::findExecutable("isql-fb").isEmpty(); }
    bool segurando() const { return m_segurando; }
    QString erro() const { return m_erro; }

private:
    QProcess m_p;
    bool m_segurando = false;
    QString m_erro;
};

// Counts the times a widget is shown.
class ContaExibicoes : public QObject
{
public:
    int vezes = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            ++vezes;
        return false;
    }
};

} // namespace

// A program folder whose config.ini names a database inside the database folder (line 3),
// with the connection opened from line 1 as the program does at start.
class Backup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        QDir().mkpath(pasta());
        QDir().mkpath(trabalho());
        db::createDatabase(banco());
        escreveConfig({banco(), trabalho(), pasta()});
        FPrincipal = new TFPrincipal(s_dir->path());
        app::createDataModules([] { return FPrincipal ? app::linhaConfig(FPrincipal->LsConfig, 1) : QString(); });
        exec("insert into empresas (nome) values ('EMPRESA TESTE')");
    }
    static void TearDownTestSuite()
    {
        fechaJanela();
        app::destroyDataModules();
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { reinicia(); }
    void TearDown() override
    {
        app::dialogosBackup() = {};
        fechaJanela();
    }

    static QString pasta() { return s_dir->path() + "/data/"; }
    static QString trabalho(const QString& name = {}) { return s_dir->path() + "/work/" + name; }
    static QString banco() { return pasta() + "MEROVIX.FDB"; }

    static void escreveConfig(const QStringList& lines)
    {
        escreve(s_dir->filePath("config.ini"), (lines.join('\n') + '\n').toUtf8());
    }

    static void exec(const QString& sql)
    {
        fb::Query q(DmConexao->Trans_Update, "exec", sql);
        q.execute();
        DmConexao->Trans_Update.commit();
    }

    static QString nomeDoCliente(int cod)
    {
        fb::Query q(DmConexao->Transaction, "le", "select nome from clientes where cod_cliente = :cod");
        q.setInt("cod", cod);
        q.open();
        const QString nome = q.first() ? q.asString("NOME") : QString("<nenhum>");
        q.close();
        return nome;
    }

    static void fechaJanela()
    {
        delete FPrincipal; // the wait window goes with it
        FPrincipal = nullptr;
        FWait = nullptr;
    }

    // A fresh start of the program: connection open, main window shown and started.
    void reinicia()
    {
        fechaJanela();
        FPrincipal = new TFPrincipal(s_dir->path()); // the connection reads its line 1
        if (!DmConexao->Db.isOpen())
            DmConexao->Db.open();
        FWait = new TFWait(FPrincipal);
        FPrincipal->show();
        ASSERT_TRUE(QTest::qWaitFor([] { return FPrincipal->iniciado(); }, 10000));
        w = FPrincipal;
        fim = std::make_unique<QSignalSpy>(w, &TFPrincipal::encerrar);
    }

    // An archive of the database as it is now and a "notas.txt" that differs from the
    // folder's, packed from copies. The connection is left closed.
    static void arquivaCopia(const QString& arquivo)
    {
        DmConexao->Db.close();
        QTemporaryDir origem;
        escreve(origem.filePath("MEROVIX.FDB"), le(banco()));
        escreve(origem.filePath("notas.txt"), "da cópia");
        ASSERT_EQ(zip::addFiles(arquivo, {origem.filePath("MEROVIX.FDB"), origem.filePath("notas.txt")}), 2);
    }

    // Leaves only the database file in the database folder.
    static void soOBanco()
    {
        for (const QFileInfo& fi : QDir(pasta()).entryInfoList(QDir::Files | QDir::Hidden))
            if (fi.fileName() != "MEROVIX.FDB")
                QFile::remove(fi.absoluteFilePath());
    }

    void backup() { w->findChild<QAction*>("FazerCpiadeSegurana1")->trigger(); }
    void restore() { w->findChild<QAction*>("RestaurarCpiadeSegurana1")->trigger(); }

    // Backs up into arquivo; the messages shown.
    QList<Shown> copiaPara(const QString& arquivo)
    {
        app::dialogosBackup().Save = [arquivo] { return arquivo; };
        ui::MsgHook hook;
        backup();
        return hook.shown;
    }

    // Restores from arquivo, answering Yes; the messages shown.
    QList<Shown> restauraDe(const QString& arquivo)
    {
        app::dialogosBackup().Open = [arquivo] { return arquivo; };
        ui::MsgHook hook;
        hook.answers = {true};
        restore();
        return hook.shown;
    }

    static QTemporaryDir* s_dir;
    TFPrincipal* w = nullptr;
    std::unique_ptr<QSignalSpy> fim;
};

QTemporaryDir* Backup::s_dir = nullptr;

TEST_F(Backup, MenuEntriesAndDialogsCarryTheirCaptions)
{
    struct Caso
    {
        const char* acao;
        const char* texto;
        Qt::Key atalho;
        bool salvar;
        const char* nomeDialogo;
        QStringList filtros;
    };
    const Caso casos[] = {
        {"FazerCpiadeSegurana1",
         "Criar Backup",
         Qt::Key_F9,
         true,
         "Save",
         {"Arquivos de ZIP (*.zip)", "Todos os Arquivos (*.*)"}},
        {"RestaurarCpiadeSegurana1",
         "Abrir Backup",
         Qt::Key_F10,
         false,
         "Open",
         {"Arquivos ZIP (*.zip)", "Todos os aqruivos (*.*)"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.acao);
        QAction* a = w->findChild<QAction*>(c.acao);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), c.texto);
        EXPECT_EQ(a->shortcut(), QKeySequence(c.atalho));
        EXPECT_TRUE(a->isEnabled());

        std::unique_ptr<QFileDialog> d(app::criaDialogoBackup(w, c.salvar));
        EXPECT_EQ(d->objectName(), c.nomeDialogo);
        EXPECT_EQ(d->windowTitle(), "Cópia de Segurança");
        EXPECT_EQ(d->nameFilters(), c.filtros);
        EXPECT_EQ(d->defaultSuffix(), "zip");
        EXPECT_EQ(d->directory().absolutePath(), QDir::homePath());
        EXPECT_EQ(d->acceptMode(), c.salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        ASSERT_NE(d->findChild<QLineEdit*>("fileNameEdit"), nullptr);
        EXPECT_EQ(d->findChild<QLineEdit*>("fileNameEdit")->text(), "Bck_Merovix.zip");
        // The save dialog does not ask before an existing archive, which is updated, not
        // replaced; the open dialog lets a typed name through to be answered by the program.
        if (c.salvar)
            EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite));
        else
            EXPECT_EQ(d->fileMode(), QFileDialog::AnyFile);
    }
}

// The real dialogs: cancelling the save dialog changes nothing, and a name typed in the
// open dialog that does not exist is answered with "Arquivo inexistente.".
TEST_F(Backup, RealDialogsCancelOrReturnTheTypedName)
{
    soOBanco();
    escreve(pasta() + "notas.txt", "atual");
    const auto antes = arvoreSemBanco(s_dir->path());
    QStringList titulos;
    auto responde = [&](std::function<void(QFileDialog*)> acao) {
        QTimer::singleShot(0, [&titulos, acao] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            titulos << d->windowTitle();
            acao(d);
        });
    };

    ui::MsgHook hook;
    responde([](QFileDialog* d) { d->reject(); });
    backup();
    const QString typed = trabalho("digitado_inexistente.zip");
    responde([typed](QFileDialog* d) {
        d->selectFile(typed);
        static_cast<QDialog*>(d)->accept(); // as the dialog's own button does
    });
    restore();

    EXPECT_EQ(titulos, QStringList({"Cópia de Segurança", "Cópia de Segurança"}));
    ASSERT_EQ(hook.shown.size(), 1) << descreve(hook.shown).toStdString();
    EXPECT_EQ(hook.shown[0].kind, Shown::Error);
    EXPECT_EQ(hook.shown[0].text, kInexistente);
    EXPECT_EQ(fim->count(), 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(DmConexao->Db.isOpen());
    EXPECT_EQ(arvoreSemBanco(s_dir->path()), antes);
}

// Every way out before the work starts leaves the program running with its connection,
// and no file changed.
TEST_F(Backup, StopsBeforeTheWorkLeaveTheProgramRunning)
{
    struct Caso
    {
        const char* nome;
        bool restaurar;
        QStringList config; // empty: as written
        QString escolhido;  // what the dialog returns; empty: cancelled
        QList<bool> respostas;
        bool dialogoAberto;
        QList<Shown> esperado;
    };
    testsupport::buildZip(trabalho("existente.zip"), {{"notas.txt", "da cópia"}});
    const QString semLinha3 = banco() + "\n" + trabalho();
    const QString linha3Vazia = banco() + "\n" + trabalho() + "\n   ";
    const Caso casos[] = {
        {"backup cancelled", false, {}, {}, {}, true, {}},
        {"restore cancelled", true, {}, {}, {}, true, {}},
        {"restore of a missing file", true, {}, trabalho("nao_existe.zip"), {}, true, {{Shown::Error, kInexistente}}},
        {"restore of a folder", true, {}, trabalho(), {}, true, {{Shown::Error, kInexistente}}},
        {"restore answered No", true, {}, trabalho("existente.zip"), {false}, true, {{Shown::Question, kPergunta}}},
        {"backup without line 3",
         false,
         semLinha3.split('\n'),
         trabalho("novo.zip"),
         {},
         false,
         {{Shown::Error, kSemPasta}}},
        {"restore without line 3",
         true,
         semLinha3.split('\n'),
         trabalho("existente.zip"),
         {true},
         false,
         {{Shown::Error, kSemPasta}}},
        {"backup with line 3 blank",
         false,
         linha3Vazia.split('\n'),
         trabalho("novo.zip"),
         {},
         false,
         {{Shown::Error, kSemPasta}}},
    };
    soOBanco();
    escreve(pasta() + "notas.txt", "atual");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        reinicia();
        if (!c.config.isEmpty())
            w->LsConfig = c.config;
        const auto antes = arvoreSemBanco(s_dir->path());
        int aberturas = 0;
        const QString escolhido = c.escolhido;
        auto dialogo = [&aberturas, escolhido] {
            ++aberturas;
            return escolhido;
        };
        (c.restaurar ? app::dialogosBackup().Open : app::dialogosBackup().Save) = dialogo;
        ui::MsgHook hook;
        hook.answers = c.respostas;
        hook.defaultAnswer = false;
        c.restaurar ? restore() : backup();

        EXPECT_EQ(aberturas, c.dialogoAberto ? 1 : 0);
        ASSERT_EQ(hook.shown.size(), c.esperado.size()) << descreve(hook.shown).toStdString();
        for (int i = 0; i < c.esperado.size(); ++i) {
            EXPECT_EQ(hook.shown[i].kind, c.esperado[i].kind);
            EXPECT_EQ(hook.shown[i].text, c.esperado[i].text);
        }
        EXPECT_EQ(fim->count(), 0);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(DmConexao->Db.isOpen());
        EXPECT_EQ(arvoreSemBanco(s_dir->path()), antes);
        app::dialogosBackup() = {};
    }
}

// The whole road: the folder goes into an archive under bare names, a row changes, the
// archive comes back over the folder, and the old row is read through Firebird again.
TEST_F(Backup, BackupAndRestoreRoundTripThroughTheDatabase)
{
    soOBanco();
    exec("insert into clientes (nome, cidade) values ('CLIENTE ORIGINAL', 'PELOTAS')");
    const int cod = [] {
        fb::Query q(DmConexao->Transaction, "max", "select max(cod_cliente) as cod from clientes");
        q.open();
        return q.asInt("COD");
    }();
    const QByteArray figura = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4000, 'p');
    escreve(pasta() + "notas.txt", QByteArray("anotações da empresa\n").repeated(200));
    escreve(pasta() + "logo.png", figura);
    const QString arquivo = trabalho("Bck_Merovix.zip");

    // Backup.
    {
        ContaExibicoes esperas;
        FWait->installEventFilter(&esperas);
        bool conexaoFechadaAoAvisar = false;
        app::dialogosBackup().Save = [&] { return arquivo; };
        ui::MsgHook hook;
        hook.onShow = [&] {
            if (hook.shown.size() == 2)
                conexaoFechadaAoAvisar = !DmConexao->Db.isOpen();
        };
        backup();
        ASSERT_EQ(hook.shown.size(), 2) << descreve(hook.shown).toStdString();
        EXPECT_EQ(hook.shown[0].kind, Shown::Information);
        EXPECT_EQ(hook.shown[0].text, kAviso);
        EXPECT_EQ(hook.shown[1].kind, Shown::Information);
        EXPECT_EQ(hook.shown[1].text, kBackupOk);
        EXPECT_TRUE(conexaoFechadaAoAvisar);
        EXPECT_GE(esperas.vezes, 1);
        EXPECT_TRUE(DmConexao->Db.isOpen()); // reopened before the program ends
        EXPECT_EQ(fim->count(), 1);
        EXPECT_FALSE(w->isVisible());
    }
    const auto zip = testsupport::readZip(arquivo);
    EXPECT_EQ(zip.keys(), QStringList({"MEROVIX.FDB", "logo.png", "notas.txt"}));
    EXPECT_EQ(zip.value("notas.txt").data, le(pasta() + "notas.txt"));
    EXPECT_EQ(zip.value("logo.png").data, figura);
    // Already-compressed formats are stored as they are; everything else is deflated.
    EXPECT_EQ(zip.value("logo.png").method, ZIP_CM_STORE);
    EXPECT_EQ(zip.value("notas.txt").method, ZIP_CM_DEFLATE);
    EXPECT_EQ(zip.value("MEROVIX.FDB").method, ZIP_CM_DEFLATE);

    // The data moves on after the backup; a fourth file appears.
    reinicia();
    exec(QString("update clientes set nome = 'CLIENTE ALTERADO' where cod_cliente = %1").arg(cod));
    exec("insert into clientes (nome) values ('CLIENTE NOVO')");
    ASSERT_EQ(nomeDoCliente(cod), "CLIENTE ALTERADO");
    escreve(pasta() + "notas.txt", "reescrito");
    escreve(pasta() + "logo.png", "outra figura");
    escreve(pasta() + "quarto.txt", "fora da cópia");

    // Restore.
    {
        app::dialogosBackup().Open = [&] { return arquivo; };
        bool conexaoAbertaAoPerguntar = false;
        ui::MsgHook hook;
        hook.answers = {true};
        hook.onShow = [&] {
            if (hook.shown.size() == 1)
                conexaoAbertaAoPerguntar = DmConexao->Db.isOpen();
        };
        restore();
        ASSERT_EQ(hook.shown.size(), 2) << descreve(hook.shown).toStdString();
        EXPECT_EQ(hook.shown[0].kind, Shown::Question);
        EXPECT_EQ(hook.shown[0].text, kPergunta);
        EXPECT_EQ(hook.shown[1].kind, Shown::Information);
        EXPECT_EQ(hook.shown[1].text, kRestoreOk);
        EXPECT_TRUE(conexaoAbertaAoPerguntar);
        EXPECT_FALSE(DmConexao->Db.isOpen()); // not reopened: the next start connects
        EXPECT_EQ(fim->count(), 1);
        EXPECT_FALSE(w->isVisible());
    }
    const auto pastaDepois = arvore(pasta());
    EXPECT_EQ(pastaDepois.keys(), QStringList({"MEROVIX.FDB", "logo.png", "notas.txt", "quarto.txt"}));
    EXPECT_EQ(pastaDepois.value("notas.txt"), zip.value("notas.txt").data);
    EXPECT_EQ(pastaDepois.value("logo.png"), figura);
    EXPECT_EQ(pastaDepois.value("quarto.txt"), "fora da cópia");
    EXPECT_EQ(pastaDepois.value("MEROVIX.FDB"), zip.value("MEROVIX.FDB").data);

    // The next start reads the database as it was at the backup.
    reinicia();
    EXPECT_EQ(nomeDoCliente(cod), "CLIENTE ORIGINAL");
    fb::Query novos(DmConexao->Transaction, "novos", "select count(*) as n from clientes where nome = 'CLIENTE NOVO'");
    novos.open();
    EXPECT_EQ(novos.asInt("N"), 0);
}

TEST_F(Backup, AnExistingArchiveIsUpdated)
{
    soOBanco();
    escreve(pasta() + "notas.txt", "versão nova");
    const QString arquivo = trabalho("atualizado.zip");
    testsupport::buildZip(arquivo, {{"notas.txt", "versão antiga"}, {"outro.txt", "de outra cópia"}});
    app::dialogosBackup().Save = [&] { return arquivo; };
    ui::MsgHook hook;
    backup();
    ASSERT_EQ(hook.shown.size(), 2) << descreve(hook.shown).toStdString();
    EXPECT_EQ(hook.shown[1].text, kBackupOk);
    const auto zip = testsupport::readZip(arquivo);
    EXPECT_EQ(zip.keys(), QStringList({"MEROVIX.FDB", "notas.txt", "outro.txt"}));
    EXPECT_EQ(zip.value("notas.txt").data, "versão nova");
    EXPECT_EQ(zip.value("outro.txt").data, "de outra cópia");
    EXPECT_EQ(fim->count(), 1);
}

// An archive kept in the database folder itself is updated without being packed into itself.
TEST_F(Backup, AnArchiveInsideTheFolderIsNotPackedIntoItself)
{
    soOBanco();
    escreve(pasta() + "notas.txt", "texto");
    const QString arquivo = pasta() + "Bck_Merovix.zip";
    testsupport::buildZip(arquivo, {{"antigo.txt", "antes"}});
    app::dialogosBackup().Save = [&] { return arquivo; };
    ui::MsgHook hook;
    backup();
    ASSERT_EQ(hook.shown.size(), 2) << descreve(hook.shown).toStdString();
    EXPECT_EQ(hook.shown[1].text, kBackupOk);
    EXPECT_EQ(testsupport::readZip(arquivo).keys(), QStringList({"MEROVIX.FDB", "antigo.txt", "notas.txt"}));
}

TEST_F(Backup, AFolderWithoutFilesReportsTheFailureAndStillEnds)
{
    // Line 3 names an empty folder: nothing is processed.
    QDir().mkpath(s_dir->path() + "/vazia");
    w->LsConfig = QStringList({banco(), trabalho(), s_dir->path() + "/vazia/"});
    const QString arquivo = trabalho("vazio.zip");
    app::dialogosBackup().Save = [&] { return arquivo; };
    ui::MsgHook hook;
    backup();
    ASSERT_EQ(hook.shown.size(), 2) << descreve(hook.shown).toStdString();
    EXPECT_EQ(hook.shown[1].kind, Shown::Error);
    EXPECT_EQ(hook.shown[1].text, kBackupErro);
    EXPECT_FALSE(QFileInfo::exists(arquivo));
    EXPECT_TRUE(DmConexao->Db.isOpen());
    EXPECT_EQ(fim->count(), 1);
}

// Archives the zip layer refuses: names that climb out of the folder or that the file
// system cannot hold, a name used as a file and as a folder, a link in the folder on the
// way, sizes beyond the free space, and a damaged entry. The database, the archive's first
// entry, is not replaced, nothing is written anywhere, the failure is reported and the
// program ends.
TEST_F(Backup, ARefusedArchiveWritesNothing)
{
    struct Caso
    {
        const char* nome;
        QByteArray entrada;
        bool danificado = false;
        quint64 declarado = 0; // when set: a size declared beyond any free space
        bool ligacao = false;  // "saida" in the folder is a link to a folder outside it
    };
    const QByteArray absoluto = QFile::encodeName(s_dir->filePath("absoluto.txt"));
    const Caso casos[] = {
        {"climbs with ../", "../fora.txt"},
        {"climbs through a folder", "sub/../../fora.txt"},
        {"absolute name", absoluto},
        {"damaged entry", "notas.txt", true},
        {"a name over the file system's limit", QByteArray(300, 'n')},
        {"a file and a folder of the same name", "bom.txt/fora.txt"},
        {"a link in the folder on the way", "saida/fora.txt", false, 0, true},
        {"declared sizes beyond the free space", "enorme.bin", false, quint64(1) << 60},
    };
    soOBanco();
    escreve(pasta() + "notas.txt", "atual");
    const QString fora = s_dir->path() + "/fora";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        reinicia();
        const QString arquivo = trabalho("recusado.zip");
        const QByteArray falso = "NAO E UM BANCO";
        if (c.declarado) {
            testsupport::writeRawZip(arquivo, {{"MEROVIX.FDB", falso, quint64(falso.size())},
                                               {c.entrada, "CONTEUDO-DA-ENTRADA", c.declarado}});
        } else {
            testsupport::buildZip(
                arquivo, {{"MEROVIX.FDB", falso}, {"bom.txt", "inofensivo"}, {c.entrada, "CONTEUDO-DA-ENTRADA"}},
                ZIP_CM_STORE);
        }
        if (c.danificado) {
            QByteArray bytes = le(arquivo);
            const qsizetype at = bytes.indexOf("CONTEUDO-DA-ENTRADA");
            ASSERT_GE(at, 0);
            bytes[at] = 'X'; // the CRC check catches it while extracting
            escreve(arquivo, bytes);
        }
        if (c.ligacao) {
            QDir().mkpath(fora);
            ASSERT_TRUE(QFile::link(fora, pasta() + "saida"));
        }
        const auto antes = arvoreSemBanco(s_dir->path());

        const QList<Shown> shown = restauraDe(arquivo);
        ASSERT_EQ(shown.size(), 2) << descreve(shown).toStdString();
        EXPECT_EQ(shown[1].kind, Shown::Error);
        EXPECT_EQ(shown[1].text, kRestoreErro);
        EXPECT_EQ(fim->count(), 1);
        EXPECT_EQ(arvoreSemBanco(s_dir->path()), antes);
        EXPECT_EQ(app::arquivosDeBanco(pasta()), QStringList({banco()}));
        EXPECT_FALSE(QFileInfo::exists(s_dir->path() + "/fora.txt"));
        EXPECT_FALSE(QFileInfo::exists(fora + "/fora.txt"));
        QFile::remove(pasta() + "saida");
    }
    reinicia();
    EXPECT_EQ(nomeDoCliente(-1), "<nenhum>"); // the database still answers
}

// A replaced file keeps its permissions and owner: a database a server reads, group
// readable and writable, stays so after the restore.
TEST_F(Backup, RestoreKeepsPermissionsAndOwner)
{
    soOBanco();
    escreve(pasta() + "notas.txt", "atual");
    const QString copia = trabalho("permissoes.zip");
    arquivaCopia(copia);
    ASSERT_EQ(::chmod(QFile::encodeName(banco()).constData(), 0660), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(pasta() + "notas.txt").constData(), 0640), 0);
    // Only root can give a file away; elsewhere the owner is ours before and after.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(banco()).constData(), 65534, 65534), 0);
    }
    struct stat antes[2];
    ::stat(QFile::encodeName(banco()).constData(), &antes[0]);
    ::stat(QFile::encodeName(pasta() + "notas.txt").constData(), &antes[1]);
    reinicia();

    app::dialogosBackup().Open = [&] { return copia; };
    ui::MsgHook hook;
    hook.answers = {true};
    restore();
    ASSERT_EQ(hook.shown.size(), 2) << descreve(hook.shown).toStdString();
    EXPECT_EQ(hook.shown[1].text, kRestoreOk);
    EXPECT_EQ(le(pasta() + "notas.txt"), "da cópia");
    const QString nomes[] = {banco(), pasta() + "notas.txt"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(nomes[i].toStdString());
        struct stat depois;
        ASSERT_EQ(::stat(QFile::encodeName(nomes[i]).constData(), &depois), 0);
        EXPECT_EQ(depois.st_mode & 07777, antes[i].st_mode & 07777);
        EXPECT_EQ(depois.st_uid, antes[i].st_uid);
        EXPECT_EQ(depois.st_gid, antes[i].st_gid);
    }
    ::chown(QFile::encodeName(banco()).constData(), ::geteuid(), ::getegid());
}

// A restore killed halfway (here by going past a file size limit, as on a full disk)
// leaves only the program's scratch work, which the next backup clears and never packs.
TEST_F(Backup, ABackupAfterAKilledRestorePacksOnlyTheFolderFiles)
{
    soOBanco();
    escreve(pasta() + "notas.txt", "atual");
    const QString grande = trabalho("grande.zip");
    testsupport::buildZip(grande, {{"notas.txt", "da cópia"}, {"grande.bin", QByteArray(4 << 20, 'g')}}, ZIP_CM_STORE);
    DmConexao->Db.close();
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            testsupport::limitFileSize(1 << 20);
            zip::extractAll(grande, pasta());
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    const QDir::Filters tudo = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    ASSERT_EQ(QDir(pasta()).entryList(tudo).size(), 3) << QDir(pasta()).entryList(tudo).join(", ").toStdString();

    reinicia();
    const QString arquivo = trabalho("depois.zip");
    const QList<Shown> shown = copiaPara(arquivo);
    ASSERT_EQ(shown.size(), 2) << descreve(shown).toStdString();
    EXPECT_EQ(shown[1].text, kBackupOk);
    EXPECT_EQ(testsupport::readZip(arquivo).keys(), QStringList({"MEROVIX.FDB", "notas.txt"}));
    EXPECT_EQ(QDir(pasta()).entryList(tudo, QDir::Name), QStringList({"MEROVIX.FDB", "notas.txt"}));
    EXPECT_EQ(le(pasta() + "notas.txt"), "atual");
}

// A database that another engine holds is neither archived (the copy would be torn) nor
// overwritten (the holder would corrupt it); the failure is reported and the program ends.
TEST_F(Backup, ADatabaseInUseIsNeitherArchivedNorOverwritten)
{
    enum Dono { Servidor, Processo };
    struct Caso
    {
        const char* nome;
        Dono dono;
        bool restaurar;
    };
    const Caso casos[] = {
        {"backup, line 1 names a server", Servidor, false},
        {"restore, line 1 names a server", Servidor, true},
        {"backup, another process has it open", Processo, false},
        {"restore, another process has it open", Processo, true},
    };
    soOBanco();
    escreve(pasta() + "notas.txt", "atual");
    const QString copia = trabalho("copia.zip");
    arquivaCopia(copia);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.dono == Processo && !OutroProcesso::disponivel())
            GTEST_SKIP() << "isql-fb is not installed: a second process cannot hold the database";
        reinicia();
        std::unique_ptr<OutroProcesso> outro;
        // Our own embedded engine holds the file exclusively while connected, so another
        // process can only have it once ours is closed (as when it came first).
        DmConexao->Db.close();
        if (c.dono == Servidor) {
            // Port 1 answers at once that nobody listens, so reopening fails quickly.
            w->LsConfig[0] = "127.0.0.1/1:" + banco();
        } else {
            outro = std::make_unique<OutroProcesso>(banco());
            ASSERT_TRUE(outro->segurando()) << outro->erro().toStdString();
        }
        auto antes = arvore(s_dir->path());
        antes.remove("Frame.ini");
        const QString arquivo = trabalho("em_uso.zip");
        (c.restaurar ? app::dialogosBackup().Open : app::dialogosBackup().Save) = [&] {
            return c.restaurar ? copia : arquivo;
        };
        ui::MsgHook hook;
        hook.answers = {true};
        c.restaurar ? restore() : backup();

        ASSERT_GE(hook.shown.size(), 2) << descreve(hook.shown).toStdString();
        EXPECT_EQ(hook.shown[1].kind, Shown::Error);
        EXPECT_EQ(hook.shown[1].text, c.restaurar ? kRestoreErro : kBackupErro);
        // Backup still tries to reopen the connection, which the holder refuses.
        EXPECT_EQ(hook.shown.size(), c.restaurar ? 2 : 3) << descreve(hook.shown).toStdString();
        if (!c.restaurar && hook.shown.size() == 3) {
            EXPECT_EQ(hook.shown[2].kind, Shown::Error);
        }
        EXPECT_EQ(fim->count(), 1);
        EXPECT_FALSE(QFileInfo::exists(arquivo));
        // Nobody wrote to the held database either: its bytes are compared too.
        auto depois = arvore(s_dir->path());
        depois.remove("Frame.ini");
        EXPECT_EQ(depois, antes);
        outro.reset();
        DmConexao->Db.close();
    }
}

// The guard on its own: which names count as a server, and which files it takes for
// databases; with nobody else on the files, nothing is in use.
TEST_F(Backup, GuardSeesServerNamesAndDatabaseFiles)
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/";
    struct Nome
    {
        QString nome;
        bool emUso;
    };
    const Nome nomes[] = {
        {"localhost:/dados/MEROVIX.FDB", true},      {"servidor:C:\\Merovix\\Dados\\MEROVIX.FDB", true},
        {"inet://servidor/dados/MEROVIX.FDB", true}, {folder + "MEROVIX.FDB", false},
        {"C:\\Merovix\\Dados\\MEROVIX.FDB", false},
    };
    for (const Nome& n : nomes) {
        SCOPED_TRACE(n.nome.toStdString());
        const app::GuardaBanco guarda(n.nome, folder);
        EXPECT_EQ(guarda.emUso(), n.emUso) << guarda.motivo().toStdString();
    }

    DmConexao->Db.close();
    escreve(folder + "copia-do-banco.bin", le(banco()));
    DmConexao->Db.open();
    escreve(folder + "texto.txt", "nada");
    escreve(folder + "vazio", {});
    escreve(folder + "quase.fdb", QByteArray("\x01\0\0\0", 4) + QByteArray(12, '\0') + QByteArray("\x03\x00", 2));
    EXPECT_EQ(app::arquivosDeBanco(folder), QStringList({folder + "copia-do-banco.bin"}));
    const app::GuardaBanco guarda(folder + "copia-do-banco.bin", folder);
    EXPECT_FALSE(guarda.emUso()) << guarda.motivo().toStdString();
}

// While the guard lives no other engine can open the database, so nothing can start
// writing to it half-way through the copy; once the guard is gone it opens again.
TEST_F(Backup, GuardKeepsOtherEnginesOutWhileAlive)
{
    if (!OutroProcesso::disponivel())
        GTEST_SKIP() << "isql-fb is not installed: a second process cannot try the database";
    DmConexao->Db.close();
    {
        const app::GuardaBanco guarda(banco(), pasta());
        ASSERT_FALSE(guarda.emUso()) << guarda.motivo().toStdString();
        OutroProcesso outro(banco());
        EXPECT_FALSE(outro.segurando());
        EXPECT_TRUE(outro.erro().contains("already opened")) << outro.erro().toStdString();
    }
    OutroProcesso depois(banco());
    EXPECT_TRUE(depois.segurando()) << depois.erro().toStdString();
}

// A restore killed once its files were all in place (here right after the last one, as a
// power cut there would) runs on the restored data at the next start; the clerk's work from
// then on survives the next backup, which finishes the restore instead of undoing it.
TEST_F(Backup, ARestoreCutAfterItsLastStepIsNotUndoneByTheNextBackup)
{
    soOBanco();
    exec("insert into clientes (nome) values ('CLIENTE DA COPIA')");
    const QString copia = trabalho("cortada.zip");
    arquivaCopia(copia); // the database, then notas.txt
    reinicia();
    exec("delete from clientes where nome = 'CLIENTE DA COPIA'");
    escreve(pasta() + "notas.txt", "atual");
    DmConexao->Db.close();
    testsupport::extractKilledAt(copia, pasta(), "placed notas.txt");

    reinicia();
    auto conta = [](const QString& nome) {
        fb::Query q(DmConexao->Transaction, "conta", "select count(*) as n from clientes where nome = :nome");
        q.setText("nome", nome);
        q.open();
        const int n = q.asInt("N");
        q.close();
        return n;
    };
    ASSERT_EQ(conta("CLIENTE DA COPIA"), 1);
    exec("insert into clientes (nome) values ('CLIENTE DEPOIS')");

    const QString arquivo = trabalho("depois_do_corte.zip");
    const QList<Shown> shown = copiaPara(arquivo);
    ASSERT_EQ(shown.size(), 2) << descreve(shown).toStdString();
    EXPECT_EQ(shown[1].text, kBackupOk);
    EXPECT_EQ(testsupport::readZip(arquivo).keys(), QStringList({"MEROVIX.FDB", "notas.txt"}));
    const QDir::Filters tudo = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    EXPECT_EQ(QDir(pasta()).entryList(tudo, QDir::Name), QStringList({"MEROVIX.FDB", "notas.txt"}));
    EXPECT_EQ(le(pasta() + "notas.txt"), "da cópia");

    reinicia();
    EXPECT_EQ(conta("CLIENTE DA COPIA"), 1);
    EXPECT_EQ(conta("CLIENTE DEPOIS"), 1);
    // The archive holds the clerk's work too.
    DmConexao->Db.close();
    escreve(banco(), testsupport::readZip(arquivo).value("MEROVIX.FDB").data);
    DmConexao->Db.open();
    EXPECT_EQ(conta("CLIENTE DEPOIS"), 1);
}

// An archive whose database the system could not open, or that holds no database under
// line 1's name, is refused before anything is replaced, saying what is wrong: the
// database and every other file stay as they were, and the next start runs on them.
TEST_F(Backup, AnArchiveWithoutAUsableDatabaseIsRefusedWithTheDatabaseUntouched)
{
    soOBanco();
    exec("delete from clientes");
    exec("insert into clientes (nome) values ('CLIENTE ATUAL')");
    escreve(pasta() + "notas.txt", "atual");
    DmConexao->Db.close();
    const QByteArray real = le(banco());
    const int pagina = int(uchar(real.at(16))) | (int(uchar(real.at(17))) << 8);
    ASSERT_GE(pagina, 1024);
    QTemporaryDir outro;
    fb::Connection::createDatabase(outro.filePath("OUTRO.FDB"));
    const QByteArray semTabelas = le(outro.filePath("OUTRO.FDB"));
    DmConexao->Db.open();

    const QString invalido =
        "O arquivo MEROVIX.FDB da cópia de segurança não é um banco de dados do sistema. Nada foi feito.";
    struct Caso
    {
        const char* nome;
        QString entrada;
        QByteArray conteudo;
        QString mensagem; // how the message starts
    };
    const Caso casos[] = {
        {"not a database", "MEROVIX.FDB", "NAO E UM BANCO", invalido},
        {"cut short inside a page", "MEROVIX.FDB", real.left(real.size() - 1000), invalido},
        {"cut short at a page", "MEROVIX.FDB", real.left(real.size() / pagina / 2 * pagina), invalido},
        {"a database without the system's tables", "MEROVIX.FDB", semTabelas, invalido},
        {"the database under another name", "DADOS.FDB", real,
         "O banco de dados da cópia de segurança se chama DADOS.FDB, e não MEROVIX.FDB como na linha 1 do arquivo "
         "config.ini: o sistema não o abriria. Nada foi feito."},
        {"no database", "leia-me.txt", "texto",
         "A cópia de segurança não contém o banco de dados MEROVIX.FDB, informado na linha 1 do arquivo config.ini. "
         "Nada foi feito."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        reinicia();
        const QString arquivo = trabalho("sem_banco.zip");
        QFile::remove(arquivo);
        testsupport::buildZip(arquivo, {{c.entrada.toUtf8(), c.conteudo}, {"notas.txt", "da cópia"}});
        struct stat antes;
        ASSERT_EQ(::stat(QFile::encodeName(banco()).constData(), &antes), 0);
        const auto arvoreAntes = arvoreSemBanco(s_dir->path());

        const QList<Shown> shown = restauraDe(arquivo);
        ASSERT_EQ(shown.size(), 2) << descreve(shown).toStdString();
        EXPECT_EQ(shown[1].kind, Shown::Error);
        EXPECT_TRUE(shown[1].text.startsWith(c.mensagem)) << shown[1].text.toStdString();
        EXPECT_EQ(fim->count(), 1);
        EXPECT_EQ(arvoreSemBanco(s_dir->path()), arvoreAntes);
        struct stat depois;
        ASSERT_EQ(::stat(QFile::encodeName(banco()).constData(), &depois), 0);
        EXPECT_EQ(depois.st_ino, antes.st_ino) << "the database file was replaced";

        reinicia();
        EXPECT_EQ(nomeDoCliente([] {
                      fb::Query q(DmConexao->Transaction, "cod", "select min(cod_cliente) as cod from clientes");
                      q.open();
                      return q.asInt("COD");
                  }()),
                  "CLIENTE ATUAL");
    }
}
