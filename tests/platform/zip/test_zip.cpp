/*
 * Checks zip::addFiles, zip::extractAll and zip::clearStaleScratch on real files in QTemporaryDir
 * folders. The testsupport helpers build archives (buildZip, or writeRawZip with declared sizes)
 * and read them back (readZip). tree() and snapshot() record a folder before and after, so that
 * any leftover can be seen. The add tests cover bare entry names, compression chosen by extension,
 * replacing same-named entries, and failures that leave the archive byte for byte as it was. The
 * extract tests require that any refusal or failure leaves the folder exactly as snapshot recorded
 * it, and that an extraction cut short is later finished or undone by clearStaleScratch. Some
 * tests use Linux calls: lstat, mkfifo, flock and ioctl inode flags.
 */
#include "support/CutExtraction.h"
#include "support/FileSizeLimit.h"
#include "support/ZipFiles.h"

#include "core/Scratch.h"
#include "platform/zip/Archive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <utility>
#include <vector>

using testsupport::buildZip;
using testsupport::limitFileSize;
using testsupport::readZip;
using testsupport::writeRawZip;

namespace {

// Creates the parent folders first, so callers can give a path at any depth. The size check
// catches a short write.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

// A file that cannot be opened reads as "<missing>", so it never equals an expected content, not
// even an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every path below root, relative and sorted, temporaries and folders included.
QStringList tree(const QString& root)
{
    QStringList out;
    // Hidden and System add dot entries, fifos and broken links, so that no leftover escapes the
    // comparison.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The explicit length keeps the embedded zero bytes, which would otherwise end the string at the
// first zero. Repeated 500 times, the 16-byte block gives 8000 bytes.
const QByteArray kBinary = QByteArray("\0\x01\xff\0zero\0bytes\0", 16).repeated(500);

// lstat describes a link itself rather than its target. The zero-initialised struct is what comes
// back if the call fails, and the failure is recorded as an expectation.
struct stat statOf(const QString& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// Every entry below root with what it holds (long contents by their hash), links and
// folders included, so that a refused or undone extraction can be compared whole.
QStringList snapshot(const QString& root)
{
    QStringList out;
    for (const QString& name : tree(root)) {
        const QFileInfo fi(root + "/" + name);
        // Links are tested first because isDir and isFile follow links. Files of up to 64 bytes
        // show their content and larger ones their SHA-1; anything else, such as a fifo, stays
        // "<special>".
        QString held = "<special>";
        if (fi.isSymLink())
            held = "-> " + fi.symLinkTarget();
        else if (fi.isDir())
            held = "<folder>";
        else if (fi.isFile() && fi.size() <= 64)
            held = QString::fromUtf8(readFile(fi.filePath()));
        else if (fi.isFile())
            held = QString::fromLatin1(
                QCryptographicHash::hash(readFile(fi.filePath()), QCryptographicHash::Sha1).toHex());
        out << name + ": " + held;
    }
    return out;
}

} // namespace

TEST(ZipAdd, StoresBareNamesAndRoundTripsContent)
{
    QTemporaryDir tmp;
    const QString a = tmp.filePath("one/a.txt"), b = tmp.filePath("two/deep/b.bin"), c = tmp.filePath("c.fdb");
    writeFile(a, "alpha\n");
    writeFile(b, kBinary);
    writeFile(c, QByteArray(3000, 'x'));
    const QString archive = tmp.filePath("out/backup.zip");
    QDir().mkpath(tmp.filePath("out"));

    QString error;
    // The return value counts the files added. Entries keep only the file name, so "one/" and
    // "two/deep/" never appear in the archive.
    ASSERT_EQ(zip::addFiles(archive, {a, b, c}, &error), 3) << error.toStdString();
    const auto entries = readZip(archive);
    // The map's keys come out sorted, so the order is fixed.
    EXPECT_EQ(entries.keys(), (QStringList{"a.txt", "b.bin", "c.fdb"}));
    EXPECT_EQ(entries.value("b.bin").data, kBinary);

    const QString dest = tmp.filePath("restored");
    ASSERT_EQ(zip::extractAll(archive, dest, &error), 3) << error.toStdString();
    EXPECT_EQ(tree(dest), (QStringList{"a.txt", "b.bin", "c.fdb"}));
    for (const QString& original : {a, b, c})
        EXPECT_EQ(readFile(dest + "/" + QFileInfo(original).fileName()), readFile(original));
}

TEST(ZipAdd, CompressionFollowsExtension)
{
    // Already-compressed types are stored, and the extension is matched without regard to case
    // ("PNG", "Jar"). Only the last extension counts: "c.tar.gz" is stored and "g.gzip.bak" is
    // deflated. A name with no extension is deflated.
    const struct
    {
        const char* name;
        bool stored;
    } cases[] = {
        {"a.PNG", true}, {"b.fdb", false}, {"c.tar.gz", true}, {"noext", false},
        {"d.Jar", true}, {"e.zip", true},  {"f.txt", false},   {"g.gzip.bak", false},
    };
    QTemporaryDir tmp;
    QStringList files;
    for (const auto& c : cases) {
        files << tmp.filePath(c.name);
        // Every file holds the same compressible text, so only its name can decide the method.
        writeFile(files.last(), QByteArray("compressible text ").repeated(200));
    }
    const QString archive = tmp.filePath("x.zip");
    ASSERT_EQ(zip::addFiles(archive, files), int(files.size()));

    const auto entries = readZip(archive);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zip::storedWithoutCompression(c.name), c.stored);
        EXPECT_EQ(entries.value(c.name).method, c.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
    }
}

TEST(ZipAdd, UpdateReplacesSameNameAndKeepsOthers)
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("x.zip");
    buildZip(archive, {{"keep.txt", "untouched"}, {"doc.txt", "old version"}});
    const QString doc = tmp.filePath("new/doc.txt");
    writeFile(doc, "new version");

