// libzip declares a global `struct zip`, which clashes with our namespace of the same name.
// The struct is opaque and only reached through zip_t, so its tag is renamed for this file.
#define zip mvx_libzip_archive
#include <zip.h>
#undef zip

#include "platform/zip/Archive.h"

#include "core/Scratch.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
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
class OpenArchive
{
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

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// A file descriptor closed on every way out.
class Fd
{
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// What lies at path, without following a link there: nothing when it is missing.
// errno-style code in err for any other failure to look.
std::optional<struct stat> lookAt(const QString& path, int& err)
{
    struct stat st;
    err = 0;
    if (::lstat(native(path).constData(), &st) == 0)
        return st;
    if (errno != ENOENT)
        err = errno;
    return std::nullopt;
}

// Holds path (a scratch file or folder) against every other process while alive; invalid
// when another running process already holds it.
Fd holdExclusively(const QString& path, bool folder)
{
    Fd fd(::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (folder ? O_DIRECTORY : 0)));
    if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Fd();
    return fd;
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

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The scratch folder of one extraction, directly in the destination folder so that every
// rename stays on one file system: "new" holds the extracted files until they are swapped
// in, "old" the originals they replace until the work is done, and "journal" the phase
// reached. It is renamed to the "done" name before it is removed, so that its removal,
// cut short, is never taken for an extraction to undo.
const char* const kWorkTag = "restore-";
const char* const kDoneTag = "done-";

QString workPrefix()
{
    return core::scratchPrefix() + QLatin1String(kWorkTag);
}

std::function<void(const QString&)>& stepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void step(const QString& name)
{
    if (stepHook())
        stepHook()(name);
}

bool syncFolder(const QString& path)
{
    const Fd dir(::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.valid() && ::fsync(dir.get()) == 0;
}

// The phase an extraction has reached. While staging, nothing in the destination has been
// touched; while swapping, the originals go aside one by one and the new files come in;
// once swapped, every new file is in place and only the originals set aside remain to go;
// while undoing (a step failed), the originals go back.
enum class Phase { Staging, Swapping, Swapped, Undoing };

struct Journal
{
    struct File
    {
        QString relative;
        bool original = false; // a file stood there when the swapping began
    };
    Phase phase = Phase::Staging;
    std::vector<File> files;
    QStringList folders; // made for the entries, parents first
};

const char* const kPhaseNames[] = {"staging", "swapping", "swapped", "undoing"};

// Replaces the journal whole: written aside, synced, renamed over, the folder synced.
bool writeJournal(const QString& work, const Journal& journal)
{
    QJsonArray files;
    for (const Journal::File& f : journal.files)
        files.append(QJsonObject{{QStringLiteral("name"), f.relative}, {QStringLiteral("original"), f.original}});
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("phase"), QLatin1String(kPhaseNames[int(journal.phase)])},
                                                       {QStringLiteral("files"), files},
                                                       {QStringLiteral("folders"), QJsonArray::fromStringList(journal.folders)}})
                                 .toJson(QJsonDocument::Compact);
    const QString aside = work + QStringLiteral("/journal.new");
    {
        const Fd out(::open(native(aside).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid() || !writeAll(out.get(), bytes.constData(), size_t(bytes.size())) || ::fsync(out.get()) != 0)
            return false;
    }
    return ::rename(native(aside).constData(), native(work + QStringLiteral("/journal")).constData()) == 0
           && syncFolder(work);
}

// The journal of a scratch folder; nothing when it has none or it cannot be read.
std::optional<Journal> readJournal(const QString& work)
{
    QFile f(work + QStringLiteral("/journal"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(f.read(64 << 20)).object();
    Journal journal;
    const QString phase = o.value(QStringLiteral("phase")).toString();
    const auto* named = std::find(std::begin(kPhaseNames), std::end(kPhaseNames), phase.toStdString());
    if (named == std::end(kPhaseNames))
        return std::nullopt;
    journal.phase = Phase(named - std::begin(kPhaseNames));
    for (const QJsonValue& v : o.value(QStringLiteral("files")).toArray())
        journal.files.push_back({v.toObject().value(QStringLiteral("name")).toString(),
                                 v.toObject().value(QStringLiteral("original")).toBool()});
    for (const QJsonValue& v : o.value(QStringLiteral("folders")).toArray())
        journal.folders << v.toString();
    return journal;
}

// Whether every folder on the way from root to relative is a real folder (never a link),
// making the missing ones when `make` is set.
bool clearWay(const QString& root, const QString& relative, bool make)
{
    QString way = root;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        way += QLatin1Char('/') + parts[i];
        int err = 0;
        const auto st = lookAt(way, err);
        if (st ? !S_ISDIR(st->st_mode) : (err != 0 || !make || ::mkdir(native(way).constData(), 0777) != 0))
            return false;
    }
    return true;
}

// Moves the original set aside under work/old back to root, over the new file if it came.
bool putBack(const QString& root, const QString& work, const QString& relative)
{
    const QString target = root + QLatin1Char('/') + relative;
    int err = 0;
    const auto st = lookAt(target, err);
    return clearWay(root, relative, true) && err == 0 && (!st || S_ISREG(st->st_mode))
           && ::rename(native(work + QStringLiteral("/old/") + relative).constData(), native(target).constData()) == 0;
}

// Undoes a swapping cut short, as its journal lists it: each original set aside goes
// back, each new file placed where nothing stood goes, the folders made for the entries
// go when empty. Running it again changes nothing more. False when an original could
// not go back: the work folder must then be kept.
bool undoSwapping(const QString& root, const QString& work, const Journal& journal)
{
    bool allBack = true;
    for (auto it = journal.files.rbegin(); it != journal.files.rend(); ++it) {
        const std::optional<QString> relative = safeRelativePath(it->relative);
        if (!relative || relative->isEmpty() || core::isScratchName(relative->section(QLatin1Char('/'), 0, 0))) {
            allBack = false; // not a name extractAll writes: leave it all for a person to see
            continue;
        }
        int err = 0;
        if (lookAt(work + QStringLiteral("/old/") + *relative, err)) {
            allBack = putBack(root, work, *relative) && allBack;
        } else if (!it->original && err == 0 && !lookAt(work + QStringLiteral("/new/") + *relative, err) && err == 0) {
            // Placed where nothing stood: it goes, if it is still a plain file of ours.
            const QString target = root + QLatin1Char('/') + *relative;
            const auto st = clearWay(root, *relative, false) ? lookAt(target, err) : std::nullopt;
            if (st && S_ISREG(st->st_mode))
                ::unlink(native(target).constData());
        }
        // Otherwise the original never left its place, or is back already.
    }
    for (auto it = journal.folders.crbegin(); it != journal.folders.crend(); ++it) {
        const std::optional<QString> relative = safeRelativePath(*it);
        if (relative && !relative->isEmpty() && clearWay(root, *relative, false))
            ::rmdir(native(root + QLatin1Char('/') + *relative).constData()); // kept when not empty
    }
    return allBack;
}

// What a work folder without a journal holds: the originals it set aside go back.
bool putBackOriginals(const QString& root, const QString& work)
{
    const QString old = work + QStringLiteral("/old");
    bool allBack = true;
    QDirIterator it(old, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        allBack = putBack(root, work, QDir(old).relativeFilePath(it.next())) && allBack;
    return allBack;
}

// Removes a finished work folder: renamed first, so that a removal cut short is never
// taken for an extraction to undo.
void removeDone(const QString& root, const QString& work)
{
    const QString done = root + QLatin1Char('/') + core::scratchPrefix() + QLatin1String(kDoneTag)
                         + work.mid(work.lastIndexOf(QLatin1Char('/')) + 1 + workPrefix().size());
    if (::rename(native(work).constData(), native(done).constData()) == 0)
        QDir(done).removeRecursively();
    else
        QDir(work).removeRecursively();
}

struct Entry
{
    zip_uint64_t index = 0;
    QString relative;
    bool isFolder = false;
    zip_uint64_t size = 0;
    std::optional<time_t> mtime;
    std::optional<struct stat> original; // the file it replaces
};

// Writes one entry to path (a new file), never more than its declared size, with the
// permissions and owner of the file it will replace, and its time from the archive.
bool writeEntry(zip_t* za, const Entry& entry, const QString& path, QString* errorText)
{
    Fd out(::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid())
        return fail(errorText, QStringLiteral("cannot write %1: %2").arg(entry.relative, systemError(errno)));

    zip_file_t* in = zip_fopen_index(za, entry.index, 0);
    if (!in)
        return fail(
            errorText,
            QStringLiteral("cannot read entry %1: %2").arg(entry.relative, QString::fromUtf8(zip_strerror(za))));
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    zip_int64_t n = 0;
    zip_uint64_t total = 0;
    bool written = true;
    int writeError = 0;
    // One byte more than declared is asked for, to notice an entry that does not end there.
    while (written && total <= entry.size
           && (n = zip_fread(in, buffer.data(),
                             std::min<zip_uint64_t>(zip_uint64_t(buffer.size()), entry.size - total + 1)))
                  > 0) {
        total += zip_uint64_t(n);
        if (total <= entry.size) {
            written = writeAll(out.get(), buffer.constData(), size_t(n));
            writeError = errno;
        }
    }
    // A CRC mismatch only shows up as an error on the last read.
    const QString readError = QString::fromUtf8(zip_file_strerror(in));
    zip_fclose(in);
    if (!written)
        return fail(errorText, QStringLiteral("cannot write %1: %2").arg(entry.relative, systemError(writeError)));
    if (total > entry.size)
        return fail(errorText,
                    QStringLiteral("refused: entry %1 is larger than its declared size").arg(entry.relative));
    if (n < 0 || total != entry.size)
        return fail(errorText, QStringLiteral("damaged entry %1: %2").arg(entry.relative, readError));

    if (entry.original) {
        // The owner can only be given away with privileges; the group, by its members.
        if (::fchown(out.get(), entry.original->st_uid, entry.original->st_gid) != 0)
            (void)::fchown(out.get(), uid_t(-1), entry.original->st_gid);
        if (::fchmod(out.get(), entry.original->st_mode & 07777) != 0)
            return fail(errorText,
                        QStringLiteral("cannot set the permissions of %1: %2").arg(entry.relative, systemError(errno)));
    }
    if (entry.mtime) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {*entry.mtime, 0}};
        ::futimens(out.get(), times);
    }
    if (::fsync(out.get()) != 0)
        return fail(errorText, QStringLiteral("cannot write %1: %2").arg(entry.relative, systemError(errno)));
    return true;
}

// Reads and checks the archive's entries. Nothing is written.
bool readEntries(zip_t* za, std::vector<Entry>& entries, QString* errorText)
{
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        zip_stat_t st;
        if (!raw || zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0)
            return fail(errorText, QStringLiteral("damaged archive: %1").arg(QString::fromUtf8(zip_strerror(za))));
        const QString name = QString::fromUtf8(raw);
        const std::optional<QString> relative = safeRelativePath(name);
        const bool isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        if (!relative || (relative->isEmpty() && !isFolder))
            return fail(errorText, QStringLiteral("refused: unsafe entry name \"%1\"").arg(name));
        if (relative->isEmpty()) // "./" names the folder itself
            continue;
        // The program's own scratch names are never archived, and must not meet its work.
        if (core::isScratchName(relative->section(QLatin1Char('/'), 0, 0)))
            return fail(errorText, QStringLiteral("refused: reserved entry name \"%1\"").arg(name));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX) {
            const mode_t type = mode_t(attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return fail(errorText, QStringLiteral("refused: \"%1\" is a link or a special file").arg(name));
        }
        Entry entry;
        entry.index = zip_uint64_t(i);
        entry.relative = *relative;
        entry.isFolder = isFolder;
        if (!isFolder) {
            if (!(st.valid & ZIP_STAT_SIZE))
                return fail(errorText, QStringLiteral("refused: entry \"%1\" declares no size").arg(name));
            entry.size = st.size;
        }
        if (st.valid & ZIP_STAT_MTIME)
            entry.mtime = st.mtime;
        entries.push_back(entry);
    }
    return true;
}

