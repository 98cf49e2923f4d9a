/*
 * Connects the sales order to the shared order-to-invoice passage. passagem builds the description
 * the pattern works from: the order, item and marking queries, plus a filler for the boxes only
 * sales invoices have. Both public functions build that description afresh for the given invoice
 * window and hand it to the matching documento function.
 */
#include "sales/pedidos/Passagem.h"

#include "patterns/Campos.h"
#include "patterns/Passagem.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/NumberEdit.h"
#include "sales/notas/F_Cad_Notas.h"
#include "sales/pedidos/Dm_Pedidos.h"

#include <QCheckBox>
#include <QComboBox>

namespace pedidos {

namespace {

using campos::Regra;

// The shared boxes come from the pattern; the customer before the commission (the
// order's wins over the customer's), the sale type and the substitution are the sales'.
documento::Passagem passagem(TFCad_Notas& n)
{
    return {.pedido = &DmPedidos->documento,
            .itens = &DmPedidos->Qy_itens,
            .marca = &DmPedidos->Qy_up_nota2,
            .preenche_especificos = [&n](fb::Query& p) {
                // The filler reads the order's columns from the query p that the pattern passes
                // in, and writes them into the invoice's own boxes.
                campos::Tabela(
                    {{QStringLiteral("COD_CLIENTE"), n.EdCliente},
                     {QStringLiteral("TIPO_CLIENTE"), n.EdTipo_Cliente},
                     {QStringLiteral("COMISSAO_REPRESENTANTE"), n.EdComissao_Representante, Regra::NuloEmBranco},
                     {QStringLiteral("ST"), n.GrupoST->CkSt},
                     {QStringLiteral("ICMS_ST"), n.GrupoST->EdICMS_ST},
                     {QStringLiteral("BASE_ICMS_ST"), n.GrupoST->EdBase_Calculo_ST}})
                    .carrega(p);
                // The panel is shown and looked up only after the ST boxes are loaded, so both
                // steps see the order's values.
                n.GrupoST->mostra_painel();
                n.GrupoST->procura();
            }};
}

} // namespace

bool prepara_nota(TFCad_Notas& nota, int cod_pedido)
{
    return documento::prepara_nota(nota, passagem(nota), cod_pedido);
}

bool gera_nota(QWidget* pai, int cod_pedido)
{
    // The lambda in passagem keeps a reference to this window, so the window must live at least as
    // long as the passage.
    TFCad_Notas& nota = *TFCad_Notas::instancia();
    return documento::gera_nota(pai, nota, passagem(nota), cod_pedido);
}

} // namespace pedidos
