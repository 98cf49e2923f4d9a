/*
 * A dialog around a PageView, with a toolbar for paging, zoom, printing and saving as PDF.
 * setDocument keeps the pages, paper and document information, so printing and saving use the same
 * laid-out pages the view shows, and the view's currentPageChanged keeps the page label current.
 * exibe shows the window maximised and modal, fitted to the page, unless aoExibir is set, in which
 * case aoExibir is handed the window instead.
 */
#include "platform/report/Preview.h"

#include "platform/report/Print.h"
#include "platform/ui/Msg.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

// Adds a text action to the bar, named as its member, with an optional shortcut.
QAction* action(QToolBar* bar, const char* name, const QString& text, const QString& shortcut = {})
{
    QAction* a = bar->addAction(text);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut));
    return a;
}

} // namespace

PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName("PreviewWindow");
    setWindowTitle("Visualização");
    resize(900, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = Barra = new QToolBar(this);
    layout->addWidget(bar);
    AcPrimeira = action(bar, "AcPrimeira", "|<", "Home");
    AcAnterior = action(bar, "AcAnterior", "<", "PgUp");
    AcProxima = action(bar, "AcProxima", ">", "PgDown");
    AcUltima = action(bar, "AcUltima", ">|", "End");
    LbPagina = new QLabel(this);
    LbPagina->setObjectName("LbPagina");
    bar->addWidget(LbPagina);
    bar->addSeparator();
    AcMenos = action(bar, "AcMenos", "-", "Ctrl+-");
    Ac100 = action(bar, "Ac100", "100%");
    AcMais = action(bar, "AcMais", "+", "Ctrl++");
    AcPagina = action(bar, "AcPagina", "Página inteira", "Ctrl+0");
    bar->addSeparator();
    AcImprimir = action(bar, "AcImprimir", "Imprimir", "Ctrl+P");
    AcPdf = action(bar, "AcPdf", "Salvar PDF", "Ctrl+S");
    AcPrimeira->setToolTip("Primeira página");
    AcAnterior->setToolTip("Página anterior");
    AcProxima->setToolTip("Próxima página");
    AcUltima->setToolTip("Última página");

    Preview = new PageView(this);
    Preview->setObjectName("Preview");
    layout->addWidget(Preview, 1);
    connect(Preview, &PageView::currentPageChanged, this, &PreviewWindow::updatePageLabel);

    connect(AcPrimeira, &QAction::triggered, this, [this] { Preview->setCurrentPage(1); });
    // Previous stops at page 1 and next at the page count; with no pages setCurrentPage returns at
    // once.
    connect(AcAnterior, &QAction::triggered, this,
            [this] { Preview->setCurrentPage(std::max(1, Preview->currentPage() - 1)); });
    connect(AcProxima, &QAction::triggered, this,
            [this] { Preview->setCurrentPage(std::min(Preview->pageCount(), Preview->currentPage() + 1)); });
    connect(AcUltima, &QAction::triggered, this, [this] { Preview->setCurrentPage(Preview->pageCount()); });
    connect(AcMenos, &QAction::triggered, this, [this] { Preview->zoomOut(); });
    connect(AcMais, &QAction::triggered, this, [this] { Preview->zoomIn(); });
    connect(Ac100, &QAction::triggered, this, [this] { Preview->setZoomFactor(1.0); });
    connect(AcPagina, &QAction::triggered, this, &PreviewWindow::fitToPage);
    connect(AcImprimir, &QAction::triggered, this, &PreviewWindow::printPages);
    connect(AcPdf, &QAction::triggered, this, &PreviewWindow::savePdfAs);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::setDocument(QList<PreparedPage> pages, const PageSetup& page, const DocumentInfo& info)
{
    pages_ = std::move(pages);
    page_ = page;
    info_ = info;
    // Resetting to 1.0 also leaves fit mode, so a new document comes in at paper size until exibe
    // fits it.
    Preview->setZoomFactor(1.0);
    // The view gets its own copy, and pages_ stays here for printing and saving.
    Preview->setPages(pages_, page_);
    updatePageLabel();
}

int PreviewWindow::currentPage() const
{
    return Preview->currentPage();
}

void PreviewWindow::updatePageLabel()
{
    LbPagina->setText(QString(" Página %1 de %2 ").arg(Preview->currentPage()).arg(Preview->pageCount()));
}

bool PreviewWindow::savePdf(const QString& fileName)
{
    QString error;
    if (writeDocument(fileName, &error))
        return true;
    // A failure with no text shows no message; the false result still tells the caller.
    if (!error.isEmpty())
        ui::error(this, QString("Não foi possível gravar o arquivo %1: %2").arg(fileName, error));
    return false;
}

bool PreviewWindow::writeDocument(const QString& fileName, QString* error)
{
    return writePdf(pages_, page_, info_, fileName, error);
}

void PreviewWindow::savePdfAs()
{
    QString name = QFileDialog::getSaveFileName(this, "Salvar como PDF", info_.title + ".pdf", "PDF (*.pdf)");
    if (name.isEmpty())
        return;
    // A name chosen without the suffix gets ".pdf" appended.
    if (!name.endsWith(".pdf", Qt::CaseInsensitive))
        name += ".pdf";
    savePdf(name);
}

void PreviewWindow::fitToPage()
{
    Preview->fitToPage();
}

void PreviewWindow::exibe()
{
    // aoExibir takes over the whole showing: no maximising, fitting or modal loop happens here.
    if (aoExibir) {
        aoExibir(*this);
        return;
    }
    showMaximized();
    // A window closing just before (the wait window) hands the focus back to its parent,
    // which the window manager may then raise over the preview just shown.
    raise();
    activateWindow();
    // In fit mode the zoom is computed again when the window manager resizes the view to its
    // maximised size.
    fitToPage();
    // Runs a modal loop until the window is closed.
    exec();
}

void PreviewWindow::printPages()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(info_.title);
    // printerSetup is applied before the dialog and again once it is accepted, so the paper the
    // dialog leaves on the printer is set up again before printing.
    printerSetup(printer, page_);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printerSetup(printer, page_);
    print(pages_, printer);
}

} // namespace report
