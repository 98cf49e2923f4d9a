#pragma once
// "Cadastro de Produtos no Pedido" of a purchase order: adds a product line to the order
// open in its edit window, or alters one, proposing the product's purchase values; lines
// never move stock.
#include "patterns/F_Cad_Item.h"

class TFCad_Itens_Pedidos_Compras : public TFCad_Item
{
    Q_OBJECT
public:
    explicit TFCad_Itens_Pedidos_Compras(TFCad_Documento& dono);
};
