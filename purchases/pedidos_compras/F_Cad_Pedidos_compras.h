#pragma once
// "Cadastro de Pedidos de Compras": enters and alters one purchase order, its items (which
// never move stock) and the values computed from them, in the purchase document transaction.
#include "patterns/F_Cad_Registro.h"
#include "purchases/F_Cad_Compra.h"

class TFCad_Itens_Pedidos_Compras;

class TFCad_Pedidos_compras : public TFCad_Compra
{
    Q_OBJECT
public:
    explicit TFCad_Pedidos_compras(QWidget* parent = nullptr);
    static TFCad_Pedidos_compras* instancia() { return registro::instancia<TFCad_Pedidos_compras>(); }

    TFCad_Itens_Pedidos_Compras& itens();

    QLineEdit* EdNum_Pedido = nullptr;
    ui::NumberEdit* EdTotal_Pedido = nullptr;

protected:

private:
};
