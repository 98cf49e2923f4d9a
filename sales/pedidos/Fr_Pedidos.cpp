/*
 * Builds the sales order list on the shared document list base: three columns, searches on the
 * "p." alias, a pair of boxes filtering by whether an invoice was made from the order, three sort
 * orders, and the print, margin and invoice buttons. Printing and the margin run through static
 * callbacks the shell sets, and do nothing while the callback is empty or no row is current. Gerar
 * Nota hands the current order to pedidos::gera_nota and then reads the list again.
 */
#include "sales/pedidos/Fr_Pedidos.h"

#include "platform/grid/LookupBox.h"
#include "registries/clientes/Dm_Clientes.h"
#include "sales/pedidos/Dm_Pedidos.h"
#include "sales/pedidos/F_Cad_Pedidos.h"
#include "sales/pedidos/Passagem.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

TFrPedidos::TFrPedidos(QWidget* parent)
    : TFrDocumento(parent, {.titulo = " Lista de Pedidos ",
                            .lista = &DmPedidos->Qy_lista,
                            .contagem = &DmPedidos->Qy_conta,
                            .chave = "COD_PEDIDO",
                            .colunas = {{.title = "Nº Pedido ",
                                         .field = "NUM_PEDIDO",
                                         .align = Qt::AlignRight | Qt::AlignVCenter,
                                         .width = 70},
                                        {.title = "Cliente", .field = "CLIENTE", .width = 330},
                                        {.title = "Emissão", .field = "DATA_EMISSAO", .format = "dd/MM/yyyy"}},
                            .dicaInserir = "Inserir Pedido",
                            .dicaAlterar = "Alterar Pedido",
                            .dicaExcluir = "Excluir Pedido",
                            .janela = &TFCad_Pedidos::instancia,
                            .documento = &DmPedidos->documento,
                            .perguntaExclusao = "Você realmente deseja excluir este pedido?"})
{
    setObjectName("FrPedidos");

    EdNum_Pedido = adiciona_pesquisa_numero("EdNum_Pedido", "Nº Pedido:", "p.num_pedido", 6);
    const auto datas = adiciona_pesquisa_periodo("edde", "edate", "Data Emissão:", "até", "p.data_emissao");
    edde = datas.first;
    edate = datas.second;
    // Customers load on demand, not with the frame.
    Edcliente = new ui::LookupBox(this);
    Edcliente->setObjectName("Edcliente");
    Edcliente->setSourceOnDemand(&DmClientes->Qy_clientes, "COD_CLIENTE", "NOME");
    adiciona_pesquisa("Cliente:", Edcliente, "p.cod_cliente");

    // Both boxes filter on p.cod_nota, the column an order's header marks when an invoice is made
    // from it.
    const auto marcas = adiciona_pesquisa_nota_gerada("p.cod_nota");
    CkCom = marcas.first;
    CkSem = marcas.second;

    // The Cliente and Emissão orders break ties by order number.
    const QList<QRadioButton*> ordem = adiciona_ordem({
        {"RbNum_Pedido", "Nº Pedido", "order by p.num_pedido"},
        {"RbCliente", "Cliente", "order by c.nome, p.num_pedido"},
        {"RbEmissao", "Emissão", "order by p.data_emissao, p.num_pedido"},
    });
    RbNum_Pedido = ordem[0];
    RbCliente = ordem[1];
    RbEmissao = ordem[2];

    BtImprimir = adiciona_botao("BtImprimir", "Im&primir", "Imprimir Pedido");
    // The callback is read once, here, so the shell must set it before the frame is built. Gerar
    // Nota below is always enabled.
    BtImprimir->setEnabled(bool(imprime));
    connect(BtImprimir, &QPushButton::clicked, this, &TFrPedidos::BtImprimirClick);
    BtGerar = adiciona_botao("BtGerar", "&Gerar Nota", "Gerar Nota a partir do Pedido Selecionado");
    connect(BtGerar, &QPushButton::clicked, this, &TFrPedidos::BtGerarClick);
    BtMargem = adiciona_botao("BtMargem", "Margem Bruta", "Imprimir Relatório de Margem Bruta");
    BtMargem->setEnabled(bool(margem));
    connect(BtMargem, &QPushButton::clicked, this, &TFrPedidos::BtMargemClick);
}

// Both printouts read the order by its key, as it stands now, not the list's row.
void TFrPedidos::BtImprimirClick()
{
    // A key of zero or less (no current row) or an empty callback makes the click do nothing.
    const int chave = chave_atual();
    if (chave > 0 && imprime)
        imprime(this, chave);
}

void TFrPedidos::BtMargemClick()
{
    const int chave = chave_atual();
    if (chave > 0 && margem)
        margem(this, chave);
}

// The list is refreshed whether or not an invoice was confirmed: a marked order leaves
// "Sem Nota Gerada".
void TFrPedidos::BtGerarClick()
{
    // chave_atual is passed as it comes, with no check here that a row is current.
    pedidos::gera_nota(this, chave_atual());
    atualiza_lista();
}
