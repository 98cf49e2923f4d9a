#pragma once
// ZIP archives built and read with libzip directly, so that tests of the program's own
// archive code do not trust the code under test.
// libzip's struct zip clashes with the program's namespace zip.
#define zip mvx_libzip_archive
#include <zip.h>
#undef zip

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <utility>
#include <vector>

namespace testsupport {

// Builds an archive with libzip directly, so the tests do not trust the code under test.
// A name ending in "/" becomes a folder entry.
inline void buildZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries,
                     zip_int32_t method = ZIP_CM_DEFLATE)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr) << code;
    for (const auto& [name, data] : entries) {
        if (name.endsWith('/')) {
            ASSERT_GE(zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8), 0) << zip_strerror(za);
            continue;
        }
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << name.constData() << ": " << zip_strerror(za);
        zip_set_file_compression(za, zip_uint64_t(index), method, 0);
    }
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// Marks an entry of an archive as a symbolic link (its data is the link's target), as
// Unix archivers record one.
inline void markAsLink(const QString& path, const QByteArray& name)
{
    zip_t* za = zip_open(QFile::encodeName(path).constData(), 0, nullptr);
    ASSERT_NE(za, nullptr);
    const zip_int64_t index = zip_name_locate(za, name.constData(), 0);
    ASSERT_GE(index, 0) << name.constData();
    ASSERT_EQ(zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                               zip_uint32_t(S_IFLNK | 0777) << 16),
              0);
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// An entry of a hand-written archive: stored as it is, declaring `declared` bytes in
// its headers whatever its data holds, as a hostile archive may.
struct RawEntry
{
    QByteArray name;
    QByteArray data;
    quint64 declared;
};

// Writes the entries as a ZIP archive by hand, with Zip64 sizes, so that declared sizes
// can be anything up to 2^64.
inline void writeRawZip(const QString& path, const std::vector<RawEntry>& entries)
{
    auto crc32 = [](const QByteArray& data) {
        quint32 crc = 0xFFFFFFFFu;
        for (char c : data) {
            crc ^= quint8(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto put = [](QByteArray& out, auto value) {
        char bytes[sizeof(value)];
        qToLittleEndian(value, bytes);
        out.append(bytes, sizeof(value));
    };
    QByteArray file, directory;
    for (const RawEntry& e : entries) {
        const quint32 offset = quint32(file.size());
        const quint32 crc = e.declared == quint64(e.data.size()) ? crc32(e.data) : 0;
        QByteArray extra;
        put(extra, quint16(0x0001));
        put(extra, quint16(16));
        put(extra, quint64(e.declared));
        put(extra, quint64(e.data.size()));
        put(file, quint32(0x04034b50));
        for (quint16 v : {quint16(45), quint16(0), quint16(0), quint16(0), quint16(0x21)})
            put(file, v);
        put(file, crc);
        put(file, quint32(0xFFFFFFFFu));
        put(file, quint32(0xFFFFFFFFu));
        put(file, quint16(e.name.size()));
        put(file, quint16(extra.size()));
        file += e.name + extra + e.data;

        put(directory, quint32(0x02014b50));
        for (quint16 v : {quint16(45 | (3 << 8)), quint16(45), quint16(0), quint16(0), quint16(0), quint16(0x21)})
            put(directory, v);
        put(directory, crc);
        put(directory, quint32(0xFFFFFFFFu));
        put(directory, quint32(0xFFFFFFFFu));
        put(directory, quint16(e.name.size()));
        put(directory, quint16(extra.size()));
        for (quint16 v : {quint16(0), quint16(0), quint16(0)})
            put(directory, v);
        put(directory, quint32(quint32(S_IFREG | 0644) << 16));
        put(directory, offset);
        directory += e.name + extra;
    }
    QByteArray end;
    put(end, quint32(0x06054b50));
    for (quint16 v : {quint16(0), quint16(0), quint16(entries.size()), quint16(entries.size())})
        put(end, v);
    put(end, quint32(directory.size()));
    put(end, quint32(file.size()));
    put(end, quint16(0));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file + directory + end);
}

struct EntryInfo
{
    QByteArray data;
    int method = -1;
};

// Name -> content and compression method, read back with libzip.
inline QMap<QString, EntryInfo> readZip(const QString& path)
{
    QMap<QString, EntryInfo> out;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        EntryInfo info;
        info.method = st.comp_method;
        info.data.resize(qsizetype(st.size));
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (f) {
            zip_fread(f, info.data.data(), st.size);
            zip_fclose(f);
        }
        out.insert(QString::fromUtf8(st.name), info);
    }
    zip_discard(za);
    return out;
}

} // namespace testsupport
