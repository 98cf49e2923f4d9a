#pragma once
// The header window every document kind (sales and purchase invoices and orders) is
// built on: two pages, the controls the kinds share, the number proposal, the keys, the
// confirm sequence, and the document transaction rolled back whenever the window closes
// unconfirmed. A kind adds its own controls, lays out the data and values groups, and
// computes its totals.
#include "patterns/Campos.h"
#include "patterns/Partes_Documento.h"
#include "platform/ui/FormGrid.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TFCad_Documento;
class TFCad_Item;
namespace ui {
class DateEdit;
class LookupBox;
class MaskEdit;
class NumberEdit;
class QueryGrid;
} // namespace ui

namespace documento {

// A date and time typed in the mask "99/99/9999 99:99" (blanks as spaces). Blank: no
// date, valid. A date with a blank time is taken at 00:00. Anything else half typed or
// impossible is not valid (nullopt, *valido false).
std::optional<QDateTime> le_data_hora(const QString& mascarado, bool* valido);

// The item window of kind T (its constructor takes the entry window), for Regras::cria_item.
template <typename T>
TFCad_Item* janela_item(TFCad_Documento& dono)
{
    return new T(dono);
}

} // namespace documento

class TFCad_Documento : public QDialog
{
    Q_OBJECT
public:
    int cod_documento = documento::kChaveTrabalho; // the document's key; -1 until first saved
    bool repete = false;                           // after an insertion the window empties for the next document
    bool gravou = false;                           // the last confirm wrote the document (read after the window closes)
    documento::TDocumento& doc;

    // The mode is the confirm button's caption.
    bool insercao() const;
    // "&Inserir" on the working key; `repete` as given.
    void modo_insercao(bool repete);
    // "&Alterar" on document `cod`, every box filled from it as stored; false (and
    // nothing shown) when it no longer exists, or cannot be read (told).
    bool modo_alteracao(int cod);
    // The list's "Inserir" and "Alterar": the mode, then the window until it closes.
    void abre_insercao();
    bool abre_alteracao(int cod);

    // The item grid reread for the document (keeping the selected item when it is still
    // there), the item count, and the totals (with the ICMS value recomputed or kept).
    void atualiza_lista(bool recalcula_icms = true);
    void limpa_campos();
    // Proposes the chosen company's next number into the number box.
    void busca_numero();
    void BtConfirmarClick();

    QTabWidget* PageControl1 = nullptr;
    QGroupBox* GrDados = nullptr;
    QGroupBox* GrTransporte = nullptr;
    QGroupBox* GrAdicionais = nullptr;
    QGroupBox* GrProdutos = nullptr;
    QGroupBox* GrValores = nullptr;

    ui::LookupBox* edempresa = nullptr;
    QToolButton* BtNova_Empresa = nullptr;
    QToolButton* BtAltera_Empresa = nullptr;
    QLineEdit* EdNum_Documento = nullptr; // EdNum_Nota, EdNum_Pedido
    ui::DateEdit* EdData_Emissao = nullptr;
    ui::LookupBox* EdCFOP = nullptr;
    ui::LookupBox* EdNatureza = nullptr;
    QToolButton* BtNova_Natureza = nullptr;
    QToolButton* BtAltera_Natureza = nullptr;

    ui::LookupBox* EdTransportadora = nullptr;
    QToolButton* BtNova_Transportadora = nullptr;
    QToolButton* BtAltera_Transportadora = nullptr;
    ui::MaskEdit* EdPlaca = nullptr;
    QLineEdit* EdEstado = nullptr;
    QComboBox* EdFrete = nullptr;
    QLineEdit* EdQuantidade = nullptr;
    QComboBox* EdEspecie = nullptr;
    QLineEdit* EdMarca = nullptr;
    QLineEdit* EdNumero = nullptr;
    ui::NumberEdit* EdPeso_Bruto = nullptr;
    ui::NumberEdit* EdPeso_Liquido = nullptr;

    ui::LookupBox* EdObs = nullptr;
    QToolButton* BtIns_Obs = nullptr;
    QPlainTextEdit* EdDados_Adicionais = nullptr;

    ui::QueryGrid* LsProdutos = nullptr;
    QPushButton* BtIncluir = nullptr;
    QPushButton* BtEditar = nullptr;
    QPushButton* BtExcluir = nullptr;
    QSpinBox* EdCasas_Decimais = nullptr;
    QLabel* LbTotal = nullptr;

