#include "support/ZipFiles.h"

#include "platform/zip/Archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using testsupport::buildZip;
using testsupport::readZip;

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every path below root, relative and sorted, temporaries and folders included.
QStringList tree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}


const QByteArray kBinary = QByteArray("\0\x01\xff\0zero\0bytes\0", 16).repeated(500);

} // namespace

TEST(ZipAdd, StoresBareNamesAndRoundTripsContent)
{
    QTemporaryDir tmp;
    const QString a = tmp.filePath("one/a.txt"), b = tmp.filePath("two/deep/b.bin"),
                  c = tmp.filePath("c.fdb");
    writeFile(a, "alpha\n");
    writeFile(b, kBinary);
    writeFile(c, QByteArray(3000, 'x'));
    const QString archive = tmp.filePath("out/backup.zip");
    QDir().mkpath(tmp.filePath("out"));

    QString error;
    ASSERT_EQ(zip::addFiles(archive, {a, b, c}, &error), 3) << error.toStdString();
    const auto entries = readZip(archive);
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
    const struct {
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
    const QByteArray before = readFile(archive);

    const struct {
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
    EXPECT_EQ(tree(tmp.path()), (QStringList{"a-folder", "good.txt", "x.zip"}));
}

TEST(ZipExtract, ReplacesArchivedFilesAndKeepsOthers)
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("x.zip");
    buildZip(archive, {{"a.txt", "new a"}, {"b.bin", kBinary}, {"empty/", {}},
                       {"sub/", {}}, {"sub/c.txt", "new c"}});
    const QString dest = tmp.filePath("dest");
    writeFile(dest + "/a.txt", "old a");
    writeFile(dest + "/b.bin", "old b");
    writeFile(dest + "/other.txt", "mine");

    QString error;
    ASSERT_EQ(zip::extractAll(archive, dest, &error), 3) << error.toStdString();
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
    const QByteArray hostile[] = {"../evil.txt", absolute,       "sub/../../x.txt",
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
        EXPECT_EQ(tree(tmp.path()), (QStringList{"dest", "dest/keep.txt", "hostile.zip"}));
        EXPECT_EQ(readFile(tmp.filePath("dest/keep.txt")), "keep");
    }
}

TEST(ZipExtract, UnreadableArchiveExtractsNothing)
{
    QTemporaryDir tmp;
    writeFile(tmp.filePath("garbage.zip"), "this is not a zip archive");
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
    buildZip(archive, {{"a.txt", "new a"}, {"sub/c.txt", "new c"}, {"b.txt", "PAYLOAD-OF-B"}},
             ZIP_CM_STORE);
    QByteArray bytes = readFile(archive);
    const qsizetype at = bytes.indexOf("PAYLOAD-OF-B");
    ASSERT_GE(at, 0);
    bytes[at] = 'X';
    writeFile(archive, bytes);

    const QString dest = tmp.filePath("dest");
    writeFile(dest + "/a.txt", "old a");
    writeFile(dest + "/b.txt", "old b");

    QString error;
    EXPECT_EQ(zip::extractAll(archive, dest, &error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tree(dest), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(readFile(dest + "/a.txt"), "old a");
    EXPECT_EQ(readFile(dest + "/b.txt"), "old b");
}
