/*
 * Sets up the shared item pattern for sales invoices, giving it the caption, the insertion message
 * and the object name.
 */
#include "sales/notas/F_Cad_Itens.h"

#include "registries/Fontes_Documento.h"

TFCad_Itens::TFCad_Itens(TFCad_Documento& dono)
    : TFCad_Item(dono, fontes_documento(),
                 {.caption = QStringLiteral("Cadastro de Produtos na Nota"),
                  .mensagemInsercao = QStringLiteral("Item inserido com sucesso.")})
{
    setObjectName(QStringLiteral("FCad_Itens"));
}
