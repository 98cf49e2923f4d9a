#pragma once
#include <QStringList>
#include <functional>
#include <optional>

namespace app {

// Handles the options that work without a display (database creation for scripts and
// tests, an invoice's printout as PDF). Returns the exit status when an option was
// handled, nothing otherwise.
std::optional<int> runCommandLine(const QStringList& args);

// Starts what the headless options need (no display, the Brazilian locale, the database
// named in config.ini beside the program, the data modules), runs `work`, and takes it
// all down again. A database error is told on the error output.
int withDataModules(const QStringList& args, const std::function<int()>& work);

} // namespace app
