/*
 * Builds the purchase order list on the generic document list frame and adds three actions. Search
 * fields filter Qy_lista on the p alias. Two marks pick orders with or without an invoice through
 * p.cod_nota. Printing and e-mailing go through the static hooks that the shell sets, and their
 * buttons are enabled only if the hooks exist when the frame is built. Gerar Nota hands the
 * selected key to pedidos_compras::gera_nota and then refreshes the list.
 */
#include "purchases/pedidos_compras/Fr_Pedidos_compras.h"

#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/mail/Mail.h"
#include "platform/ui/Msg.h"
#include "purchases/pedidos_compras/F_Cad_Pedidos_compras.h"
#include "purchases/pedidos_compras/Passagem_compras.h"
#include "purchases/pedidos_compras/dm_pedidos_compras.h"
#include "registries/fornecedores/Dm_Fornecedores.h"

#include <QPushButton>
#include <QRadioButton>

// COD_PEDIDO is the key column. Unlike the invoice list, NUM_PEDIDO has no padding format.
TFrPedidos_Compras::TFrPedidos_Compras(QWidget* parent)
    : TFrDocumento(parent, {.titulo = " Lista de Pedidos ",
                            .lista = &dmpedidos_compras->Qy_lista,
                            .contagem = &dmpedidos_compras->Qy_conta,
                            .chave = "COD_PEDIDO",
                            .colunas = {{.title = "Pedido",
                                         .field = "NUM_PEDIDO",
                                         .align = Qt::AlignRight | Qt::AlignVCenter,
                                         .width = 70},
                                        {.title = "Fornecedor", .field = "FORNECEDOR", .width = 330},
                                        {.title = "Data emissão", .field = "DATA_EMISSAO", .format = "dd/MM/yyyy"}},
                            .dicaInserir = "Inserir Pedido de Compra",
                            .dicaAlterar = "Alterar Pedido de Compra",
                            .dicaExcluir = "Excluir Pedido de Compra",
                            .janela = &TFCad_Pedidos_compras::instancia,
                            .documento = &dmpedidos_compras->documento,
                            .perguntaExclusao = "Você realmente deseja excluir este pedido?"})
{
    setObjectName("FrPedidos_Compras");

    EdNum_Pedido = adiciona_pesquisa_numero("EdNum_Pedido", "Nº Pedido:", "p.num_pedido", 6);
    const auto datas = adiciona_pesquisa_periodo("edde", "edate", "Data Emissão:", "até", "p.data_emissao");
    edde = datas.first;
    edate = datas.second;
    EdFornecedor = new ui::LookupBox(this);
    EdFornecedor->setObjectName("EdFornecedor");
    EdFornecedor->setSourceOnDemand(&dmfornecedores->qy_fornecedor, "COD_FORNECEDOR", "NOME");
    adiciona_pesquisa("Fornecedor:", EdFornecedor, "p.cod_fornecedor");
    // The two check boxes filter on p.cod_nota. Only a passage, through Qy_up_nota2, or an invoice
    // deletion changes that column.
    const auto marcas = adiciona_pesquisa_nota_gerada("p.cod_nota");
    CkCom = marcas.first;
    CkSem = marcas.second;

    const QList<QRadioButton*> ordem = adiciona_ordem({
        {"RbNum_Pedido", "Nº Pedido", "order by p.num_pedido"},
        {"RbFornecedor", "Fornecedor", "order by f.nome, p.num_pedido"},
        {"RbEmissao", "Emissão", "order by p.data_emissao, p.num_pedido"},
    });
    RbNum_Pedido = ordem[0];
    RbFornecedor = ordem[1];
    RbEmissao = ordem[2];

    BtImprimir = adiciona_botao("BtImprimir", "Im&primir", "Imprimir Pedido de Compra");
    // Enabling is decided once, here, so a hook set after construction leaves the button disabled.
    // The click handler checks the hook again.
    BtImprimir->setEnabled(bool(imprime));
    connect(BtImprimir, &QPushButton::clicked, this, &TFrPedidos_Compras::BtImprimirClick);
    BtGerar = adiciona_botao("BtGerar", "&Gerar Nota", "Gera Nota de compra a partir do Pedido de Compra Selecionado");
    connect(BtGerar, &QPushButton::clicked, this, &TFrPedidos_Compras::BtGerarClick);
    BtEnviar = adiciona_botao("BtEnviar", "Enviar &Pedido", "Envia pedido selecionado para a representada via e-mail.");
    // E-mailing needs both the folder hook and the PDF hook, and BtEnviarClick checks both again.
    BtEnviar->setEnabled(bool(pasta_trabalho) && bool(gera_pdf));
    connect(BtEnviar, &QPushButton::clicked, this, &TFrPedidos_Compras::BtEnviarClick);
}

// The printout reads the order by its key, as it stands now, not the list's row.
void TFrPedidos_Compras::BtImprimirClick()
{
    // A key of zero or less counts as no order selected, and nothing happens.
    const int chave = chave_atual();
    if (chave > 0 && imprime)
        imprime(this, chave);
}

// The list is refreshed whether or not an invoice was confirmed: a marked order leaves
// "Sem Nota Gerada".
void TFrPedidos_Compras::BtGerarClick()
{
    pedidos_compras::gera_nota(this, chave_atual());
    atualiza_lista();
}

// The printout and the supplier's address are read by the order's key, not from the
// list's row. The PDF stays in the work folder whatever the mail program does with it.
void TFrPedidos_Compras::BtEnviarClick()
{
    const int chave = chave_atual();
    // Returns without a message when nothing is selected or a hook is missing.
    if (chave <= 0 || !pasta_trabalho || !gera_pdf)
        return;
    const QString pasta = pasta_trabalho();
    if (pasta.isEmpty()) {
        ui::error(this, "A pasta de trabalho não foi informada na linha 2 do arquivo config.ini. Nada foi feito.");
        return;
    }
    // The folder carries its trailing separator, so folder C:/trab/ and key 42 give
    // C:/trab/42.pdf.
    const QString arquivo = pasta + QString::number(chave) + ".pdf";
    QString erro;
    // When gera_pdf fails, the text it writes to erro is shown unchanged.
    if (!gera_pdf(chave, arquivo, &erro)) {
        ui::error(this, erro);
        return;
    }
    int resultado = 0;
    try {
        fb::Query& q = dmpedidos_compras->Qy_email;
        // Closing first drops any earlier result so the new key is used. Closing after the read
        // releases the query before the mail call.
        q.close();
        q.setInt("cod_pedido", chave);
        q.open();
        // No row (the order or its supplier gone) leaves the address empty, which is refused.
        const QString email = q.isEmpty() ? QString() : q.asString("EMAIL").trimmed();
        q.close();
        resultado =
            mail::send({.subject = "Pedido de Compra", .body = "Pedido de Compra", .to = email, .attachment = arquivo});
    } catch (const std::runtime_error&) { // the database's or the composing's
        ui::error(this, "Erro ao criar e-mail.");
        return;
    }
    // Any non-zero result from mail::send is shown as an error code in parentheses.
    if (resultado != 0)
        ui::error(this, QStringLiteral("Erro ao enviar e-mail (%1).").arg(resultado));
}