    // Adding to an existing archive replaces the entry with the same name and leaves the other
    // entry as it was.
    ASSERT_EQ(zip::addFiles(archive, {doc}), 1);
    const auto entries = readZip(archive);
    EXPECT_EQ(entries.keys(), (QStringList{"doc.txt", "keep.txt"}));
    EXPECT_EQ(entries.value("doc.txt").data, "new version");
    EXPECT_EQ(entries.value("keep.txt").data, "untouched");
}

TEST(ZipAdd, FailureLeavesArchiveUnchanged)
{
    QTemporaryDir tmp;
    const QString good = tmp.filePath("good.txt");
    writeFile(good, "good");
    QDir().mkpath(tmp.filePath("a-folder"));
    const QString archive = tmp.filePath("x.zip");
    buildZip(archive, {{"old.txt", "old"}});
    // The archive's exact bytes are kept, so that each failing call can be shown to have left it
    // unchanged.
    const QByteArray before = readFile(archive);

    const struct
    {
        const char* label;
        QString archive;
        QStringList files;
    } cases[] = {
        {"missing source", archive, {good, tmp.filePath("missing.txt")}},
        {"folder as source", archive, {tmp.filePath("a-folder"), good}},
        {"no files", archive, {}},
        {"archive folder missing", tmp.filePath("nowhere/y.zip"), {good}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QString error;
        EXPECT_EQ(zip::addFiles(c.archive, c.files, &error), 0);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readFile(archive), before);
    }
    // No temporary file and no "nowhere" folder are left behind.
    EXPECT_EQ(tree(tmp.path()), (QStringList{"a-folder", "good.txt", "x.zip"}));
}

TEST(ZipExtract, ReplacesArchivedFilesAndKeepsOthers)
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("x.zip");
    // The "empty/" and "sub/" entries create folders but are not counted, so the 3 counted are
    // a.txt, b.bin and sub/c.txt.
    buildZip(archive, {{"a.txt", "new a"}, {"b.bin", kBinary}, {"empty/", {}}, {"sub/", {}}, {"sub/c.txt", "new c"}});
    const QString dest = tmp.filePath("dest");
    writeFile(dest + "/a.txt", "old a");
    writeFile(dest + "/b.bin", "old b");
    writeFile(dest + "/other.txt", "mine");

    QString error;
    ASSERT_EQ(zip::extractAll(archive, dest, &error), 3) << error.toStdString();
    // other.txt, which the archive does not hold, survives alongside the replaced and added
    // entries.
    EXPECT_EQ(tree(dest), (QStringList{"a.txt", "b.bin", "empty", "other.txt", "sub", "sub/c.txt"}));
    EXPECT_EQ(readFile(dest + "/a.txt"), "new a");
    EXPECT_EQ(readFile(dest + "/b.bin"), kBinary);
    EXPECT_EQ(readFile(dest + "/sub/c.txt"), "new c");
    EXPECT_EQ(readFile(dest + "/other.txt"), "mine");
}

