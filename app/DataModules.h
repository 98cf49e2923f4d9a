#pragma once
// The program's sixteen data modules, created in a fixed order: the first owns the
// connection, which every later one uses.
#include <QString>
#include <functional>

namespace app {

// Throws fb::Error (the client's text) when the database cannot be opened; nothing is
// left created then.
void createDataModules(std::function<QString()> databaseName);
void destroyDataModules();

} // namespace app
