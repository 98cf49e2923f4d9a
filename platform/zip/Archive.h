#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// ZIP archives for backups and file exchange. Plain archives only: no passwords, no volumes.
namespace zip {

// Adds the files (full paths) under their bare file names, creating the archive when missing.
// Entries of an existing archive with the same name are replaced; the others stay.
// Every file must be readable, otherwise nothing changes. Returns the number of files
// added, 0 on failure; errorText (optional) then gets a short reason.
int addFiles(const QString& archivePath, const QStringList& files, QString* errorText = nullptr);

// Checks the extracted files, in a folder that mirrors the archive, before any of them
// replaces a file of the destination; false refuses the archive (errorText says why).
using StagedCheck = std::function<bool(const QString& stagedFolder, QString* errorText)>;

// Extracts every entry into folder (created if missing), replacing same-named files and
// recreating stored folders. Every target is checked before anything is written: an entry
// name that climbs out of the folder, that the file system cannot hold or that is used both
// as a file and as a folder, a link or a special file in the archive, a link anywhere on
// the way to a target, a folder where a file goes (or the reverse), and declared sizes
// beyond the free space all refuse the archive whole. The entries are then written apart
// (an entry that grows past its declared size stops the work), checked by `check` when
// given, and only swapped in once all are complete; each replaced file keeps its
// permissions and owner, and if any step fails the originals are put back. The phase
// reached is kept in a journal in the scratch folder, synced before each step, so that a
// run cut short (killed, a power cut) is finished by clearStaleScratch: forward once every
// new file is in place, back otherwise. Returns the number of files extracted, 0 on
// failure.
int extractAll(const QString& archivePath, const QString& folder, QString* errorText = nullptr,
               const StagedCheck& check = {});

// What clearStaleScratch did with the extractions cut short that it found.
struct Recovery
{
    int finished = 0; // every new file was in place: the originals set aside were dropped
    int undone = 0;   // the originals went back in place, the new files went
    int kept = 0;     // an original could not go back: its scratch folder stays for next time
    bool any() const { return finished + undone + kept > 0; }
};

// Finishes what an extraction cut short (a killed process) left in folder, as its journal
// says (see extractAll), and removes the program's scratch files and folders directly in
// folder that no running process holds.
Recovery clearStaleScratch(const QString& folder);

// Tests only: called with the name of each step of an extraction once it is done, so that
// a test can stop the process there as a power cut would: "staged" (every entry written
// apart and checked), "aside NAME" (an original moved aside), "placed NAME" (a new file in
// place), "swapped" (every new file in place). An empty function removes the hook.
void setStepHook(std::function<void(const QString& step)> hook);

// True for extensions of already-compressed formats, which are stored as they are.
bool storedWithoutCompression(const QString& fileName);

} // namespace zip
