#pragma once
// What the entry windows of the sales documents (invoices, orders) share beyond the
// document pattern: the customer, the ICMS base and value, the sale type, the tax
// substitution, and the values group, which only the document's total tells apart.
#include "patterns/F_Cad_Documento.h"

class QComboBox;

class TFCad_Venda : public TFCad_Documento
{
    Q_OBJECT
public:
    ui::LookupBox* EdCliente = nullptr;
    QToolButton* BtNovo_Cliente = nullptr;
    QToolButton* BtAltera_Cliente = nullptr;

    ui::NumberEdit* EdBase_ICMS = nullptr;
    ui::NumberEdit* EdValor_ICMS = nullptr;
    documento::Legenda* LbTipo_Venda = nullptr;
    QComboBox* EdTipo_Cliente = nullptr;
    documento::GrupoST* GrupoST = nullptr;

protected:
    struct Venda
    {
        bool icmsDigitavel = false; // the ICMS value may be typed over (invoices)
        const char* nomeTotal = ""; // "EdTotal_Nota"
        QString legendaTotal{};     // "Valor Total da Nota:"
        // The rates' captions (the ICMS's and the substitution's): the order window spells
        // them with its own spacing.
        QString legendaAliquota = QStringLiteral("Alíquota ICMS (%):");
        QString legendaAliquotaST = QStringLiteral("Alíquota ICMS (%):");
    };
    TFCad_Venda(QWidget* parent, documento::TDocumento& doc, const Textos& t, const Regras& r, const Venda& v);

    ui::NumberEdit* EdTotal = nullptr; // the document's total, in bold
    QLayout* linha_cliente = nullptr;  // the customer with its two buttons

    // The kind's data group (its rows and keyboard order) with the values group every
    // sales kind shares.
    void dispoe_venda(const QList<QList<ui::Cell>>& dados, const QList<QWidget*>& ordemDados);
    // For atualiza_totais: the pattern's inputs with the sale type and the substitution.
    bool le_totais_venda(core::TotaisItens& somas, core::EntradasTotais& entradas);
    // The computed boxes; an ICMS value that could not be computed leaves its box blank.
    void mostra_totais(const core::CaixasTotais& caixas);

    ui::LookupBox* campo_parceiro() const override { return EdCliente; }
    void carrega_especificos(fb::Query& q) override;
    void preenche_especificos(fb::Query& q) const override;
    void padroes() override;
    void apos_carregar() override;

private:
    const Venda m_venda;
    QLayout* m_tipoVenda = nullptr;
};