TEST(ZipExtract, RefusesEscapingArchiveWhole)
{
    QTemporaryDir tmp;
    const QByteArray absolute = QFile::encodeName(tmp.filePath("abs.txt"));
    // The names climb out with "..", give an absolute path, climb out after a subfolder, use a
    // backslash, or name a drive letter. Each follows a plain file entry and a folder entry.
    const QByteArray hostile[] = {"../evil.txt",  absolute,      "sub/../../x.txt",
                                  "..\\evil.txt", "C:/evil.txt", "c:evil.txt"};
    for (const QByteArray& name : hostile) {
        SCOPED_TRACE(name.constData());
        const QString archive = tmp.filePath("hostile.zip");
        // A harmless entry first: it must not be written either.
        buildZip(archive, {{"good.txt", "fine"}, {"dir/", {}}, {name, "payload"}});
        writeFile(tmp.filePath("dest/keep.txt"), "keep");

        QString error;
        EXPECT_EQ(zip::extractAll(archive, tmp.filePath("dest"), &error), 0);
        EXPECT_FALSE(error.isEmpty());
        // The whole temporary tree must match: not even good.txt or dir may appear.
        EXPECT_EQ(tree(tmp.path()), (QStringList{"dest", "dest/keep.txt", "hostile.zip"}));
        EXPECT_EQ(readFile(tmp.filePath("dest/keep.txt")), "keep");
    }
}

TEST(ZipExtract, UnreadableArchiveExtractsNothing)
{
    QTemporaryDir tmp;
    writeFile(tmp.filePath("garbage.zip"), "this is not a zip archive");
    // Neither a missing archive nor a file that is not a zip creates the destination folder.
    for (const char* name : {"missing.zip", "garbage.zip"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_EQ(zip::extractAll(tmp.filePath(name), tmp.filePath("dest"), &error), 0);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("dest")));
    }
}

TEST(ZipExtract, DamagedEntryLeavesFolderAsItWas)
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("x.zip");
    // Stored, so the payload can be found in the file and damaged; the CRC check catches it.
    buildZip(archive, {{"a.txt", "new a"}, {"sub/c.txt", "new c"}, {"b.txt", "PAYLOAD-OF-B"}}, ZIP_CM_STORE);
    QByteArray bytes = readFile(archive);
    const qsizetype at = bytes.indexOf("PAYLOAD-OF-B");
    ASSERT_GE(at, 0);
    // Changing one byte keeps the entry readable but breaks its CRC.
    bytes[at] = 'X';
    writeFile(archive, bytes);

    const QString dest = tmp.filePath("dest");
    writeFile(dest + "/a.txt", "old a");
    writeFile(dest + "/b.txt", "old b");

    QString error;
    EXPECT_EQ(zip::extractAll(archive, dest, &error), 0);
    EXPECT_FALSE(error.isEmpty());
    // a.txt, which comes before the damaged entry, keeps "old a", and no "sub" folder is made.
    EXPECT_EQ(tree(dest), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(readFile(dest + "/a.txt"), "old a");
    EXPECT_EQ(readFile(dest + "/b.txt"), "old b");
}

