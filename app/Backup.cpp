#include "app/Backup.h"

#include "app/Config.h"
#include "app/F_Principal.h"
#include "app/F_Wait.h"
#include "core/Scratch.h"
#include "db/Database.h"
#include "db/Dm_Conexao.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "platform/zip/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace app {

namespace {

const char* const kTitulo = "Cópia de Segurança";
const char* const kFaltaPasta =
    "A pasta do banco de dados não foi informada na linha 3 do arquivo config.ini. Nada foi feito.";

// A Firebird or InterBase database starts with its header page: page type 1, and the
// page size (a power of two from 1 KiB to 32 KiB) at offset 16, little-endian. The page
// size, 0 when the file does not start so.
unsigned tamanhoPagina(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(18);
    if (head.size() < 18 || head.at(0) != 1)
        return 0;
    const unsigned pageSize = unsigned(uchar(head.at(16))) | (unsigned(uchar(head.at(17))) << 8);
    return pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0 ? pageSize : 0;
}

bool pareceBanco(const QString& path)
{
    return tamanhoPagina(path) != 0;
}

const char* const kRecuperacaoConcluida = "Uma restauração de cópia de segurança interrompida foi concluída: "
                                          "os dados restaurados estão em uso.";
const char* const kRecuperacaoDesfeita = "Uma restauração de cópia de segurança interrompida foi desfeita: os "
                                         "dados anteriores a ela foram mantidos.";
const char* const kRecuperacaoPendente = "Uma restauração de cópia de segurança interrompida não pôde ser desfeita. "
                                         "Os arquivos anteriores a ela estão guardados em uma pasta oculta "
                                         "(.mvx-restore-...) de %1.";
const char* const kSemBanco = "A cópia de segurança não contém o banco de dados %1, informado na linha 1 do "
                              "arquivo config.ini. Nada foi feito.";
const char* const kOutroNome = "O banco de dados da cópia de segurança se chama %2, e não %1 como na linha 1 do "
                               "arquivo config.ini: o sistema não o abriria. Nada foi feito.";
const char* const kForaDaPasta = "O banco de dados %1, informado na linha 1 do arquivo config.ini, não está na "
                                 "pasta informada na linha 3. Nada foi feito.";
const char* const kBancoInvalido =
    "O arquivo %1 da cópia de segurança não é um banco de dados do sistema. Nada foi feito.\n\n%2";

// The engine writes to every database it opens, so it checks a copy (a clone where the
// file system makes one), and the file restored is the archive's, byte for byte.
QString verificaCopia(const QString& banco, const QString& copia)
{
    QFile::remove(copia);
    QString motivo = QFile::copy(banco, copia)
                         ? db::checkSystemTables(copia)
                         : QStringLiteral("Não foi possível copiar o arquivo para verificá-lo.");
    QFile::remove(copia);
    return motivo;
}

// Why the files a restore has written apart (staged, mirroring the archive) must not
// replace the folder's: the configured database (line 1) must be among them under its
// own name, and open as one of the system's. Empty when they may.
QString recusaRestauracao(const QString& databaseName, const QString& folder, const QString& staged)
{
    const QFileInfo banco(databaseName);
    if (QFileInfo(banco.absolutePath()).canonicalFilePath() != QFileInfo(folder).canonicalFilePath())
        return QString::fromUtf8(kForaDaPasta).arg(databaseName);
    const QString nome = banco.fileName();
    const QString restaurado = staged + QLatin1Char('/') + nome;
    if (!QFileInfo(restaurado).isFile()) {
        QStringList outros;
        for (const QFileInfo& fi : QDir(staged).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            if (pareceBanco(fi.absoluteFilePath()))
                outros << fi.fileName();
        return outros.isEmpty() ? QString::fromUtf8(kSemBanco).arg(nome)
                                : QString::fromUtf8(kOutroNome).arg(nome, outros.join(QStringLiteral(", ")));
    }
    const unsigned pagina = tamanhoPagina(restaurado);
    QString motivo;
    if (pagina == 0)
        motivo = QStringLiteral("O arquivo não começa por uma página de cabeçalho de banco de dados.");
    else if (QFileInfo(restaurado).size() % pagina != 0)
        motivo = QStringLiteral("O tamanho do arquivo não é um número inteiro de páginas de %1 bytes: ele está "
                                "incompleto.")
                     .arg(pagina);
    else
        motivo = verificaCopia(restaurado, QFileInfo(staged).path() + QStringLiteral("/verifica.fdb"));
    return motivo.isEmpty() ? QString() : QString::fromUtf8(kBancoInvalido).arg(nome, motivo);
}

// The embedded engine's own word on whether another engine holds the file.
bool outroMotorSegura(const QString& path, QString* texto)
{
    fb::Connection probe;
    try {
        db::open(probe, path);
        probe.close();
        return false;
    } catch (const fb::Error& e) {
        // Any other failure (not a database of ours, wrong version...) is no sign of use:
        // the file is archived or replaced like every other file of the folder.
        const bool held = e.text().contains(QLatin1String("already opened with engine instance"))
                          || e.text().contains(QLatin1String("error during \"lock\" operation"));
        if (held && texto)
            *texto = e.text();
        return held;
    }
}

// The files directly in the folder, as full paths (the folder text with its trailing
// separator, then the name). The archive itself is left out when it lies in the folder,
// so that it is not packed into itself, and so is the program's own scratch work.
QStringList arquivosDaPasta(const QString& folder, const QString& archive)
{
    QStringList paths;
    const QString self = QFileInfo(archive).absoluteFilePath();
    const QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (fi.absoluteFilePath() == self || core::isScratchName(fi.fileName()))
            continue;
        paths << folder + fi.fileName();
    }
    return paths;
}

// Runs the file work under the wait window, which keeps painting meanwhile.
void aguarda(TFPrincipal& w, const std::function<void()>& work)
{
    std::unique_ptr<TFWait> own;
    TFWait* wait = FWait;
    if (!wait) {
        own = std::make_unique<TFWait>(&w);
        wait = own.get();
    }
    wait->executa(work);
}

QString escolheArquivo(TFPrincipal& w, bool salvar)
{
    const auto& hook = salvar ? dialogosBackup().Save : dialogosBackup().Open;
    if (hook)
        return hook();
    std::unique_ptr<QFileDialog> d(criaDialogoBackup(&w, salvar));
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty())
        return {};
    return d->selectedFiles().constFirst();
}

