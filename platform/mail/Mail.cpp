#include "platform/mail/Mail.h"

#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>

namespace mail {

namespace {

bool isAsciiAlnum(QChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Letters, digits and ".", "_", "+", "-"; not starting with "." or "-" (an option to
// xdg-email), not ending with ".", no "..".
bool isLocalPart(const QString& s)
{
    if (s.isEmpty() || s.size() > 64 || s.startsWith('.') || s.startsWith('-') || s.endsWith('.') || s.contains(".."))
        return false;
    for (QChar c : s)
        if (!isAsciiAlnum(c) && c != '.' && c != '_' && c != '+' && c != '-')
            return false;
    return true;
}

// Two or more labels of letters, digits and inner hyphens; the last of letters only.
bool isDomain(const QString& s)
{
    const QStringList labels = s.split('.');
    if (labels.size() < 2)
        return false;
    for (const QString& label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-'))
            return false;
        for (QChar c : label)
            if (!isAsciiAlnum(c) && c != '-')
                return false;
    }
    const QString& top = labels.last();
    if (top.size() < 2)
        return false;
    for (QChar c : top)
        if (!c.isLetter())
            return false;
    return true;
}

} // namespace

bool isPlainAddress(const QString& address)
{
    if (address.size() > 254)
        return false;
    const QStringList parts = address.split('@');
    return parts.size() == 2 && isLocalPart(parts[0]) && isDomain(parts[1]);
}

QStringList arguments(const Message& m)
{
    if (!isPlainAddress(m.to))
        throw Error(QStringLiteral("Endereço de e-mail inválido: \"%1\".").arg(m.to));
    const QFileInfo file(m.attachment);
    if (m.attachment.isEmpty() || !file.isFile())
        throw Error(QStringLiteral("Anexo inexistente: \"%1\".").arg(m.attachment));
    // Everything is passed as UTF-8 whatever the locale; without --utf8 xdg-email would
    // convert from the locale's charset and refuse accents under a C locale. The address
    // goes last, where xdg-email takes recipients.
    return QStringList{"--utf8", "--subject", m.subject, "--body", m.body, "--attach", file.absoluteFilePath(), m.to};
}

int send(const Message& m, int waitMs)
{
    const QStringList args = arguments(m);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return kNotLoaded;

    // An argument list, never a shell: no text of the message is ever interpreted.
    auto* p = new QProcess;
    p->setProgram(program);
    p->setArguments(args);
    p->setStandardInputFile(QProcess::nullDevice());
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start();
    if (!p->waitForStarted()) {
        delete p;
        return kNotLoaded;
    }
    if (p->waitForFinished(waitMs)) {
        // A mail program killed by a signal has no exit code: told as a general failure.
        const int result = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : 1;
        delete p;
        return result;
    }
    // xdg-email returns once the mail program has the message, except where the mail
    // program itself runs in its place (a mail client not yet open runs until the user
    // closes it). Past the wait the message is in the user's hands: the process is left
    // running. Its object must not be destroyed while it runs (a destroyed QProcess kills
    // its process): it deletes itself when the process ends, and if this program ends
    // first the process simply goes on.
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    return 0;
}

} // namespace mail