// Checks every target below root against the archive itself and the file system, records
// the files each entry replaces, and lists the folders the entries need (parents first).
bool checkTargets(const QString& root, std::vector<Entry>& entries, QStringList& folders, QString* errorText)
{
    // The nearest existing folder answers for the file system the entries will land on.
    QString existing = root;
    while (!QFileInfo(existing).isDir() && existing != QFileInfo(existing).path())
        existing = QFileInfo(existing).path();
    const long nameMax = ::pathconf(native(existing).constData(), _PC_NAME_MAX);
    const qsizetype nameLimit = nameMax > 0 ? qsizetype(nameMax) : NAME_MAX;
    // The longest path the work uses: an original set aside in the scratch folder.
    const qsizetype scratchOverhead = native(QStringLiteral("/%1XXXXXX/old/").arg(workPrefix())).size();

    QHash<QString, bool> shape; // relative path -> is a folder
    for (const Entry& entry : entries) {
        const QStringList parts = entry.relative.split(QLatin1Char('/'));
        QString path;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (native(parts[i]).size() > nameLimit)
                return fail(errorText,
                            QStringLiteral("refused: the name \"%1\" is too long for the file system").arg(parts[i]));
            path += (i ? QStringLiteral("/") : QString()) + parts[i];
            const bool folder = i + 1 < parts.size() || entry.isFolder;
            const auto known = shape.constFind(path);
            if (known != shape.constEnd() && (!folder || !*known))
                return fail(errorText,
                            QStringLiteral("refused: \"%1\" is named twice, or as a file and as a folder").arg(path));
            shape.insert(path, folder);
        }
        if (native(root).size() + scratchOverhead + native(entry.relative).size() >= PATH_MAX)
            return fail(errorText, QStringLiteral("refused: the path of \"%1\" is too long").arg(entry.relative));
    }

    for (auto it = shape.constBegin(); it != shape.constEnd(); ++it) {
        const QString target = root + QLatin1Char('/') + it.key();
        int err = 0;
        const auto st = lookAt(target, err);
        if (err != 0 && err != ENOTDIR)
            return fail(errorText, QStringLiteral("cannot check %1: %2").arg(target, systemError(err)));
        if (!st)
            continue; // missing (a file on its way is refused on its own)
        if (S_ISLNK(st->st_mode))
            return fail(errorText, QStringLiteral("refused: a link is in the way of %1").arg(target));
        if (it.value() && !S_ISDIR(st->st_mode))
            return fail(errorText, QStringLiteral("refused: a file is in the way of the folder %1").arg(target));
        if (!it.value() && S_ISDIR(st->st_mode))
            return fail(errorText, QStringLiteral("refused: a folder is in the way of %1").arg(target));
        if (!it.value() && !S_ISREG(st->st_mode))
            return fail(errorText, QStringLiteral("refused: %1 is not a plain file").arg(target));
    }

    zip_uint64_t needed = 0;
    for (Entry& entry : entries) {
        if (entry.isFolder)
            continue;
        int err = 0;
        entry.original = lookAt(root + QLatin1Char('/') + entry.relative, err);
        needed += entry.size;
        if (needed < entry.size) // wrapped around
            needed = std::numeric_limits<zip_uint64_t>::max();
    }
    // The originals are only moved aside, so every entry needs its full size anew.
    struct statvfs fs;
    if (::statvfs(native(existing).constData(), &fs) == 0) {
        const zip_uint64_t available = zip_uint64_t(fs.f_bavail) * zip_uint64_t(fs.f_frsize);
        if (needed > available)
            return fail(errorText, QStringLiteral("refused: the archive needs %1 bytes, and %2 bytes are free")
                                       .arg(needed)
                                       .arg(available));
    }

    for (auto it = shape.constBegin(); it != shape.constEnd(); ++it)
        if (it.value())
            folders << it.key();
    std::sort(folders.begin(), folders.end()); // a parent sorts before what it holds
    return true;
}

} // namespace

