/*
 * Builds the purchase invoice item window from the generic item window, fed by the shared document
 * sources.
 */
#include "purchases/notas_compras/F_Cad_Itens_compras.h"

#include "registries/Fontes_Documento.h"

// The four column names make a new line propose the product's purchase price, IPI, ST and CF.
TFCad_Itens_compras::TFCad_Itens_compras(TFCad_Documento& dono)
    : TFCad_Item(dono, fontes_documento(),
                 {.caption = QStringLiteral("Cadastro de Produtos na Nota"),
                  .mensagemInsercao = QStringLiteral("Items inserido com sucesso."),
                  .mensagemAposLimpar = true,
                  .preco = "PRECO_COMPRA",
                  .ipi = "IPI_COMPRA",
                  .st = "ST_COMPRA",
                  .cf = "CF_COMPRA"})
{
    setObjectName(QStringLiteral("FCad_Itens_compras"));
}
