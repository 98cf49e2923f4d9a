#pragma once
// The preview of a laid-out report: its pages at 100 %, page navigation, zoom, printing
// (through the print dialog, on the default printer) and saving as PDF.
#include "platform/report/Output.h"
#include "platform/report/PageView.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QPrinter;
class QToolBar;

namespace report {

class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Replaces the pages shown (the previous ones are discarded) and shows the first.
    void setDocument(QList<PreparedPage> pages, const PageSetup& page, const DocumentInfo& info);

    int pageCount() const { return int(pages_.size()); }
    int currentPage() const;
    // Writes the pages as PDF; a failure is told with the system's reason, a writing the
    // user cancelled is not.
    bool savePdf(const QString& fileName);
    // Asks for a file name ("PDF" files) and saves; nothing when the user cancels.
    void savePdfAs();
    void printPages();
    // The whole page in the window, as long as the window's size.
    void fitToPage();
    // Shows the window maximised, the whole page in view, until it is closed; tests look
    // at it through aoExibir instead of waiting for the user to close it.
    void exibe();
    static inline std::function<void(PreviewWindow&)> aoExibir;

    QToolBar* Barra = nullptr; // where a report adds its own outputs
    PageView* Preview = nullptr;
    QLabel* LbPagina = nullptr;
    QAction* AcPrimeira = nullptr;
    QAction* AcAnterior = nullptr;
    QAction* AcProxima = nullptr;
    QAction* AcUltima = nullptr;
    QAction* AcMenos = nullptr;
    QAction* AcMais = nullptr;
    QAction* AcPagina = nullptr;
    QAction* Ac100 = nullptr;
    QAction* AcImprimir = nullptr;
    QAction* AcPdf = nullptr;

protected:
    const QList<PreparedPage>& pages() const { return pages_; }
    // Writes the PDF file; false with the reason in *error, or with none when the user
    // cancelled. A window may run it with progress.
    virtual bool writeDocument(const QString& fileName, QString* error);

private:
    void updatePageLabel();

    QList<PreparedPage> pages_;
    PageSetup page_;
    DocumentInfo info_;
};

} // namespace report
