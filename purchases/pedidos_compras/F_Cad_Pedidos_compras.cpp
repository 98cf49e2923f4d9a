/*
 * Builds the purchase order window on the same purchase document base as the invoice window. It
 * differs in its texts, its flags and a header with only the emission date. The constructor takes
 * the base's number and total boxes under order names and lays out the header rows. Items are made
 * as TFCad_Itens_Pedidos_Compras, the type that itens() casts to.
 */
#include "purchases/pedidos_compras/F_Cad_Pedidos_compras.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/NumberEdit.h"
#include "purchases/pedidos_compras/F_Cad_Itens_Pedidos_compras.h"
#include "purchases/pedidos_compras/dm_pedidos_compras.h"

#include <QLineEdit>

// numeroInvalidoVaiAZero and faturaPaga are false here, while the invoice window sets both to
// true.
TFCad_Pedidos_compras::TFCad_Pedidos_compras(QWidget* parent)
    : TFCad_Compra(parent, dmpedidos_compras->documento,
                   {.caption = QStringLiteral("Cadastro de Pedidos de Compras"),
                    .grupoDados = QStringLiteral(" Dados da Nota Fiscal "),
                    .grupoProdutos = QStringLiteral(" Produtos da Nota Fiscal "),
                    .numeroObjectName = "EdNum_Pedido",
                    .numeroColuna = QStringLiteral("NUM_PEDIDO"),
                    .numeroVazio = QStringLiteral("Você deve informar o número do pedido."),
                    .numeroRepetido = QStringLiteral("O número do pedido informado já está cadastrado."),
                    .parceiroVazio = QStringLiteral("Você deve informar o fornecedor."),
                    .mensagemInsercao = QStringLiteral("Pedido cadastrado com sucesso."),
                    .perguntaExcluiItem =
                        QStringLiteral("Esta operação irá remover o produto selecionado do pedido, deseja continuar?")},
                   // FRETE keeps the blank payer apart from none chosen: position plus one.
                   {.deslocamentoFrete = 1, .numeroInvalidoVaiAZero = false, .faturaPaga = false,
                    .cria_item = documento::janela_item<TFCad_Itens_Pedidos_Compras>},
                   {.nomeTotal = "EdTotal_Pedido", .legendaTotal = QStringLiteral("Valor Total do Pedido:")})
{
    setObjectName(QStringLiteral("FCad_Pedidos_compras"));
    // EdNum_Pedido and EdTotal_Pedido are aliases of the base's boxes, not new widgets.
    EdNum_Pedido = EdNum_Documento;
    EdNum_Pedido->setMaximumWidth(120);
    EdData_Emissao->setMaximumWidth(140);
    EdTotal_Pedido = EdTotal;
    // The second row holds only the emission date, because an order has no exit date box.
    dispoe_compra({{{QStringLiteral("Empresa:"), linha_empresa}, {QStringLiteral("Nº Nota:"), EdNum_Pedido}},
                   {{QStringLiteral("Data Emissão:"), EdData_Emissao}},
                   {{QStringLiteral("Natureza:"), linha_natureza, 3}},
                   {{QStringLiteral("Fornecedor:"), linha_fornecedor, 3}}},
                  {edempresa, EdNum_Pedido, EdData_Emissao, EdCFOP, EdNatureza, EdFornecedor});
}

TFCad_Itens_Pedidos_Compras& TFCad_Pedidos_compras::itens()
{
    // The static_cast holds only while cria_item above builds a TFCad_Itens_Pedidos_Compras.
    return static_cast<TFCad_Itens_Pedidos_Compras&>(janela_item());
}
