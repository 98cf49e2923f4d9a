#pragma once
// The NF-e's headless commands: send an invoice's NF-e, ask for its state, ask for the
// authorisers' service status.
#include <QStringList>

#include <optional>

namespace app {

// The exit status when `args` hold one of these commands; nothing otherwise.
std::optional<int> comandosNfe(const QStringList& args);

} // namespace app
