#pragma once
// Measurements of the running program for scripts/bench.sh: with MEROVIX_BENCH naming a
// file, the program starts as usual, then, once the main window is usable, times its own
// work (start-up, every list frame and a search in it, the lookup lists, an invoice of 30
// items confirmed and deleted, every report (app/BenchRelatorios.h), a backup of the
// database folder), writes one line per figure ("name<TAB>milliseconds", memory in kB)
// to that file and ends.
#include <QString>

class TFPrincipal;

namespace app {

// Starts the measurements once `w` has finished its start; does nothing without the
// variable.
void agenda_medicoes(TFPrincipal& w);

} // namespace app