bool storedWithoutCompression(const QString& fileName)
{
    static const QSet<QString> packed{QStringLiteral("gif"),  QStringLiteral("png"), QStringLiteral("z"),
                                      QStringLiteral("zip"),  QStringLiteral("zoo"), QStringLiteral("arc"),
                                      QStringLiteral("lzh"),  QStringLiteral("arj"), QStringLiteral("taz"),
                                      QStringLiteral("tgz"),  QStringLiteral("lha"), QStringLiteral("rar"),
                                      QStringLiteral("ace"),  QStringLiteral("cab"), QStringLiteral("gz"),
                                      QStringLiteral("gzip"), QStringLiteral("jar")};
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
        const zip_int64_t index =
            source ? zip_file_add(archive.get(), name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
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

int extractAll(const QString& archivePath, const QString& folder, QString* errorText, const StagedCheck& check)
{
    if (!QFileInfo(archivePath).isFile()) {
        fail(errorText, QStringLiteral("archive not found: %1").arg(archivePath));
        return 0;
    }
    OpenArchive archive(archivePath, ZIP_RDONLY, errorText);
    if (!archive.get())
        return 0;
    zip_t* za = archive.get();
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());

    // An earlier extraction cut short is finished first (forward or back, as its journal
    // says), so the checks see the real files.
    if (QFileInfo(root).isDir())
        clearStaleScratch(root);

    // Everything is checked before anything is written, so a refused archive leaves no trace.
    std::vector<Entry> entries;
    QStringList folders;
    if (!readEntries(za, entries, errorText) || !checkTargets(root, entries, folders, errorText))
        return 0;

    QStringList createdFolders;
    if (!makeFolder(root, createdFolders)) {
        fail(errorText, QStringLiteral("cannot create folder %1").arg(root));
        return 0;
    }
    QByteArray workName = native(root + QLatin1Char('/') + workPrefix() + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(workName.data())) {
        fail(errorText, QStringLiteral("cannot write in %1: %2").arg(root, systemError(errno)));
        for (auto it = createdFolders.crbegin(); it != createdFolders.crend(); ++it)
            QDir().rmdir(*it);
        return 0;
    }
    const QString work = QFile::decodeName(workName);
    // Held while the work goes on, so that no other process takes it for abandoned.
    const Fd hold = holdExclusively(work, true);

    Journal journal;
    auto rollBack = [&] {
        // An original that could not go back stays in the scratch folder, for the next run;
        // the new files never stay.
        if (journal.phase != Phase::Staging) {
            journal.phase = Phase::Undoing; // a cut from here goes on back, never forward
            writeJournal(work, journal);
        }
        if (journal.phase == Phase::Staging || undoSwapping(root, work, journal))
            QDir(work).removeRecursively();
        else
            QDir(work + QStringLiteral("/new")).removeRecursively();
        for (auto it = createdFolders.crbegin(); it != createdFolders.crend(); ++it)
            QDir().rmdir(*it);
        return 0;
    };
    auto note = [&](Phase phase) {
        journal.phase = phase;
        if (writeJournal(work, journal))
            return true;
        fail(errorText, QStringLiteral("cannot write in %1: %2").arg(work, systemError(errno)));
        return false;
    };
    if (!note(Phase::Staging))
        return rollBack();

    // Every entry is written in full into the scratch folder first, and checked there.
    const QString fresh = work + QStringLiteral("/new/");
    for (const Entry& entry : entries) {
        if (entry.isFolder)
            continue;
        if (!QDir().mkpath(QFileInfo(fresh + entry.relative).path())) {
            fail(errorText, QStringLiteral("cannot write in %1").arg(work));
            return rollBack();
        }
        if (!writeEntry(za, entry, fresh + entry.relative, errorText))
            return rollBack();
    }
    if (check && !check(work + QStringLiteral("/new"), errorText))
        return rollBack();
    step(QStringLiteral("staged"));

    // Then swapped in: the folders the entries need, and each file, its original moved
    // aside. The journal lists them first, with what stood at each target.
    for (const QString& relative : folders) {
        int err = 0;
        if (!lookAt(root + QLatin1Char('/') + relative, err))
            journal.folders << relative;
    }
    for (const Entry& entry : entries) {
        int err = 0;
        if (!entry.isFolder)
            journal.files.push_back({entry.relative, lookAt(root + QLatin1Char('/') + entry.relative, err).has_value()});
    }
    if (!note(Phase::Swapping))
        return rollBack();
    QSet<QString> parents{root};
    for (const QString& relative : folders) {
        const QString target = root + QLatin1Char('/') + relative;
        int err = 0;
        const auto st = lookAt(target, err);
        if (st && !S_ISDIR(st->st_mode)) {
            fail(errorText, QStringLiteral("refused: something is in the way of the folder %1").arg(target));
            return rollBack();
        }
        if (!st && ::mkdir(native(target).constData(), 0777) != 0) {
            fail(errorText, QStringLiteral("cannot create folder %1: %2").arg(target, systemError(errno)));
            return rollBack();
        }
        parents << target;
    }
    const QString old = work + QStringLiteral("/old/");
    int extracted = 0;
    for (const Entry& entry : entries) {
        if (entry.isFolder)
            continue;
        const QString target = root + QLatin1Char('/') + entry.relative;
        const QString aside = old + entry.relative;
        int err = 0;
        const auto st = lookAt(target, err);
        if (err != 0 || (st && !S_ISREG(st->st_mode))) {
            fail(errorText, QStringLiteral("refused: something is in the way of %1").arg(target));
            return rollBack();
        }
        if (st) {
            if (!QDir().mkpath(QFileInfo(aside).path())
                || ::rename(native(target).constData(), native(aside).constData()) != 0) {
                fail(errorText, QStringLiteral("cannot replace %1: %2").arg(target, systemError(errno)));
                return rollBack();
            }
            step(QStringLiteral("aside ") + entry.relative);
        }
        if (::rename(native(fresh + entry.relative).constData(), native(target).constData()) != 0) {
            fail(errorText, QStringLiteral("cannot replace %1: %2").arg(target, systemError(errno)));
            return rollBack();
        }
        step(QStringLiteral("placed ") + entry.relative);
        ++extracted;
    }
    // Every new file in place, on disk, before the journal says so: from here a run cut
    // short is finished forward.
    for (const QString& parent : std::as_const(parents)) {
        if (!syncFolder(parent)) {
            fail(errorText, QStringLiteral("cannot write in %1: %2").arg(parent, systemError(errno)));
            return rollBack();
        }
    }
    if (!note(Phase::Swapped))
        return rollBack();
    step(QStringLiteral("swapped"));

    // Done: the originals go.
    removeDone(root, work);
    syncFolder(root);
    return extracted;
}

Recovery clearStaleScratch(const QString& folder)
{
    Recovery recovery;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QFileInfoList found =
        QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : found) {
        if (!core::isScratchName(fi.fileName()))
            continue;
        const QString path = root + QLatin1Char('/') + fi.fileName();
        if (fi.isSymLink()) {
            QFile::remove(path); // the link itself, never what it points to
        } else if (fi.isDir()) {
            const Fd hold = holdExclusively(path, true);
            if (!hold.valid())
                continue; // another process is at work in it
            if (!fi.fileName().startsWith(workPrefix())) {
                QDir(path).removeRecursively();
                continue;
            }
            // An extraction cut short: forward once every new file was in place (the journal
            // says so, or nothing is left to place), else back.
            const std::optional<Journal> journal = readJournal(path);
            const auto placed = [&](const Journal::File& f) {
                return !QFileInfo::exists(path + QStringLiteral("/new/") + f.relative);
            };
            if (journal
                && (journal->phase == Phase::Swapped
                    || (journal->phase == Phase::Swapping
                        && std::all_of(journal->files.begin(), journal->files.end(), placed)))) {
                removeDone(root, path);
                ++recovery.finished;
                continue;
            }
            const bool allBack = !journal                            ? putBackOriginals(root, path)
                                 : journal->phase == Phase::Staging ? true
                                                                     : undoSwapping(root, path, *journal);
            if (allBack) {
                QDir(path).removeRecursively();
                ++recovery.undone;
            } else {
                QDir(path + QStringLiteral("/new")).removeRecursively(); // an original is still inside: kept
                ++recovery.kept;
            }
        } else {
            const Fd hold = holdExclusively(path, false);
            if (hold.valid())
                ::unlink(native(path).constData());
        }
    }
    syncFolder(root);
    return recovery;
}

void setStepHook(std::function<void(const QString& step)> hook)
{
    stepHook() = std::move(hook);
}

} // namespace zip