// Every target is checked before anything is written: whatever is wrong with one entry,
// the file the archive's first entry would replace is untouched and nothing appears,
// inside the folder or outside it.
TEST(ZipExtract, RefusesBeforeWritingAnything)
{
    struct Case
    {
        const char* label;
        // prepare builds the archive and may also set up files in dest or outside before the
        // snapshot is taken.
        std::function<void(const QString& archive, const QString& dest, const QString& outside)> prepare;
        const char* why; // a word of the reason given
    };
    // Every case's archive begins with a.txt, which would replace dest/a.txt. That file's "old a"
    // content must therefore survive every refusal.
    auto archiveOf = [](std::vector<std::pair<QByteArray, QByteArray>> more) {
        return [more](const QString& archive, const QString&, const QString&) {
            std::vector<std::pair<QByteArray, QByteArray>> entries{{"a.txt", "new a"}};
            entries.insert(entries.end(), more.begin(), more.end());
            buildZip(archive, entries);
        };
    };
    // A duplicate name is written with writeRawZip, which takes a declared size per entry.
    // markAsLink turns the "lnk" entry into a stored link that points outside. huge.bin declares
    // 1<<60 bytes while holding one. The last case uses a name that begins with the scratch
    // prefix.
    const Case cases[] = {
        {"a name over the file system's limit", archiveOf({{QByteArray(300, 'n'), "x"}}), "too long"},
        {"a file and a folder of the same name", archiveOf({{"d", "file"}, {"d/x.txt", "inside"}}), "twice"},
        {"a folder entry and a file of the same name", archiveOf({{"d/", {}}, {"d", "file"}}), "twice"},
        {"the same name twice",
         [](const QString& archive, const QString&, const QString&) {
             writeRawZip(archive, {{"a.txt", "new a", 5}, {"b.txt", "one", 3}, {"b.txt", "two", 3}});
         },
         "twice"},
        {"a link stored in the archive",
         [](const QString& archive, const QString&, const QString& outside) {
             buildZip(archive, {{"a.txt", "new a"}, {"lnk", QFile::encodeName(outside)}});
             testsupport::markAsLink(archive, "lnk");
         },
         "link"},
        {"a link in the folder on the way to a target",
         [](const QString& archive, const QString& dest, const QString& outside) {
             QFile::link(outside, dest + "/lnk");
             buildZip(archive, {{"a.txt", "new a"}, {"lnk/x.txt", "through the link"}});
         },
         "link"},
        {"a link in the folder at a target",
         [](const QString& archive, const QString& dest, const QString& outside) {
             writeFile(outside + "/c.txt", "outside");
             QFile::link(outside + "/c.txt", dest + "/c.txt");
             buildZip(archive, {{"a.txt", "new a"}, {"c.txt", "over the link"}});
         },
         "link"},
        {"a folder where a file goes",
         [](const QString& archive, const QString& dest, const QString&) {
             QDir().mkpath(dest + "/sub");
             buildZip(archive, {{"a.txt", "new a"}, {"sub", "file"}});
         },
         "folder"},
        {"a file where a folder goes",
         [](const QString& archive, const QString& dest, const QString&) {
             writeFile(dest + "/f", "plain file");
             buildZip(archive, {{"a.txt", "new a"}, {"f/x.txt", "inside"}});
         },
         "file"},
        {"a special file at a target",
         [](const QString& archive, const QString& dest, const QString&) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(dest + "/p").constData(), 0600), 0);
             buildZip(archive, {{"a.txt", "new a"}, {"p", "over the pipe"}});
         },
         "plain"},
        {"declared sizes beyond the free space",
         [](const QString& archive, const QString&, const QString&) {
             writeRawZip(archive, {{"a.txt", "new a", 5}, {"huge.bin", "h", quint64(1) << 60}});
         },
         "free"},
        {"a name the program keeps for its own work",
         archiveOf({{(core::scratchPrefix() + "restore-abcdef/x").toUtf8(), "x"}}), "reserved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir tmp;
        // outside lies next to dest inside tmp, so snapshotting tmp catches anything written
        // through a link.
        const QString dest = tmp.filePath("dest"), outside = tmp.filePath("outside");
        writeFile(dest + "/a.txt", "old a");
        QDir().mkpath(outside);
        const QString archive = tmp.filePath("x.zip");
        c.prepare(archive, dest, outside);
        // The snapshot is taken after prepare, so the links, fifo and folders it made belong to
        // the state that must be kept.
        const auto before = snapshot(tmp.path());

        QString error;
        EXPECT_EQ(zip::extractAll(archive, dest, &error), 0);
        // The message must contain the case's word, which shows that the expected check refused
        // the archive.
        EXPECT_TRUE(error.contains(c.why)) << error.toStdString();
        EXPECT_EQ(snapshot(tmp.path()), before);
    }
}

