#pragma once
// config.ini beside the program: line 1 the database name, line 2 the work folder,
// line 3 the database folder. Further lines are ignored.
#include <QString>
#include <QStringList>

namespace app {

// Reads the lines of config.ini; false with a message when it cannot be read.
bool carregaConfig(const QString& path, QStringList& lines, QString* error);

// Line n (1-based) trimmed, empty when absent.
QString linhaConfig(const QStringList& lines, int n);

// A folder line with its trailing separator, so that file names append directly;
// empty when the line is absent or blank.
QString pastaConfig(const QStringList& lines, int n);

} // namespace app
