#pragma once
// "Cadastro de Produtos no Pedido": adds a product line to the sales order open in the
// order window, or alters one; order lines never move stock and carry a production order.
#include "patterns/F_Cad_Item.h"

class TFCad_Itens_Pedidos : public TFCad_Item
{
    Q_OBJECT
public:
    explicit TFCad_Itens_Pedidos(TFCad_Documento& dono);
};
