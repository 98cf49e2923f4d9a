#pragma once
// "Cadastro de Notas Fiscais": enters and alters one sales invoice, its items (each
// taking its quantity out of stock) and its values, in the sales document transaction.
#include "patterns/F_Cad_Registro.h"
#include "sales/F_Cad_Venda.h"

class QComboBox;
class TFCad_Itens;

class TFCad_Notas : public TFCad_Venda
{
    Q_OBJECT
public:
    explicit TFCad_Notas(QWidget* parent = nullptr);
    static TFCad_Notas* instancia() { return registro::instancia<TFCad_Notas>(); }

    // The number proposal for the chosen company.
    void busca_num_nota() { busca_numero(); }
    // The item window; its insere_item also takes an order's items into the invoice.
    TFCad_Itens& itens();

    QLineEdit* EdNum_Nota = nullptr;
    ui::MaskEdit* EdData_Saida = nullptr;
    ui::NumberEdit* EdComissao_Representante = nullptr;
    ui::NumberEdit* EdTotal_Nota = nullptr;
    // "NF-e" page, where the database holds the NF-e data: the payment type, blank for the
    // company's.
    QComboBox* EdTipo_Pagamento = nullptr;

protected:
    void atualiza_totais(bool recalcula_icms) override;
    bool valida_datas() override;
    void carrega_especificos(fb::Query& q) override;
    void preenche_especificos(fb::Query& q) const override;
    void padroes() override;

private:
    void cria_pagina_nfe();
};
