#include "sales/pedidos/F_Cad_Pedidos.h"

#include "core/OrderAmounts.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "registries/Fontes_Documento.h"
#include "sales/pedidos/Dm_Pedidos.h"
#include "sales/pedidos/F_Cad_Itens_Pedidos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using documento::cria;

TFCad_Pedidos::TFCad_Pedidos(QWidget* parent)
    : TFCad_Documento(parent, DmPedidos->documento, fontes_documento(),
                      {.caption = QStringLiteral("Cadastro de Pedidos"),
                       .grupoDados = QStringLiteral(" Dados do Pedido "),
                       .grupoProdutos = QStringLiteral(" Produtos do Pedido "),
                       .numeroObjectName = "EdNum_Pedido",
                       .numeroColuna = QStringLiteral("NUM_PEDIDO"),
                       .numeroVazio = QStringLiteral("Você deve informar o número do pedido."),
                       .numeroRepetido = QStringLiteral("O número do pedido informado já está cadastrado."),
                       .parceiroVazio = QStringLiteral("Você deve informar o cliente."),
                       .mensagemInsercao = QStringLiteral("Pedido cadastrado com sucesso."),
                       .perguntaExcluiItem = QStringLiteral(
                           "Esta operação irá remover o produto selecionado do pedido, deseja continuar?")},
                      // FRETE keeps the blank payer apart from none chosen: position plus one.
                      {.deslocamentoFrete = 1, .numeroInvalidoVaiAZero = false, .faturaPaga = false})
{
    setObjectName(QStringLiteral("FCad_Pedidos"));
    EdNum_Pedido = EdNum_Documento;
    EdNum_Pedido->setMaximumWidth(120);
    EdData_Emissao->setMaximumWidth(140);
    EdCliente = cria<ui::LookupBox>(GrDados, "EdCliente");
    EdCliente->setSource(fontes.clientes, QStringLiteral("COD_CLIENTE"), QStringLiteral("NOME"));
    QLayout* cliente = documento::com_botoes(EdCliente, fontes.cliente, BtNovo_Cliente, "BtNovo_Cliente",
                                             QStringLiteral("Inserir Cliente"), BtAltera_Cliente, "BtAltera_Cliente",
                                             QStringLiteral("Alterar Cliente"));

    QWidget* v = GrValores;
    EdBase_ICMS = documento::resultado(v, "EdBase_ICMS");
    EdValor_ICMS = documento::resultado(v, "EdValor_ICMS"); // always computed on an order
    EdTotal_Pedido = documento::resultado(v, "EdTotal_Pedido");
    QFont negrito = EdTotal_Pedido->font();
    negrito.setBold(true);
    EdTotal_Pedido->setFont(negrito);
    GrupoST =
        new documento::GrupoST(v, fontes.icms2, fontes.get_icms, EdTotal_Produtos, EdValor_IPI, documento::Lado::Venda);
    QLayout* tipoVenda = documento::tipo_de_venda(v, LbTipo_Venda, EdTipo_Cliente);
    auto* st = new QHBoxLayout;
    st->addWidget(GrupoST->CkSt);
    st->addWidget(GrupoST->LbTributaria);
    st->addStretch(1);

    documento::GrupoICMS* icms = GrupoICMS;
    dispoe({{{QStringLiteral("Empresa:"), linha_empresa}, {QStringLiteral("Nº Pedido:"), EdNum_Pedido}},
            {{QStringLiteral("Data Emissão:"), EdData_Emissao}},
            {{QStringLiteral("Natureza:"), linha_natureza, 3}},
            {{QStringLiteral("Cliente:"), cliente, 3}}},
           {edempresa, EdNum_Pedido, EdData_Emissao, EdCFOP, EdNatureza, EdCliente},
           {{{QStringLiteral("Base de Cálculo do ICMS:"), EdBase_ICMS},
             {QStringLiteral("Valor do ICMS:"), EdValor_ICMS},
             {.field = icms->EdTipo_ICMS, .span = 2, .bare = true}},
            {{QStringLiteral("Alíquota ICMS (%):"), icms->EdICMS},
             {QStringLiteral("Base Reduzida ICMS (%):"), icms->EdBase_Reduzida_ICMS},
             {.field = tipoVenda, .span = 2, .bare = true}},
            {{QStringLiteral("Valor Total dos Produtos:"), EdTotal_Produtos},
             {QStringLiteral("Valor do Frete:"), EdValor_Frete},
             {QStringLiteral("Valor do Seguro:"), EdValor_Seguro}},
            {{QStringLiteral("Outras Despesas:"), EdOutras_Despesas},
             {QStringLiteral("Valor Total do IPI:"), EdValor_IPI},
             {QStringLiteral("Valor Total do Pedido:"), EdTotal_Pedido}},
            {{.field = st, .span = 2, .bare = true}, {.field = GrupoST->PaSt, .span = 4, .bare = true}}},
           {icms->EdTipo_ICMS, icms->EdICMS, icms->EdBase_Reduzida_ICMS, EdValor_Frete, EdValor_Seguro,
            EdOutras_Despesas, GrupoST->CkSt, GrupoST->EdPorcentagem, GrupoST->EdBase_Calculo_ST,
            GrupoST->EdTipo_ICMS_ST, GrupoST->EdICMS_ST, EdTipo_Cliente});
    for (QLabel* l : GrValores->findChildren<QLabel*>())
        if (l->text() == QLatin1String("Valor Total do Pedido:"))
            l->setFont(negrito);
    resize(960, 820);

    campos.acrescenta({{QStringLiteral("COD_CLIENTE"), EdCliente},
                       {QStringLiteral("TIPO_CLIENTE"), EdTipo_Cliente},
                       {QStringLiteral("ST"), GrupoST->CkSt}});

    connect(EdTipo_Cliente, &QComboBox::currentIndexChanged, this, &TFCad_Pedidos::recalcula);
    connect(GrupoST, &documento::GrupoST::mudou, this, &TFCad_Pedidos::recalcula);
    ao_apagar(GrupoST->EdTipo_ICMS_ST, [this] { GrupoST->apagado(); });
}

