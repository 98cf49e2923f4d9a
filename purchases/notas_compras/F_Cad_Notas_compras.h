#pragma once
// "Cadastro de Notas Fiscais de Compras": enters and alters one purchase invoice, its
// items (each putting its quantity into stock) and its values, in the purchase document
// transaction.
#include "patterns/F_Cad_Registro.h"
#include "purchases/F_Cad_Compra.h"

class TFCad_Itens_compras;

class TFCad_Notas_compras : public TFCad_Compra
{
    Q_OBJECT
public:
    explicit TFCad_Notas_compras(QWidget* parent = nullptr);
    static TFCad_Notas_compras* instancia() { return registro::instancia<TFCad_Notas_compras>(); }

    // The number proposal for the chosen company.
    void busca_num_nota() { busca_numero(); }
    // The item window; its insere_item also takes a purchase order's items into the invoice.
    TFCad_Itens_compras& itens();

    QLineEdit* EdNum_Nota = nullptr;
    ui::DateEdit* EdData_Saida = nullptr;
    ui::NumberEdit* EdTotal_Nota = nullptr;

protected:
    bool valida_datas() override;

private:
};
