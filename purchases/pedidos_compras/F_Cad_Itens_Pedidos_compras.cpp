/*
 * Builds the purchase order item window from the generic item window, proposing the product's
 * purchase values.
 */
#include "purchases/pedidos_compras/F_Cad_Itens_Pedidos_compras.h"

#include "registries/Fontes_Documento.h"

// Unlike the invoice items, comOP is set and legendaOrdem gives the caption OC:. The
// message-after-clear flag is not set.
TFCad_Itens_Pedidos_Compras::TFCad_Itens_Pedidos_Compras(TFCad_Documento& dono)
    : TFCad_Item(dono, fontes_documento(),
                 {.caption = QStringLiteral("Cadastro de Produtos no Pedido"),
                  .mensagemInsercao = QStringLiteral("Produto adicionado ao pedido com sucesso."),
                  .comOP = true,
                  .legendaOrdem = QStringLiteral("OC:"),
                  .preco = "PRECO_COMPRA",
                  .ipi = "IPI_COMPRA",
                  .st = "ST_COMPRA",
                  .cf = "CF_COMPRA"})
{
    setObjectName(QStringLiteral("FCad_Itens_Pedidos_Compras"));
}
