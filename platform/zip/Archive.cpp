// libzip declares a global `struct zip`, which clashes with our namespace of the same name.
// The struct is opaque and only reached through zip_t, so its tag is renamed for this file.
#define zip mvx_libzip_archive
#include <zip.h>
#undef zip

#include "platform/zip/Archive.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <cstdio>
#include <optional>
#include <vector>

namespace zip {
namespace {

bool fail(QString* errorText, const QString& reason)
{
    if (errorText)
        *errorText = reason;
    return false;
}

QString openErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Discards every pending change unless the archive was closed successfully, so an
// interrupted update never touches the file on disk.
class OpenArchive {
public:
    OpenArchive(const QString& path, int flags, QString* errorText)
    {
        int code = 0;
        za_ = zip_open(QFile::encodeName(path).constData(), flags, &code);
        if (!za_)
            fail(errorText, QStringLiteral("cannot open %1: %2").arg(path, openErrorText(code)));
    }
    ~OpenArchive()
    {
        if (za_)
            zip_discard(za_);
    }
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;

    zip_t* get() const { return za_; }
    QString lastError() const { return QString::fromUtf8(zip_strerror(za_)); }
    bool close()
    {
        if (zip_close(za_) != 0)
            return false;
        za_ = nullptr;
        return true;
    }

private:
    zip_t* za_ = nullptr;
};

// Normalises an entry name to a relative path with "/" separators, or nothing when the
// entry could land outside the destination folder. Windows tools may write "\\" separators.
std::optional<QString> safeRelativePath(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        return std::nullopt;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return std::nullopt;
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

// Creates dir and records the folders that did not exist yet, so they can be removed again.
bool makeFolder(const QString& dir, QStringList& created)
{
    QStringList missing;
    for (QString d = QDir::cleanPath(dir); !QFileInfo::exists(d); d = QFileInfo(d).path())
        missing.prepend(d);
    if (!QDir().mkpath(dir))
        return false;
    created << missing;
    return true;
}

struct PendingFile {
    QString temporary;
    QString target;
};

// Writes one entry to a temporary file beside its target; the caller renames it later.
bool writeTemporary(zip_t* za, zip_uint64_t index, const zip_stat_t& st, const QString& target,
                    std::vector<PendingFile>& pending, QString* errorText)
{
    QTemporaryFile out(QFileInfo(target).path() + QStringLiteral("/.mvx-unzip-XXXXXX"));
    out.setAutoRemove(false);
    if (!out.open())
        return fail(errorText, QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
    pending.push_back({out.fileName(), target});

    zip_file_t* in = zip_fopen_index(za, index, 0);
    if (!in)
        return fail(errorText, QStringLiteral("cannot read entry %1: %2")
                                   .arg(target, QString::fromUtf8(zip_strerror(za))));
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    zip_int64_t n = 0;
    zip_uint64_t total = 0;
    bool written = true;
    while (written && (n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
        written = out.write(buffer.constData(), n) == n;
        total += zip_uint64_t(n);
    }
    // A CRC mismatch only shows up as an error on the last read.
    const QString readError = QString::fromUtf8(zip_file_strerror(in));
    zip_fclose(in);
    if (n < 0 || ((st.valid & ZIP_STAT_SIZE) && total != st.size))
        return fail(errorText, QStringLiteral("damaged entry %1: %2").arg(target, readError));
    if (!written || !out.flush())
        return fail(errorText, QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));

    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                       | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (st.valid & ZIP_STAT_MTIME)
        out.setFileTime(QDateTime::fromSecsSinceEpoch(st.mtime), QFileDevice::FileModificationTime);
    out.close();
    return true;
}

} // namespace

bool storedWithoutCompression(const QString& fileName)
{
    static const QSet<QString> packed{
        QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("z"),   QStringLiteral("zip"),
        QStringLiteral("zoo"), QStringLiteral("arc"), QStringLiteral("lzh"), QStringLiteral("arj"),
        QStringLiteral("taz"), QStringLiteral("tgz"), QStringLiteral("lha"), QStringLiteral("rar"),
        QStringLiteral("ace"), QStringLiteral("cab"), QStringLiteral("gz"),  QStringLiteral("gzip"),
        QStringLiteral("jar")};
    return packed.contains(QFileInfo(fileName).suffix().toLower());
}

int addFiles(const QString& archivePath, const QStringList& files, QString* errorText)
{
    if (files.isEmpty()) {
        fail(errorText, QStringLiteral("no files to add"));
        return 0;
    }
    // Checked up front: libzip only reads the sources while closing, and a failure there
    // would be harder to explain to the user.
    for (const QString& path : files) {
        QFile probe(path);
        if (!QFileInfo(path).isFile() || !probe.open(QIODevice::ReadOnly)) {
            fail(errorText, QStringLiteral("cannot read %1").arg(path));
            return 0;
        }
    }

    OpenArchive archive(archivePath, ZIP_CREATE, errorText);
    if (!archive.get())
        return 0;
    for (const QString& path : files) {
        const QByteArray name = QFileInfo(path).fileName().toUtf8();
        zip_source_t* source = zip_source_file(archive.get(), QFile::encodeName(path).constData(), 0, -1);
        const zip_int64_t index = source
            ? zip_file_add(archive.get(), name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
            : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            fail(errorText, QStringLiteral("cannot add %1: %2").arg(path, archive.lastError()));
            return 0;
        }
        const zip_int32_t method = storedWithoutCompression(path) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(archive.get(), zip_uint64_t(index), method, 0) != 0) {
            fail(errorText, QStringLiteral("cannot add %1: %2").arg(path, archive.lastError()));
            return 0;
        }
    }
    // libzip writes to a temporary file and renames it over the archive only on success.
    if (!archive.close()) {
        fail(errorText, QStringLiteral("cannot write %1: %2").arg(archivePath, archive.lastError()));
        return 0;
    }
    return int(files.size());
}

int extractAll(const QString& archivePath, const QString& folder, QString* errorText)
{
    if (!QFileInfo(archivePath).isFile()) {
        fail(errorText, QStringLiteral("archive not found: %1").arg(archivePath));
        return 0;
    }
    OpenArchive archive(archivePath, ZIP_RDONLY, errorText);
    if (!archive.get())
        return 0;
    zip_t* za = archive.get();

    // Every name is checked before anything is written, so a hostile archive leaves no trace.
    struct Entry {
        zip_uint64_t index;
        QString relative;
        bool isFolder;
    };
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) {
            fail(errorText, QStringLiteral("damaged archive: %1").arg(archive.lastError()));
            return 0;
        }
        const QString name = QString::fromUtf8(raw);
        const std::optional<QString> relative = safeRelativePath(name);
        const bool isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        if (!relative || (relative->isEmpty() && !isFolder)) {
            fail(errorText, QStringLiteral("refused: unsafe entry name \"%1\"").arg(name));
            return 0;
        }
        if (!relative->isEmpty()) // "./" names the folder itself
            entries.push_back({zip_uint64_t(i), *relative, isFolder});
    }

    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList createdFolders;
    std::vector<PendingFile> pending;
    auto rollBack = [&] {
        for (const PendingFile& file : pending)
            QFile::remove(file.temporary);
        for (auto it = createdFolders.crbegin(); it != createdFolders.crend(); ++it)
            QDir().rmdir(*it);
        return 0;
    };