TFCad_Itens_Pedidos& TFCad_Pedidos::itens()
{
    if (!m_itens)
        m_itens = new TFCad_Itens_Pedidos(*this);
    return *m_itens;
}

TFCad_Item& TFCad_Pedidos::janela_item()
{
    return itens();
}

// An order stores no tax value: every box is computed again from the items and inputs.
void TFCad_Pedidos::atualiza_totais(bool)
{
    core::TotaisItens somas;
    core::EntradasTotais e;
    if (!le_totais(somas, e))
        return;
    e.revenda = core::eh_revenda(EdTipo_Cliente->currentText());
    GrupoST->entradas(e);
    const core::CaixasTotais c = core::atualiza_totais_pedido(somas, e);
    EdBase_ICMS->setValue(c.base_icms);
    EdTotal_Produtos->setValue(c.total_produtos);
    EdValor_ICMS->setValue(c.valor_icms.value_or(0.0));
    GrupoST->EdValor_ICMS_ST->setValue(c.valor_icms_st);
    EdValor_IPI->setValue(c.valor_ipi);
    EdTotal_Pedido->setValue(c.total_nota);
}

void TFCad_Pedidos::carrega_especificos(fb::Query& q)
{
    GrupoST->carrega(q);
}

void TFCad_Pedidos::preenche_especificos(fb::Query& q) const
{
    GrupoST->preenche(q);
}

void TFCad_Pedidos::padroes()
{
    EdTipo_Cliente->setCurrentIndex(0); // "CONSUMIDOR"
    GrupoST->EdPorcentagem->setBlank();
    GrupoST->mostra_painel();
}

void TFCad_Pedidos::apos_carregar()
{
    GrupoST->procura();
    GrupoST->porcentagem_da_base();
}
