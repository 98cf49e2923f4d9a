#pragma once
#include <QStringList>
#include <optional>

namespace app {

// Handles the options that work without a display (database creation for scripts and
// tests, an invoice's printout as PDF). Returns the exit status when an option was
// handled, nothing otherwise.
std::optional<int> runCommandLine(const QStringList& args);

} // namespace app
