#pragma once
// Names of the program's own scratch work in a folder: a database being built, an archive
// being extracted. The work is renamed into place only once it is complete, so anything
// still under such a name was left by a run that ended midway. Such names are never
// archived, and are removed once no running process holds them.
#include <QString>

namespace core {

inline QString scratchPrefix()
{
    return QStringLiteral(".mvx-");
}

inline bool isScratchName(const QString& fileName)
{
    return fileName.startsWith(scratchPrefix());
}

} // namespace core
