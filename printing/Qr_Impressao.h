#pragma once
// The printout of one sales invoice on the firm's pre-printed form: a banded report
// built from print model 0 at every print, each model object becoming one text element
// where the object lies, fixed or bound to a column of the invoice's data.
#include "db/Dm_Conexao.h"
#include "platform/report/Output.h"
#include "printing/ModeloImpressao.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace report {
class PreviewWindow;
}

class TQrImpressao : public QObject
{
    Q_OBJECT
public:
    explicit TQrImpressao(TDmConexao& conexao, QObject* parent = nullptr);
    ~TQrImpressao();

    TDmConexao& cx; // first, so that the queries below find it

    // The five data sets the elements read, filled by abre_nota. Their statements are the
    // sales invoice module's, read here as committed rows.
    fb::Query Qy_imp_lista{cx.Transaction, "Qy_imp_lista"};
    fb::Query Qy_imp_itens{cx.Transaction, "Qy_imp_itens"};
    fb::Query Qy_imp_valores{cx.Transaction, "Qy_imp_valores"};
    fb::Query Qy_imp_totais{cx.Transaction, "Qy_imp_totais"};
    fb::Query Qy_imp_transportadora{cx.Transaction, "Qy_imp_transportadora"};
    fb::Query Qy_imp_natureza{cx.Transaction, "Qy_imp_natureza",
                              "select cfop, natureza from naturezas where cod_natureza = :cod_natureza"};

    report::DataSet dataSet_lista{"dataSet_lista"};
    report::DataSet dataSet_Nota{"dataSet_Nota"};
    report::DataSet dataSet_Valores{"dataSet_Valores"};
    report::DataSet dataSet_Transportadora{"dataSet_Transportadora"};
    report::DataSet dataSet_Natureza{"dataSet_Natureza"};

    report::Report report;

    // Reads the invoice, its items with their computed values, its printed totals, its
    // carrier and nature. False when the invoice does not exist.
    bool abre_nota(int cod_nota);

    void inicializa_objetos();
    // Builds the whole report from the model as stored now.
    void cria_relatorio();
    void cria_texto(const modelo::Objeto& o);
    void cria_banco(const modelo::Objeto& o);
    void cria_laudo(const modelo::Objeto& o);

    int num_textos = 0;       // fixed-text elements created
    int num_bancos = 0;       // field elements created, bound or not
    QStringList erros_modelo; // objects of the model that could not be read

    // The document information of the PDF.
    static report::DocumentInfo info();
    // The text that replaces the date sample: "Dia 05 de março de 2009".
    static QString texto_data(const QDate& dia);
    // Today's date for the date sample; tests set a fixed day.
    QDate hoje = QDate();

    // Shows the invoice's printout in the preview (discarding the pages shown before),
    // after telling the model's objects that could not be read; nothing when cod_nota is
    // not above 0 or the invoice is gone.
    void visualiza(QWidget* parent, int cod_nota);
    // Writes the invoice's printout as PDF. False with the reason in *erro.
    bool grava_pdf(int cod_nota, const QString& arquivo, QString* erro);

    QPointer<report::PreviewWindow> preview;

    // Created at the first print and kept, owned by the main window.
    static TQrImpressao* instancia();

private:
    report::DataSet* conjunto(modelo::Conjunto c);
    report::Band& banda(int cod_banda);
    bool suprimido(const QString& token);
};

// The invoice list's "Im&primir": prints the invoice with that key in preview.
void imprime_nota(QWidget* parent, int cod_nota);
