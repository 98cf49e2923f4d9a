#pragma once
// The connection and the program's sixteen data modules, which receive it; the main
// window's copies of lists follow their reopening.
#include <QString>
#include <functional>

namespace app {

// Throws fb::Error (the client's text) when the database cannot be opened; nothing is
// left created then.
void createDataModules(std::function<QString()> databaseName);
void destroyDataModules();

} // namespace app
