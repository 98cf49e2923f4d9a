/*
 * Sets a printer's paper to a report page's size and paints laid-out pages onto it, with one
 * painter for the whole job.
 */
#include "platform/report/Print.h"

#include "platform/report/Output.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace report {

void printerSetup(QPrinter& printer, const PageSetup& page)
{
    printer.setFullPage(true);
    printer.setPageLayout(paperLayout(page));
}

void print(const QList<PreparedPage>& pages, QPrinter& printer)
{
    QPainter painter(&printer);
    paintAll(pages, printer, painter);
}

} // namespace report
