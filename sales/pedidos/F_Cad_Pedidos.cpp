/*
 * Configures the shared sales entry window for orders. It supplies the messages, the order item
 * window as item factory, and a totals panel whose ICMS is never typed. It then gives the base's
 * number and total fields the order's names and lays out the header rows. Totals are recomputed
 * from the item sums and the window's inputs through core::atualiza_totais_pedido.
 */
#include "sales/pedidos/F_Cad_Pedidos.h"

#include "core/OrderAmounts.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "sales/pedidos/Dm_Pedidos.h"
#include "sales/pedidos/F_Cad_Itens_Pedidos.h"

#include <QLineEdit>

TFCad_Pedidos::TFCad_Pedidos(QWidget* parent)
    : TFCad_Venda(parent, DmPedidos->documento,
                  {.caption = QStringLiteral("Cadastro de Pedidos"),
                   .grupoDados = QStringLiteral(" Dados do Pedido "),
                   .grupoProdutos = QStringLiteral(" Produtos do Pedido "),
                   .numeroObjectName = "EdNum_Pedido",
                   .numeroColuna = QStringLiteral("NUM_PEDIDO"),
                   .numeroVazio = QStringLiteral("Você deve informar o número do pedido."),
                   .numeroRepetido = QStringLiteral("O número do pedido informado já está cadastrado."),
                   .parceiroVazio = QStringLiteral("Você deve informar o cliente."),
                   .mensagemInsercao = QStringLiteral("Pedido cadastrado com sucesso."),
                   .perguntaExcluiItem =
                       QStringLiteral("Esta operação irá remover o produto selecionado do pedido, deseja continuar?")},
                  // FRETE keeps the blank payer apart from none chosen: position plus one.
                  {.deslocamentoFrete = 1, .numeroInvalidoVaiAZero = false, .faturaPaga = false,
                   .cria_item = documento::janela_item<TFCad_Itens_Pedidos>},
                  // An order stores no tax value: its ICMS is always computed.
                  {.icmsDigitavel = false,
                   .nomeTotal = "EdTotal_Pedido",
                   .legendaTotal = QStringLiteral("Valor Total do Pedido:"),
                   .legendaAliquota = QStringLiteral("Alíquota            ICMS (%):"),
                   .legendaAliquotaST = QStringLiteral("Alíquota           ICMS (%):")})
{
    setObjectName(QStringLiteral("FCad_Pedidos"));
    // These are aliases for the base's widgets, not new widgets, so EdNum_Pedido and
    // EdNum_Documento are the same edit, as are EdTotal_Pedido and EdTotal.
    EdNum_Pedido = EdNum_Documento;
    EdNum_Pedido->setMaximumWidth(120);
    EdData_Emissao->setMaximumWidth(140);
    EdTotal_Pedido = EdTotal;
    dispoe_venda({{{QStringLiteral("Empresa:"), linha_empresa}, {QStringLiteral("Nº Pedido:"), EdNum_Pedido}},
                  {{QStringLiteral("Data Emissão:"), EdData_Emissao}},
                  {{QStringLiteral("Natureza:"), linha_natureza, 3}},
                  {{QStringLiteral("Cliente:"), linha_cliente, 3}}},
                 {edempresa, EdNum_Pedido, EdData_Emissao, EdCFOP, EdNatureza, EdCliente});
}

TFCad_Itens_Pedidos& TFCad_Pedidos::itens()
{
    // The cast holds because the base makes the item window through cria_item, which the
    // constructor sets to janela_item<TFCad_Itens_Pedidos>.
    return static_cast<TFCad_Itens_Pedidos&>(janela_item());
}

// Every box is computed again from the items and the inputs.
void TFCad_Pedidos::atualiza_totais(bool)
{
    // recalcula_icms is ignored because an order's ICMS is always computed, never typed.
    core::TotaisItens somas;
    core::EntradasTotais e;
    // When le_totais_venda returns false, nothing is shown and the boxes keep their previous
    // values.
    if (le_totais_venda(somas, e))
        mostra_totais(core::atualiza_totais_pedido(somas, e));
}
