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
// recreating stored folders. Every target is checked before anything is written: an entry
// name that climbs out of the folder, that the file system cannot hold or that is used both
// as a file and as a folder, a link or a special file in the archive, a link anywhere on
// the way to a target, a folder where a file goes (or the reverse), and declared sizes
// beyond the free space all refuse the archive whole. The entries are then written apart
// (an entry that grows past its declared size stops the work) and only swapped in once all
// are complete; each replaced file keeps its permissions and owner, and if any step fails
// the originals are put back. Returns the number of files extracted, 0 on failure.
int extractAll(const QString& archivePath, const QString& folder, QString* errorText = nullptr);

// Finishes what an extraction cut short (a killed process) left in folder: the originals
// it had moved aside go back in place, and the program's scratch files and folders
// directly in folder that no running process holds are removed.
void clearStaleScratch(const QString& folder);

// True for extensions of already-compressed formats, which are stored as they are.
bool storedWithoutCompression(const QString& fileName);

} // namespace zip
