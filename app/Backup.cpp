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
// page size (a power of two from 1 KiB to 32 KiB) at offset 16, little-endian.
bool pareceBanco(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(18);
    if (head.size() < 18 || head.at(0) != 1)
        return false;
    const unsigned pageSize = unsigned(uchar(head.at(16))) | (unsigned(uchar(head.at(17))) << 8);
    return pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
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
    aguarda(w, [&] {
        const GuardaBanco guarda(linhaConfig(w.LsConfig, 1), folder);
        if (!guarda.emUso())
            count = zip::extractAll(archive, folder); // clears stale scratch first
    });

    if (count > 0)
        ui::information(&w, "Cópia de segurança restaurada com sucesso.");
    else
        ui::error(&w, "Erro ao realizar a restauração da cópia de segurança.");
    // The connection stays closed: the next start connects to the restored files.
    w.encerra();
}

} // namespace app