    documento::GrupoICMS* GrupoICMS = nullptr;
    ui::NumberEdit* EdTotal_Produtos = nullptr;
    ui::NumberEdit* EdValor_Frete = nullptr;
    ui::NumberEdit* EdValor_Seguro = nullptr;
    ui::NumberEdit* EdOutras_Despesas = nullptr;
    ui::NumberEdit* EdValor_IPI = nullptr;
    documento::Faturas* Faturas = nullptr;

    QPushButton* BtConfirmar = nullptr;
    QPushButton* BtVoltar = nullptr;

protected:
    struct Textos
    {
        QString caption, grupoDados, grupoProdutos;
        const char* numeroObjectName = ""; // "EdNum_Nota"
        QString numeroColuna;              // "NUM_NOTA"
        QString numeroVazio, numeroRepetido, parceiroVazio, mensagemInsercao, perguntaExcluiItem;
    };
    struct Regras
    {
        int deslocamentoFrete = 0;          // FRETE = the payer's position + this
        bool numeroInvalidoVaiAZero = true; // leaving the number box with no integer writes "0"
        bool faturaPaga = true;             // the instalments have "Pago"
        // The kind's item window, made at its first use (documento::janela_item<T>).
        TFCad_Item* (*cria_item)(TFCad_Documento& dono) = nullptr;
    };
    TFCad_Documento(QWidget* parent, documento::TDocumento& doc, const documento::Fontes& fontes, const Textos& t,
                    const Regras& r);

    // The customer or supplier.
    virtual ui::LookupBox* campo_parceiro() const = 0;
    // Every amount box from the items and the inputs (the kind's computation).
    virtual void atualiza_totais(bool recalcula_icms) = 0;
    // After the issue date's check (an invoice's exit date); a failure is told there.
    virtual bool valida_datas() { return true; }
    // The kind's own columns, beyond the table `campos`.
    virtual void carrega_especificos(fb::Query&) {}
    virtual void preenche_especificos(fb::Query&) const {}
    // The kind's own defaults of an emptied window.
    virtual void padroes() {}
    // An opened document once its totals are shown (the ST percentage from its base).
    virtual void apos_carregar() {}

    // Lays out the data group (rows with the kind's controls among the shared ones) and
    // the values group, and sets the keyboard's order: the data fields as listed, the
    // transport and additional data, the item buttons, the values as listed, the
    // instalments, then the two buttons.
    void dispoe(const QList<QList<ui::Cell>>& dados, const QList<QWidget*>& ordemDados,
                const QList<QList<ui::Cell>>& valores, const QList<QWidget*>& ordemValores);
    // The company and the nature rows (lookups with their buttons), for the kind's layout.
    QLayout* linha_empresa = nullptr;
    QLayout* linha_natureza = nullptr;

    // Delete or Backspace on this lookup also runs `f` (emptying the boxes it filled).
    void ao_apagar(QWidget* lookup, std::function<void()> f);
    // The kind's item window (Regras::cria_item), one per entry window.
    TFCad_Item& janela_item();
    // A failed check, told at its field.
    void falha(QWidget* campo, const QString& mensagem) const;
    // An input changed: the totals with the ICMS value recomputed (not while filling).
    void recalcula();
    // For atualiza_totais: the item sums of the document and the inputs the shared boxes
    // hold (freight, insurance, other expenses, ICMS rate and reduced base). False, and
    // told, when the sums cannot be read.
    bool le_totais(core::TotaisItens& somas, core::EntradasTotais& entradas);

    const documento::Fontes fontes;
    campos::Tabela campos;   // the columns shown by one widget each; the kind adds its own
    bool carregando = false; // while the program fills the boxes: the change handlers rest

    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void cria_pagina_dados();
    void cria_pagina_produtos();
    bool trata_tecla(QWidget* w, int key);
    void aplica_casas();
    void acrescenta_obs();
    void carrega_especies();
    bool grava_especie();
    void numero_ao_sair();
    int item_atual() const;
    void edita_item();
    void exclui_item();
    void preenche(fb::Query& q) const;
    int uma_empresa();

    Textos m_textos;
    Regras m_regras;
    TFCad_Item* m_item = nullptr;
    QHash<QWidget*, std::function<void()>> m_ao_apagar;
    int m_empresa_gravada = -1; // alteration: the company and number as stored
    QString m_numero_gravado;
    QString m_especie_lembrada; // Enter in "Espécie:" remembers it for "Marca:"
    bool m_tem_especie_lembrada = false;
};