// A replaced file keeps its permissions and owner (a database a server reads must stay
// readable to it); a new file gets the usual ones.
TEST(ZipExtract, ReplacedFilesKeepPermissionsAndOwner)
{
    QTemporaryDir tmp;
    const QString dest = tmp.filePath("dest");
    writeFile(dest + "/db.fdb", "old database");
    writeFile(dest + "/private.txt", "old private");
    // db.fdb gets mode 0660, readable and writable by the group.
    ASSERT_TRUE(QFile::setPermissions(dest + "/db.fdb", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ReadGroup | QFileDevice::WriteGroup));
    ASSERT_EQ(::chmod(QFile::encodeName(dest + "/private.txt").constData(), 0600), 0);
    // Another owner can only be given by root; elsewhere the owner is ours anyway.
    const bool root = ::geteuid() == 0;
    if (root) {
        // Only root can give the file a different owner and group; other users skip this.
        ASSERT_EQ(::chown(QFile::encodeName(dest + "/db.fdb").constData(), 65534, 65534), 0);
    }
    const struct stat db = statOf(dest + "/db.fdb"), priv = statOf(dest + "/private.txt");
    const QString archive = tmp.filePath("x.zip");
    buildZip(archive, {{"db.fdb", "new database"}, {"private.txt", "new private"}, {"new.txt", "new"}});

    QString error;
    ASSERT_EQ(zip::extractAll(archive, dest, &error), 3) << error.toStdString();
    EXPECT_EQ(readFile(dest + "/db.fdb"), "new database");
    // Mode bits 07777 take in setuid, setgid and sticky along with the permissions.
    for (const auto& [name, original] : {std::pair{"db.fdb", db}, std::pair{"private.txt", priv}}) {
        SCOPED_TRACE(name);
        const struct stat now = statOf(dest + "/" + name);
        EXPECT_EQ(now.st_mode & 07777, original.st_mode & 07777);
        EXPECT_EQ(now.st_uid, original.st_uid);
        EXPECT_EQ(now.st_gid, original.st_gid);
    }
    // umask can only be read by setting it, so it is set to 0 and put straight back. A new file
    // should have 0666 without the masked bits; with umask 022, for example, that is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(statOf(dest + "/new.txt").st_mode & 07777, 0666 & ~mask);
}

// A replacement that fails once others are in place puts every original back. An
// immutable file, which not even root may replace, stands for any such failure.
TEST(ZipExtract, FailedReplacementPutsOriginalsBack)
{
    QTemporaryDir tmp;
    const QString dest = tmp.filePath("dest");
    writeFile(dest + "/a.txt", "old a");
    writeFile(dest + "/z.txt", "old z");
    // a.txt is given mode 0640, so that once it is put back its mode can be checked too.
    ASSERT_EQ(::chmod(QFile::encodeName(dest + "/a.txt").constData(), 0640), 0);
    const QString archive = tmp.filePath("x.zip");
    buildZip(archive, {{"a.txt", "new a"}, {"sub/b.txt", "new b"}, {"z.txt", "new z"}});
    const auto before = snapshot(tmp.path());

    const QByteArray locked = QFile::encodeName(dest + "/z.txt");
    // Opens the file read-only, reads its inode flags and writes them back with FS_IMMUTABLE_FL
    // set or cleared. The comma expression computes the new flags before their address is passed.
    // It returns false if the open or either ioctl fails.
    auto setImmutable = [&](bool on) {
        const int fd = ::open(locked.constData(), O_RDONLY);
        int flags = 0;
        const bool done =
            fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
            && ::ioctl(fd, FS_IOC_SETFLAGS, (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL, &flags))
                   == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    };
    if (!setImmutable(true))
        GTEST_SKIP() << "this file system or user cannot mark a file immutable";
    QString error;
    const int extracted = zip::extractAll(archive, dest, &error);
    // The flag is cleared straight away, so the temporary folder can be removed whatever the
    // checks below find.
    setImmutable(false);
    EXPECT_EQ(extracted, 0);
    // The message names the file whose replacement failed.
    EXPECT_TRUE(error.contains("z.txt")) << error.toStdString();
    EXPECT_EQ(snapshot(tmp.path()), before);
    EXPECT_EQ(statOf(dest + "/a.txt").st_mode & 07777, 0640u);
}

