#include "app/Config.h"

#include <QFile>
#include <QStringDecoder>

namespace app {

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
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.remove('\r');
    lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

QString linhaConfig(const QStringList& lines, int n)
{
    return n >= 1 && n <= lines.size() ? lines[n - 1].trimmed() : QString();
}

QString pastaConfig(const QStringList& lines, int n)
{
    QString folder = linhaConfig(lines, n);
    if (!folder.isEmpty() && !folder.endsWith('/') && !folder.endsWith('\\'))
        folder += '/';
    return folder;
}

} // namespace app
