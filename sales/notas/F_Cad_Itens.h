#pragma once
// "Cadastro de Produtos na Nota": adds a product line to the sales invoice open in the
// entry window, or alters one; each line takes its quantity out of stock.
#include "patterns/F_Cad_Item.h"

class TFCad_Itens : public TFCad_Item
{
    Q_OBJECT
public:
    explicit TFCad_Itens(TFCad_Documento& dono);
};
