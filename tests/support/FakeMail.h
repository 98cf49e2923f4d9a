#pragma once
// A stand-in for the desktop's mail program: an `xdg-email` first on PATH that records its
// arguments and exits with a chosen code, so that a test sees exactly what would have been
// handed over and no mail program ever opens.
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class FakeMail
{
public:
    // script: the stand-in's body after the recording, e.g. "exit 3".
    explicit FakeMail(const QByteArray& script = "exit 0") : m_path(qgetenv("PATH"))
    {
        write(QByteArray("#!/bin/sh\nprintf '%s\\0' \"$@\" > '") + argsFile().toUtf8() + "'\n" + script + "\n");
        qputenv("PATH", m_dir.path().toUtf8() + ':' + m_path);
    }
    ~FakeMail() { qputenv("PATH", m_path); }
    FakeMail(const FakeMail&) = delete;
    FakeMail& operator=(const FakeMail&) = delete;

    // Replaces the stand-in with this file content (executable or not).
    void write(const QByteArray& content, bool executable = true) const
    {
        QFile f(m_dir.filePath("xdg-email"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        f.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner : QFile::ReadOwner);
    }

    // PATH holds only the stand-in's folder, so that the system's xdg-email is not found
    // in its place.
    void aloneOnPath() const { qputenv("PATH", m_dir.path().toUtf8()); }
    void remove() const { QFile::remove(m_dir.filePath("xdg-email")); }

    bool ran() const { return QFile::exists(argsFile()); }
    // The arguments of the last run, exactly as received.
    QStringList arguments() const
    {
        QFile f(argsFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray& a : f.readAll().split('\0'))
            out << QString::fromUtf8(a);
        out.removeLast(); // after the last terminator
        return out;
    }

private:
    QString argsFile() const { return m_dir.filePath("argumentos"); }

    QTemporaryDir m_dir;
    QByteArray m_path;
};

} // namespace testsupport