void fechaConexao()
{
    DmConexao->Db.close();
}

} // namespace

DialogosBackup& dialogosBackup()
{
    static DialogosBackup d;
    return d;
}

QFileDialog* criaDialogoBackup(QWidget* parent, bool salvar)
{
    auto* d = new QFileDialog(parent, QString::fromUtf8(kTitulo), QDir::homePath());
    d->setObjectName(salvar ? "Save" : "Open");
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setDefaultSuffix("zip");
    if (salvar) {
        d->setAcceptMode(QFileDialog::AcceptSave);
        // An existing archive is updated, not replaced: there is nothing to confirm.
        d->setOption(QFileDialog::DontConfirmOverwrite);
        d->setNameFilters({"Arquivos de ZIP (*.zip)", "Todos os Arquivos (*.*)"});
    } else {
        d->setAcceptMode(QFileDialog::AcceptOpen);
        // A typed name that does not exist comes back, and is answered with our message.
        d->setFileMode(QFileDialog::AnyFile);
        d->setNameFilters({"Arquivos ZIP (*.zip)", "Todos os aqruivos (*.*)"});
    }
    d->selectFile("Bck_Merovix.zip");
    return d;
}

QStringList arquivosDeBanco(const QString& folder)
{
    QStringList found;
    // A database being built under a scratch name is not one of the folder's yet; when
    // abandoned, it is cleared before the work, with its own check that nobody holds it.
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (!core::isScratchName(fi.fileName()) && pareceBanco(fi.absoluteFilePath()))
            found << fi.absoluteFilePath();
    return found;
}

GuardaBanco::GuardaBanco(const QString& databaseName, const QString& folder)
{
    if (db::isServerName(databaseName.trimmed())) {
        m_motivo = QStringLiteral("the database is served by %1").arg(databaseName.trimmed());
        return;
    }
    const QStringList bancos = arquivosDeBanco(folder);
    for (const QString& path : bancos) {
        QString texto;
        if (outroMotorSegura(path, &texto)) {
            m_motivo = texto;
            return;
        }
    }
    // The Firebird engine on Linux holds its database file with flock(), exclusively
    // (Super) or shared (Classic). Taking it exclusively here also catches the shared
    // holders an engine in Classic mode lets through, and keeps every other engine out
    // until the work is done.
    for (const QString& path : bancos) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue; // unreadable: the archiver will report it
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK) {
                m_motivo = QStringLiteral("%1 is held by another process").arg(path);
                return;
            }
            continue;
        }
        m_travas << fd;
    }
}

