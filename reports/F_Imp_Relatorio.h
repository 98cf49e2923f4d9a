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

#include <functional>
#include <initializer_list>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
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

    void setDados(const relatorio::Dados& dados, QList<report::PreparedPage> paginas);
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
    // The same with its pages laid out already (off the window thread, with progress).
    static void mostra(QWidget* parent, const relatorio::Dados& dados, QList<report::PreparedPage> paginas,
                       bool html = false);

protected:
    // The PDF is written through the shell's wait window: its pages counted, "Cancelar"
    // stopping it with no file left.
    bool writeDocument(const QString& fileName, QString* error) override;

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
    // The fields' values by parameter name, as the run takes them.
    relatorio::Parametros parametros() const;

protected:
    // Lays out the report's fields (rows of FormGrid) in GrDados, before the buttons.
    void monta(const QList<QList<ui::Cell>>& linhas);
    // The field of the declared parameter `parametro`, made for its kind and named
    // `objeto`: its value goes to the run under the parameter's name, and a refused
    // parameter puts the focus on it.
    ui::MaskEdit* campo_mes(const char* parametro, const char* objeto); // "!99/9999;1; ", this month
    ui::DateEdit* campo_data(const char* parametro, const char* objeto, bool hoje);
    // The names of the companies, customers or representatives, by the parameter's kind;
    // none chosen.
    ui::LookupBox* campo_chave(const char* parametro, const char* objeto);
    QSpinBox* campo_anos(const char* parametro, const char* objeto); // previous years: 2, from 0
    QCheckBox* campo_marca(const char* parametro, const char* objeto, const QString& texto);
    // A choice's buttons, each with its caption and value; the declared default checked.
    struct Botao
    {
        const char* objeto;
        QString texto;
        QString valor;
    };
    QList<QRadioButton*> campo_escolha(const char* parametro, const QList<Botao>& botoes);
    // A field of the window's own making for a number parameter; `texto` gives its value.
    void campo_numero(const char* parametro, QWidget* campo, std::function<QString()> texto);

private:
    // The declaration of `parametro`, which must be of one of `tipos`.
    const relatorio::Parametro& declarado(const char* parametro, std::initializer_list<relatorio::Tipo> tipos) const;
    void liga(const QString& parametro, QWidget* campo, std::function<QString()> texto);

    struct Ligacao
    {
        QString parametro;
        QWidget* campo;
        std::function<QString()> texto;
    };

    int numero_;
    QList<Ligacao> campos_;
    QList<relatorio::Dados> saidas_;
};

namespace relatorio {

// The reports' windows, attached by number to the reports of definicoes() (one table,
// reports/Janelas.cpp): the data side knows nothing of them.
// True when report `numero` has its window.
bool tem_janela(int numero);
// The report's window, created at first use and kept (null when it has none).
QDialog* janela(int numero);

} // namespace relatorio
