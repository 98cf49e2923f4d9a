#pragma once
#include <QString>

class QApplication;

namespace app {

// The program's start: the first-start window when no config.ini exists where the
// program looks (pastaDoConfig), splash, main window (config.ini), wait window, the
// sixteen data modules (the database connection), then the event loop. Returns the exit
// status: non-zero when config.ini cannot be read or the database cannot be opened, zero
// when the user leaves the first-start window.
int run(QApplication& a, const QString& programDir);

// Everything run() created, destroyed in reverse order (also used by tests).
void shutdown();

} // namespace app
