#pragma once
// "Cadastro de Produtos na Nota" of a purchase invoice: adds a product line to the
// invoice open in its entry window, or alters one; each line puts its quantity into stock,
// and a new line proposes the product's purchase values.
#include "patterns/F_Cad_Item.h"

class TFCad_Itens_compras : public TFCad_Item
{
    Q_OBJECT
public:
    explicit TFCad_Itens_compras(TFCad_Documento& dono);
};
