#pragma once

#include <QString>
#include <QStringList>

// ZIP archives for backups and file exchange. Plain archives only: no passwords, no volumes.
namespace zip {

// Adds the files (full paths) under their bare file names, creating the archive when missing.
// Entries of an existing archive with the same name are replaced; the others stay.
// Every file must be readable, otherwise nothing changes. Returns the number of files
// added, 0 on failure; errorText (optional) then gets a short reason.
int addFiles(const QString& archivePath, const QStringList& files, QString* errorText = nullptr);

// Extracts every entry into folder (created if missing), replacing same-named files and
// recreating stored folders. An archive with an entry that would land outside the folder
// is refused whole. Files are only renamed into place once all of them were written, so a
// failure leaves the folder as it was. Returns the number of files extracted, 0 on failure.
int extractAll(const QString& archivePath, const QString& folder, QString* errorText = nullptr);

// True for extensions of already-compressed formats, which are stored as they are.
bool storedWithoutCompression(const QString& fileName);

} // namespace zip
