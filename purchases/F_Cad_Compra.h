#pragma once
// What the entry windows of the purchase documents (invoices, orders) share beyond the
// document pattern: the supplier, and the values group, whose ICMS is always computed
// from the products alone (no sale type, no substitution) and which only the document's
// total tells apart.
#include "patterns/F_Cad_Documento.h"

class TFCad_Compra : public TFCad_Documento
{
    Q_OBJECT
public:
    ui::LookupBox* EdFornecedor = nullptr;
    QToolButton* BtNovo_Fornecedor = nullptr;
    QToolButton* BtAltera_Fornecedor = nullptr;

    ui::NumberEdit* EdBase_ICMS = nullptr;
    ui::NumberEdit* EdValor_ICMS = nullptr;

protected:
    struct Compra
    {
        const char* nomeTotal = ""; // "EdTotal_Nota"
        QString legendaTotal{};     // "Valor Total da Nota:"
    };
    TFCad_Compra(QWidget* parent, documento::TDocumento& doc, const Textos& t, const Regras& r, const Compra& c);

    ui::NumberEdit* EdTotal = nullptr;   // the document's total, in bold
    QLayout* linha_fornecedor = nullptr; // the supplier with its two buttons

    // The kind's data group (its rows and keyboard order) with the values group every
    // purchase kind shares.
    void dispoe_compra(const QList<QList<ui::Cell>>& dados, const QList<QWidget*>& ordemDados);

    ui::LookupBox* campo_parceiro() const override { return EdFornecedor; }
    // Every box from the items and the inputs; the ICMS value is never kept.
    void atualiza_totais(bool recalcula_icms) override;

private:
    const Compra m_compra;
};
