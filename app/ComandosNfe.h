#pragma once
// The NF-e's headless commands: send an invoice's NF-e, ask for its state, ask for the
// authorisers' service status.
#include "app/CommandLine.h"

namespace app {

// Their entries of the command table.
QList<Comando> comandosNfe();

} // namespace app
