/*
 * Reads and writes the program's config.ini and finds the folders for it and for the data.
 * carregaConfig loads the file as lines, and linhaConfig and pastaConfig pick one by its 1-based
 * number. pastaDoConfig and pastaDeDados decide by the same rule, configAoLado, between the
 * program's own folder and the XDG folders, so the configuration and the data go to the same
 * place. gravaConfig writes the three lines that linhaConfig later reads, and versao formats the
 * build's version.
 */
#include "app/Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace app {

QString versao()
{
    // Two digits for the minor version and the release.
    return QStringLiteral("%1.%2.%3")
        .arg(MEROVIX_VERSION_MAJOR)
        .arg(MEROVIX_VERSION_MINOR, 2, 10, QLatin1Char('0'))
        .arg(MEROVIX_VERSION_PATCH, 2, 10, QLatin1Char('0'));
}

bool carregaConfig(const QString& path, QStringList& lines, QString* error)
{
    lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível abrir o arquivo de configuração \"%1\": %2")
                         .arg(path, f.exists() ? f.errorString() : QStringLiteral("arquivo inexistente."));
        return false;
    }
    // A file from a Windows editor may be Latin-1; everything else is taken as UTF-8.
    const QByteArray bytes = f.read(64 * 1024);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are read again as Latin-1, which accepts any byte.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // Removing '\r' makes CRLF files split like LF ones; one final empty line is dropped, so
    // "a\nb\n" gives ["a", "b"].
    text.remove('\r');
    lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

QString linhaConfig(const QStringList& lines, int n)
{
    // Numbers start at 1; 0 or a number past the end gives an empty string.
    return n >= 1 && n <= lines.size() ? lines[n - 1].trimmed() : QString();
}

QString pastaConfig(const QStringList& lines, int n)
{
    QString folder = linhaConfig(lines, n);
    // An empty line stays empty; otherwise a '/' is added unless the folder already ends in '/' or
    // '\'.
    if (!folder.isEmpty() && !folder.endsWith('/') && !folder.endsWith('\\'))
        folder += '/';
    return folder;
}

namespace {

QString comBarra(QString folder)
{
    // cleanPath removes doubled and trailing slashes, and the one '/' is added back: "/opt/x//"
    // gives "/opt/x/".
    folder = QDir::cleanPath(folder);
    return folder.endsWith('/') ? folder : folder + '/';
}

// An XDG base folder: the variable when it holds an absolute path, else the default
// under the home folder.
QString baseXdg(const char* variable, const QString& padrao)
{
    const QString value = qEnvironmentVariable(variable);
    // An empty or relative value is ignored and the default is used.
    if (QDir::isAbsolutePath(value))
        return value;
    return QDir(QDir::homePath()).filePath(padrao);
}

bool configAoLado(const QString& programDir)
{
    // A config.ini already beside the program wins, even under /usr.
    if (QFileInfo::exists(QDir(programDir).filePath("config.ini")))
        return true;
    // The package manager owns /usr: a program installed there never writes beside itself,
    // even when run by root.
    const QString dir = QDir::cleanPath(QFileInfo(programDir).absoluteFilePath());
    if (dir == "/usr" || dir.startsWith("/usr/"))
        return false;
    return QFileInfo(dir).isWritable();
}

} // namespace

QString pastaDoConfig(const QString& programDir)
{
    return configAoLado(programDir) ? comBarra(programDir)
                                    : comBarra(baseXdg("XDG_CONFIG_HOME", ".config") + "/merovix");
}

QString pastaDeDados(const QString& programDir)
{
    return configAoLado(programDir) ? comBarra(programDir + "/data")
                                    : comBarra(baseXdg("XDG_DATA_HOME", ".local/share") + "/merovix");
}

bool gravaConfig(const QString& folder, const QString& database, const QString& workFolder,
                 const QString& databaseFolder, QString* error)
{
    const QString path = QDir(folder).filePath("config.ini");
    QSaveFile f(path);
    // The folder is made first; QSaveFile writes to a temporary file and commit replaces
    // config.ini only when every step succeeded, so a failure leaves the old file whole.
    const bool ok = QDir().mkpath(folder) && f.open(QIODevice::WriteOnly)
                    && f.write((database + '\n' + workFolder + '\n' + databaseFolder + '\n').toUtf8()) >= 0
                    && f.commit();
    if (!ok && error)
        *error = QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2").arg(path, f.errorString());
    return ok;
}

} // namespace app
