#pragma once
// The parameter window every report shares: a group " Dados do relatório " holding the
// report's fields, "&Imprimir" and "&Voltar", Esc closing, Enter moving on, Delete and
// Backspace clearing a lookup ("all"). "&Imprimir" runs the report's definition with the
// fields' texts, the same path the command line takes; a refused parameter is told with
// its message and its field takes the focus. Each output shows in the preview, one after
// the other; the window stays open with its values.
#include "platform/report/Preview.h"
#include "platform/ui/FormGrid.h"
#include "reports/Relatorio.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QGroupBox;
class QPushButton;
class QSpinBox;
namespace fb {
class Query;
}
namespace ui {
class LookupBox;
class MaskEdit;
class DateEdit;
} // namespace ui

// The preview of a report: maximised, the whole page in view, and the spreadsheet
// beside print and PDF.
class TPreviewRelatorio : public report::PreviewWindow
{
    Q_OBJECT
public:
    explicit TPreviewRelatorio(QWidget* parent = nullptr);

    void setDados(const relatorio::Dados& dados);
    const relatorio::Dados& dados() const { return dados_; }
    bool salvaPlanilha(const QString& arquivo);
    void salvaPlanilhaComo();
    void salvaHtmlComo();

    QAction* AcPlanilha = nullptr;
    QAction* AcHtml = nullptr; // offered by the printouts that ask for it

    // Tests look at the preview here instead of waiting for the user to close it.
    static std::function<void(TPreviewRelatorio&)> ao_mostrar;
    // Shows a report's output maximised, the whole page in view, until it is closed;
    // with html, saving as a web page is offered too.
    static void mostra(QWidget* parent, const relatorio::Dados& dados, bool html = false);

private:
    relatorio::Dados dados_;
};

class TFImp_Relatorio : public QDialog
{
    Q_OBJECT
public:
    // The window of report `numero` of relatorio::definicoes().
    explicit TFImp_Relatorio(int numero, QWidget* parent = nullptr);

    QGroupBox* GrDados = nullptr;
    QPushButton* BtImprimir = nullptr;
    QPushButton* BtVoltar = nullptr;

    // Runs the report with the fields' values; false when a parameter was refused or
    // the database failed (both told), or when the user cancelled (nothing told).
    bool imprime();
    // The shell hands over how to run the report's statements while the wait window
    // shows (off the window thread), showing `andamento` and offering `cancela`;
    // without it they run at once.
    using Espera = std::function<void(const std::function<void()>& trabalho, const std::function<QString()>& andamento,
                                      const std::function<void()>& cancela)>;
    static void define_espera(Espera espera);

    // The outputs of the last run.
    const QList<relatorio::Dados>& saidas() const { return saidas_; }

protected:
    // Lays out the report's fields (rows of FormGrid) in GrDados, before the buttons.
    void monta(const QList<QList<ui::Cell>>& linhas);
    // The fields' values by parameter name.
    virtual relatorio::Parametros parametros() const = 0;
    // The field that takes the focus when parameter `nome` is refused.
    void liga(const QString& nome, QWidget* campo) { campos_.insert(nome, campo); }

    // The shared fields.
    ui::MaskEdit* campo_mes(const char* nome); // "!99/9999;1; ", this month
    ui::DateEdit* campo_data(const char* nome, bool hoje);
    ui::LookupBox* campo_empresa(const char* nome);       // the companies' names
    ui::LookupBox* campo_cliente(const char* nome);       // the customers' names, none chosen
    ui::LookupBox* campo_representante(const char* nome); // the representatives' names
    QSpinBox* campo_anos(const char* nome);               // previous years: 2, from 0
    // A lookup's key as a parameter, empty when nothing is chosen.
    static QString chave(const ui::LookupBox* box);

private:
    // A lookup over `q`'s names keyed by `chave`, nothing chosen.
    ui::LookupBox* campo_lista(const char* nome, fb::Query& q, const QString& chave);

    int numero_;
    QHash<QString, QWidget*> campos_;
    QList<relatorio::Dados> saidas_;
};