int empacotaPasta(const QString& databaseName, const QString& folder, const QString& archive)
{
    const GuardaBanco guarda(databaseName, folder);
    if (guarda.emUso())
        return 0;
    // What a restore or a database creation cut short left behind goes first.
    zip::clearStaleScratch(folder);
    return zip::addFiles(archive, arquivosDaPasta(folder, archive));
}

GuardaBanco::~GuardaBanco()
{
    for (int fd : m_travas)
        ::close(fd); // releases the lock
}

void FazerCpiadeSegurana1Click(TFPrincipal& w)
{
    const QString folder = pastaConfig(w.LsConfig, 3);
    if (folder.isEmpty()) {
        ui::error(&w, QString::fromUtf8(kFaltaPasta));
        return;
    }
    const QString archive = escolheArquivo(w, true);
    if (archive.isEmpty())
        return;
    ui::information(&w, "O sistema será encerrado automaticamente.");
    fechaConexao();

    int count = 0;
    aguarda(w, [&] { count = empacotaPasta(linhaConfig(w.LsConfig, 1), folder, archive); });

    if (count > 0)
        ui::information(&w, "Cópia de segurança realizada com sucesso.");
    else
        ui::error(&w, "Erro ao realizar a cópia de segurança.");

    try {
        DmConexao->Db.open();
    } catch (const fb::Error& e) {
        ui::error(&w, e.text());
    }
    w.encerra();
}

void RestaurarCpiadeSegurana1Click(TFPrincipal& w)
{
    const QString folder = pastaConfig(w.LsConfig, 3);
    if (folder.isEmpty()) {
        ui::error(&w, QString::fromUtf8(kFaltaPasta));
        return;
    }
    const QString archive = escolheArquivo(w, false);
    if (archive.isEmpty())
        return;
    if (!QFileInfo(archive).isFile()) {
        ui::error(&w, "Arquivo inexistente.");
        return;
    }
    if (!ui::question(&w, "Esta operação irá sobrescrever todos os dados existentes no seu programa. "
                          "Você realmente deseja realizar esta operação?"))
        return;
    fechaConexao();

    int count = 0;
    QString recusa; // why the archive's database was refused
    aguarda(w, [&] {
        const QString banco = linhaConfig(w.LsConfig, 1);
        const GuardaBanco guarda(banco, folder);
        if (guarda.emUso())
            return;
        // Finishes a restore cut short first; the database is checked before it is swapped in.
        count = zip::extractAll(archive, folder, nullptr, [&](const QString& staged, QString* errorText) {
            recusa = recusaRestauracao(banco, folder, staged);
            if (errorText)
                *errorText = recusa;
            return recusa.isEmpty();
        });
    });

    if (count > 0)
        ui::information(&w, "Cópia de segurança restaurada com sucesso.");
    else
        ui::error(&w, recusa.isEmpty() ? QStringLiteral("Erro ao realizar a restauração da cópia de segurança.") : recusa);
    // The connection stays closed: the next start connects to the restored files.
    w.encerra();
}

AvisoRecuperacao recuperaRestauracao(const QStringList& config)
{
    const QString folder = pastaConfig(config, 3);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const zip::Recovery feito = zip::clearStaleScratch(folder);
    if (feito.kept > 0)
        return {QString::fromUtf8(kRecuperacaoPendente).arg(folder), true};
    if (feito.undone > 0)
        return {QString::fromUtf8(kRecuperacaoDesfeita), false};
    if (feito.finished > 0)
        return {QString::fromUtf8(kRecuperacaoConcluida), false};
    return {};
}

void recuperaRestauracao(const QStringList& config, QWidget* splash)
{
    const AvisoRecuperacao aviso = recuperaRestauracao(config);
    if (aviso.texto.isEmpty())
        return;
    const bool visivel = splash && splash->isVisible();
    if (visivel)
        splash->hide(); // it stays on top and would hide the box
    if (aviso.erro)
        ui::error(nullptr, aviso.texto);
    else
        ui::information(nullptr, aviso.texto);
    if (visivel)
        splash->show();
}

} // namespace app
