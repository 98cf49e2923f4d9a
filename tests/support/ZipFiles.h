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
#include <gtest/gtest.h>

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

struct EntryInfo {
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