// An entry that holds more than it declares is cut off at its declared size: with files
// limited to 1 MB, as on a nearly full disk, a 1 KB entry that holds 4 MB is refused
// without the process ever being stopped for writing past the limit.
TEST(ZipExtractDeathTest, EntryGrowingPastItsDeclaredSizeStops)
{
    // The "fast" style forks and runs the block in the child without starting the test binary
    // again.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir tmp;
    const QString dest = tmp.filePath("dest");
    writeFile(dest + "/a.txt", "old a");
    const QString archive = tmp.filePath("bomb.zip");
    // bomb.bin declares 1024 bytes but holds 4<<20, which is 4194304 zero bytes.
    writeRawZip(archive, {{"a.txt", "new a", 5}, {"bomb.bin", QByteArray(4 << 20, '\0'), 1024}});
    const auto before = snapshot(dest);
    // In the child, files are limited to 1<<20 bytes. Writing past that would raise SIGXFSZ and
    // kill the child, so exit code 0 shows the entry was stopped at its declared size first. _Exit
    // ends the child without running destructors.
    EXPECT_EXIT(
        {
            limitFileSize(1 << 20);
            QString error;
            const bool refused = zip::extractAll(archive, dest, &error) == 0 && error.contains("declared");
            std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The parent checks that the folder is unchanged after the child has finished.
    EXPECT_EQ(snapshot(dest), before);
}

// An extraction killed halfway (here by exceeding the file size limit) leaves only
// scratch names behind; clearing them gives back the folder as it was.
TEST(ZipExtractDeathTest, KilledExtractionLeavesOnlyScratchThatIsCleared)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir tmp;
    const QString dest = tmp.filePath("dest");
    writeFile(dest + "/a.txt", "old a");
    const QString archive = tmp.filePath("big.zip");
    // big.bin really holds 4 MiB, as declared, so writing it passes the 1 MiB limit and SIGXFSZ
    // kills the child mid-extraction.
    buildZip(archive, {{"a.txt", "new a"}, {"big.bin", QByteArray(4 << 20, 'b')}});
    const auto before = snapshot(dest);
    EXPECT_EXIT(
        {
            limitFileSize(1 << 20);
            zip::extractAll(archive, dest);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");

    const QStringList left =
        QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The only entries left are the original a.txt and a single scratch name.
    EXPECT_EQ(left.size(), 2) << left.join(", ").toStdString();
    for (const QString& name : left)
        EXPECT_TRUE(name == "a.txt" || core::isScratchName(name)) << name.toStdString();
    zip::clearStaleScratch(dest);
    EXPECT_EQ(snapshot(dest), before);
}

// What a run cut short while swapping files in leaves: originals set aside in its scratch
// folder go back over the new files. Scratch that a running process holds is left alone.
TEST(ZipExtract, ClearingStaleScratchPutsOriginalsBack)
{
    QTemporaryDir tmp;
    const QString dest = tmp.filePath("dest");
    // The work folder keeps originals that were set aside under "old" and staged files not yet
    // placed under "new".
    const QString work = dest + "/" + core::scratchPrefix() + "restore-abc123";
    writeFile(dest + "/a.txt", "new a, swapped in");
    writeFile(work + "/old/a.txt", "old a");
    writeFile(work + "/old/sub/b.txt", "old b"); // moved aside, the new one not yet in
    writeFile(work + "/new/c.txt", "new c");
    // This abandoned scratch file held by no process must be removed.
    writeFile(dest + "/" + core::scratchPrefix() + "unzip-Ab12Cd", "abandoned");
    const QString held = dest + "/" + core::scratchPrefix() + "new-1234.fdb";
    writeFile(held, "being built");
    // While the exclusive flock is held, this scratch file counts as in use and must be kept.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    zip::clearStaleScratch(dest);
    ::close(fd);
    // a.txt and sub/b.txt return from "old", while the staged c.txt is dropped. Both stale scratch
    // entries go, and the held file stays.
    EXPECT_EQ(snapshot(dest), QStringList({core::scratchPrefix() + "new-1234.fdb: being built", "a.txt: old a",
                                           "sub: <folder>", "sub/b.txt: old b"}));
}

// An extraction killed after each of its steps (as by a power cut there) is finished by the
// next clearing: forward once every new file is in place, back before, with the folders it
// made and the files it placed where nothing stood removed again. Clearing once more finds
// nothing left.
TEST(ZipExtractDeathTest, CutAtEachStepIsFinishedForwardOnlyOnceEveryFileIsInPlace)
{
    struct Case
    {
        const char* step;
        bool forward;
    };
    // The steps are listed in order. Only "placed z.txt" and "swapped" come after every new file
    // is in place, so only those two are finished forward.
    const Case cases[] = {
        {"staged", false},         {"aside a.txt", false},     {"placed a.txt", false}, {"placed b.txt", false},
        {"placed sub/c.txt", false}, {"aside z.txt", false},   {"placed z.txt", true},  {"swapped", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        QTemporaryDir tmp;
        const QString dest = tmp.filePath("dest");
        writeFile(dest + "/a.txt", "old a");
        writeFile(dest + "/z.txt", "old z");
        writeFile(dest + "/keep.txt", "kept");
        const QString archive = tmp.filePath("x.zip");
        buildZip(archive, {{"a.txt", "new a"}, {"b.txt", "new b"}, {"sub/c.txt", "new c"}, {"z.txt", "new z"}});
        const QStringList before = snapshot(dest);
        const QStringList after = {"a.txt: new a", "b.txt: new b", "keep.txt: kept", "sub: <folder>",
                                   "sub/c.txt: new c", "z.txt: new z"};
        testsupport::extractKilledAt(archive, dest, c.step);
        // The cut state must differ from the final one expected, or the case would prove nothing.
        ASSERT_NE(snapshot(dest), c.forward ? after : before) << "nothing was cut";

        // finished counts runs completed forward, undone counts runs rolled back, and kept counts
        // scratch left because it is held.
        const zip::Recovery recovery = zip::clearStaleScratch(dest);
        EXPECT_EQ(recovery.finished, c.forward ? 1 : 0);
        EXPECT_EQ(recovery.undone, c.forward ? 0 : 1);
        EXPECT_EQ(recovery.kept, 0);
        EXPECT_EQ(snapshot(dest), c.forward ? after : before);
        // A second clearing finds nothing to do and changes nothing.
        EXPECT_FALSE(zip::clearStaleScratch(dest).any());
        EXPECT_EQ(snapshot(dest), c.forward ? after : before);
    }
}

// The check sees every entry written apart, before anything in the folder is replaced; its
// refusal leaves the folder as it was and gives its reason.
TEST(ZipExtract, StagedCheckSeesTheEntriesAndMayRefuseThemAll)
{
    QTemporaryDir tmp;
    const QString dest = tmp.filePath("dest");
    writeFile(dest + "/a.txt", "old a");
    const QString archive = tmp.filePath("x.zip");
    buildZip(archive, {{"a.txt", "new a"}, {"sub/b.txt", "new b"}});
    const auto before = snapshot(tmp.path());
    QStringList seen;
    QString error;
    const int extracted = zip::extractAll(archive, dest, &error, [&](const QString& staged, QString* why) {
        seen = snapshot(staged);
        seen << "in place: " + QString::fromUtf8(readFile(dest + "/a.txt"));
        *why = "recusado";
        return false;
    });
    EXPECT_EQ(extracted, 0);
    EXPECT_EQ(error, "recusado");
    EXPECT_EQ(seen, QStringList({"a.txt: new a", "sub: <folder>", "sub/b.txt: new b", "in place: old a"}));
    EXPECT_EQ(snapshot(tmp.path()), before);

    // A check that accepts lets both files through, and the count is 2.
    EXPECT_EQ(zip::extractAll(archive, dest, &error, [](const QString&, QString*) { return true; }), 2);
    EXPECT_EQ(snapshot(dest), QStringList({"a.txt: new a", "sub: <folder>", "sub/b.txt: new b"}));
}
