/*
 * Configures the generic item window for sales order lines: its caption, its insertion message and
 * a production-order field labelled "OC:".
 */
#include "sales/pedidos/F_Cad_Itens_Pedidos.h"

#include "registries/Fontes_Documento.h"

TFCad_Itens_Pedidos::TFCad_Itens_Pedidos(TFCad_Documento& dono)
    : TFCad_Item(dono, fontes_documento(),
                 {.caption = QStringLiteral("Cadastro de Produtos no Pedido"),
                  .mensagemInsercao = QStringLiteral("Produto adicionado ao pedido com sucesso."),
                  .comOP = true,
                  .legendaOrdem = QStringLiteral("OC:")})
{
    setObjectName(QStringLiteral("FCad_Itens_Pedidos"));
}