    for (const Entry& entry : entries) {
        const QString target = root + QLatin1Char('/') + entry.relative;
        const QString dir = entry.isFolder ? target : QFileInfo(target).path();
        if (!makeFolder(dir, createdFolders)) {
            fail(errorText, QStringLiteral("cannot create folder %1").arg(dir));
            return rollBack();
        }
        if (entry.isFolder)
            continue;
        if (QFileInfo(target).isDir()) {
            fail(errorText, QStringLiteral("a folder is in the way of %1").arg(target));
            return rollBack();
        }
        zip_stat_t st;
        if (zip_stat_index(za, entry.index, 0, &st) != 0) {
            fail(errorText, QStringLiteral("damaged archive: %1").arg(archive.lastError()));
            return rollBack();
        }
        if (!writeTemporary(za, entry.index, st, target, pending, errorText))
            return rollBack();
    }

    // All entries are complete on disk; only now do they replace the existing files.
    // rename(2) swaps each one atomically, so no reader ever sees a partial file.
    int extracted = 0;
    for (const PendingFile& file : pending) {
        if (std::rename(QFile::encodeName(file.temporary).constData(),
                        QFile::encodeName(file.target).constData()) != 0) {
            fail(errorText, QStringLiteral("cannot replace %1").arg(file.target));
            pending.erase(pending.begin(), pending.begin() + extracted);
            return rollBack();
        }
        ++extracted;
    }
    return extracted;
}

} // namespace zip
