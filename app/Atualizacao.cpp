/*
 * Upgrades a database of an older version, either offered at start over message boxes or run from
 * the command line. At start, `versaoDe` reads the version over a short-lived connection. If it is
 * older than the program's, the clerk is told, and for a local folder a ZIP copy named by
 * `arquivoCopiaAtualizacao` is packed before `db::atualiza` runs. The command-line path upgrades
 * directly, reporting each step on the error output.
 */
#include "app/Atualizacao.h"

#include "app/Backup.h"
#include "app/Config.h"
#include "app/F_Wait.h"
#include "db/Database.h"
#include "db/Upgrade.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <cstdio>

namespace app {

namespace {

// The text goes out in the local 8-bit encoding, followed by a newline.
void say(FILE* out, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fputc('\n', out);
}

// The database's version, or -1 when it cannot be read now (the opening that follows
// tells why).
int versaoDe(const QString& name)
{
    // The connection is its own, closed once the version is read, so the data modules still open
    // the database afresh.
    try {
        fb::Connection conn;
        db::open(conn, name);
        const int v = db::versao(conn);
        conn.close();
        return v;
    } catch (const fb::Error&) {
        // Any engine error gives -1, which skips the offer altogether.
        return -1;
    }
}

} // namespace

QString arquivoCopiaAtualizacao(const QString& folder, int versao)
{
    const QDir dir(folder);
    // A folder path without a last name, such as the root, is named "banco".
    const QString nome = dir.dirName().isEmpty() ? QStringLiteral("banco") : dir.dirName();
    // The archive goes in the folder's parent: folder "/dados/mvx" at version 7 gives
    // "/dados/mvx-versao-7-<yyyyMMdd-HHmmss>.zip".
    return QFileInfo(dir.absolutePath()).absolutePath() + QLatin1Char('/') + nome
           + QStringLiteral("-versao-%1-%2.zip")
                 .arg(versao)
                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

void ofereceAtualizacao(QWidget* janela, const QStringList& config, QWidget* splash)
{
    const QString name = linhaConfig(config, 1);
    const int versao = versaoDe(name);
    // Unreadable, current or newer: nothing is offered.
    if (versao < 0 || versao >= db::versaoPrograma())
        return;
    // The guard shows the splash again on every return below, including the early ones.
    struct Esconde
    {
        QWidget* s;
        ~Esconde()
        {
            if (s)
                s->show();
        }
    } esconde{splash};
    if (splash)
        splash->hide();
    const QString aviso = QStringLiteral("O banco de dados é de uma versão anterior do programa e precisa ser "
                                         "atualizado para a emissão de NF-e. Até lá, as funções da NF-e ficam "
                                         "indisponíveis; o restante funciona normalmente.");
    // A server database is only told the command to run; nothing is packed or upgraded.
    if (db::isServerName(name)) {
        ui::information(janela, aviso + QStringLiteral("\n\nO banco de dados está em um servidor: faça uma cópia de "
                                                   "segurança dele e atualize-o com o comando\n"
                                                   "merovix --upgrade-database %1")
                                        .arg(name));
        return;
    }
    const QString folder = pastaConfig(config, 3);
    if (folder.isEmpty()) {
        ui::information(janela, aviso + QStringLiteral("\n\nA pasta do banco de dados não foi informada na linha 3 do "
                                                   "arquivo config.ini: sem ela não há como gravar a cópia de "
                                                   "segurança que precede a atualização."));
        return;
    }
    const QString archive = arquivoCopiaAtualizacao(folder, versao);
    if (!ui::question(janela, aviso + QStringLiteral("\n\nAntes de atualizar, o programa grava uma cópia de segurança "
                                                 "da pasta do banco de dados em\n%1\n\nDeseja atualizar o banco "
                                                 "de dados agora?")
                                      .arg(archive)))
        return;

    int count = 0;
    QString erro;
    // `empacotaPasta` gives 0 when the folder's database is in use or nothing was packed, and then
    // the upgrade is never attempted.
    const auto trabalho = [&] {
        count = empacotaPasta(name, folder, archive);
        if (count <= 0)
            return;
        try {
            fb::Connection conn;
            db::open(conn, name);
            db::atualiza(conn);
            conn.close();
        } catch (const fb::Error& e) {
            erro = e.text();
        }
    };
    // Under the wait window when it exists; otherwise the work runs directly on this thread.
    if (FWait)
        FWait->executa(trabalho);
    else
        trabalho();

    // Three outcomes: no copy and no upgrade, a copy with a failed upgrade, or both done.
    if (count <= 0)
        ui::error(janela, QStringLiteral("Erro ao realizar a cópia de segurança. O banco de dados não foi atualizado."));
    else if (!erro.isEmpty())
        ui::error(janela, erro + QStringLiteral("\n\nO banco de dados continua como estava. A cópia de segurança está em\n%1")
                              .arg(archive));
    else
        ui::information(janela, QStringLiteral("Banco de dados atualizado com sucesso. A cópia de segurança está em\n%1")
                                .arg(archive));
}

int upgradeDatabase(const Pedido& p)
{
    const QString name = p.valor;
    try {
        fb::Connection conn;
        db::open(conn, name);
        // Each step's text goes to the error output as it runs.
        const int aplicadas = db::atualiza(conn, {[](const QString& etapa) { say(stderr, etapa); }, {}});
        const int versao = db::versao(conn);
        conn.close();
        // Zero steps applied means the database was already at the program's version.
        if (aplicadas == 0)
            say(stdout, QStringLiteral("O banco de dados %1 já está na versão %2; nada foi alterado.").arg(name).arg(versao));
        else
            say(stdout, QStringLiteral("Banco de dados atualizado para a versão %1: %2").arg(versao).arg(name));
    } catch (const fb::Error& e) {
        say(stderr, e.text());
        // Any engine error ends the command with `Falhou` after printing the engine's text.
        return Falhou;
    }
    return Feito;
}

} // namespace app
