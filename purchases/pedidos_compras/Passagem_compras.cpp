/*
 * Sets up the passage of a purchase order into a purchase invoice. passagem says where the order's
 * document, item query and marking query live, and what goes into the invoice's own fields. Both
 * entry points hand that description, with the invoice window, to the generic passage code.
 */
#include "purchases/pedidos_compras/Passagem_compras.h"

#include "patterns/Campos.h"
#include "patterns/Passagem.h"
#include "platform/grid/LookupBox.h"
#include "purchases/notas_compras/F_Cad_Notas_compras.h"
#include "purchases/pedidos_compras/dm_pedidos_compras.h"

namespace pedidos_compras {

namespace {

documento::Passagem passagem(TFCad_Notas_compras& nota)
{
    // The lambda holds the window by reference, so the returned description must not outlive that
    // window.
    return {.pedido = &dmpedidos_compras->documento,
            .itens = &dmpedidos_compras->Qy_itens,
            .marca = &dmpedidos_compras->Qy_up_nota2,
            .preenche_especificos = [&nota](fb::Query& pedido) {
                // Copies only the order's COD_FORNECEDOR, into the invoice's supplier box.
                campos::Tabela({{QStringLiteral("COD_FORNECEDOR"), nota.EdFornecedor}}).carrega(pedido);
            }};
}

} // namespace

bool gera_nota(QWidget* pai, int cod_pedido)
{
    TFCad_Notas_compras& nota = *TFCad_Notas_compras::instancia();
    return documento::gera_nota(pai, nota, passagem(nota), cod_pedido);
}

bool prepara_nota(TFCad_Notas_compras& nota, int cod_pedido)
{
    return documento::prepara_nota(nota, passagem(nota), cod_pedido);
}

} // namespace pedidos_compras
