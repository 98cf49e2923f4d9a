#pragma once
// A laid-out report onto paper: the printer belongs to Qt's print support, which the
// pages and the PDF (Output.h) do without.
#include "platform/report/Report.h"

class QPrinter;

namespace report {

// Paints the pages on a printer set up by printerSetup (paper size, no margins).
void print(const QList<PreparedPage>& pages, QPrinter& printer);

// Sets the printer's paper to the page's size, the whole sheet drawable: the report's
// margins are its own.
void printerSetup(QPrinter& printer, const PageSetup& page);

} // namespace report
