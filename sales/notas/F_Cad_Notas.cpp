#include "sales/notas/F_Cad_Notas.h"

#include "core/InvoiceAmounts.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "registries/Fontes_Documento.h"
#include "sales/notas/Dm_Notas.h"
#include "sales/notas/F_Cad_Itens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using documento::cria;

TFCad_Notas::TFCad_Notas(QWidget* parent)
    : TFCad_Documento(parent, DmNotas->documento, fontes_documento(),
                      {.caption = QStringLiteral("Cadastro de Notas Fiscais"),
                       .grupoDados = QStringLiteral(" Dados da Nota Fiscal "),
                       .grupoProdutos = QStringLiteral(" Produtos da Nota Fiscal "),
                       .numeroObjectName = "EdNum_Nota",
                       .numeroColuna = QStringLiteral("NUM_NOTA"),
                       .numeroVazio = QStringLiteral("Você deve informar o número da nota."),
                       .numeroRepetido = QStringLiteral("O número de nota informado já está cadastrado."),
                       .parceiroVazio = QStringLiteral("Você deve informar o cliente."),
                       .mensagemInsercao = QStringLiteral("Nota cadastrada com sucesso."),
                       .perguntaExcluiItem = QStringLiteral(
                           "Esta operação irá remover o produto selecionado da nota, deseja continuar?")},
                      {.deslocamentoFrete = 0, .numeroInvalidoVaiAZero = true, .faturaPaga = true})
{
    setObjectName(QStringLiteral("FCad_Notas"));
    EdNum_Nota = EdNum_Documento;
    EdNum_Nota->setMaximumWidth(120);
    EdData_Saida = cria<ui::MaskEdit>(GrDados, "EdData_Saida");
    EdData_Saida->setEditMask(QStringLiteral("!99/99/9999 99:99;1; "));
    EdData_Saida->setMaximumWidth(140);
    EdData_Emissao->setMaximumWidth(140);
    EdCliente = cria<ui::LookupBox>(GrDados, "EdCliente");
    EdCliente->setSource(fontes.clientes, QStringLiteral("COD_CLIENTE"), QStringLiteral("NOME"));
    QLayout* cliente = documento::com_botoes(EdCliente, fontes.cliente, BtNovo_Cliente, "BtNovo_Cliente",
                                             QStringLiteral("Inserir Cliente"), BtAltera_Cliente, "BtAltera_Cliente",
                                             QStringLiteral("Alterar Cliente"));
    EdComissao_Representante = cria<ui::NumberEdit>(GrDados, "EdComissao_Representante");
    EdComissao_Representante->setMaximumWidth(120);

    QWidget* v = GrValores;
    EdBase_ICMS = documento::resultado(v, "EdBase_ICMS");
    EdValor_ICMS = cria<ui::NumberEdit>(v, "EdValor_ICMS");
    EdTotal_Nota = documento::resultado(v, "EdTotal_Nota");
    QFont negrito = EdTotal_Nota->font();
    negrito.setBold(true);
    EdTotal_Nota->setFont(negrito);
    GrupoST =
        new documento::GrupoST(v, fontes.icms2, fontes.get_icms, EdTotal_Produtos, EdValor_IPI, documento::Lado::Venda);
    QLayout* tipoVenda = documento::tipo_de_venda(v, LbTipo_Venda, EdTipo_Cliente);
    auto* st = new QHBoxLayout;
    st->addWidget(GrupoST->CkSt);
    st->addWidget(GrupoST->LbTributaria);
    st->addStretch(1);

    documento::GrupoICMS* icms = GrupoICMS;
    dispoe(
        {{{QStringLiteral("Empresa:"), linha_empresa}, {QStringLiteral("Nº Nota:"), EdNum_Nota}},
         {{QStringLiteral("Data Emissão:"), EdData_Emissao}, {QStringLiteral("Data Saída:"), EdData_Saida}},
         {{QStringLiteral("Natureza:"), linha_natureza, 3}},
         {{QStringLiteral("Cliente:"), cliente},
          {QStringLiteral("Comissão Representante(%):"), EdComissao_Representante}}},
        {edempresa, EdNum_Nota, EdData_Emissao, EdData_Saida, EdCFOP, EdNatureza, EdCliente, EdComissao_Representante},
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
          {QStringLiteral("Valor Total da Nota:"), EdTotal_Nota}},
         {{.field = st, .span = 2, .bare = true}, {.field = GrupoST->PaSt, .span = 4, .bare = true}}},
        {EdValor_ICMS, icms->EdTipo_ICMS, icms->EdICMS, icms->EdBase_Reduzida_ICMS, EdValor_Frete, EdValor_Seguro,
         EdOutras_Despesas, GrupoST->CkSt, GrupoST->EdPorcentagem, GrupoST->EdBase_Calculo_ST, GrupoST->EdTipo_ICMS_ST,
         GrupoST->EdICMS_ST, EdTipo_Cliente});
    for (QLabel* l : GrValores->findChildren<QLabel*>())
        if (l->text() == QLatin1String("Valor Total da Nota:"))
            l->setFont(negrito);
    resize(960, 820);

    campos.acrescenta({{QStringLiteral("COD_CLIENTE"), EdCliente},
                       {QStringLiteral("TIPO_CLIENTE"), EdTipo_Cliente},
                       {QStringLiteral("COMISSAO"), EdComissao_Representante, campos::Regra::NuloEmBranco},
                       {QStringLiteral("VALOR_ICMS"), EdValor_ICMS, campos::Regra::NuloEmBranco},
                       {QStringLiteral("ST"), GrupoST->CkSt}});

    // The customer's own commission becomes the invoice's.
    connect(EdCliente, &ui::LookupBox::keyChanged, this, [this] {
        if (carregando)
            return;
        const QVariant comissao = EdCliente->value(QStringLiteral("COMISSAO_REPRESENTANTE"));
        if (comissao.isNull())
            EdComissao_Representante->setBlank();
        else
            EdComissao_Representante->setValue(comissao.toDouble());
    });
    connect(EdTipo_Cliente, &QComboBox::currentIndexChanged, this, &TFCad_Notas::recalcula);
    connect(GrupoST, &documento::GrupoST::mudou, this, &TFCad_Notas::recalcula);
    ao_apagar(GrupoST->EdTipo_ICMS_ST, [this] { GrupoST->apagado(); });
    // A value typed over the ICMS stays, and the ST value and total follow it.
    connect(EdValor_ICMS, &ui::NumberEdit::valueChanged, this, [this] {
        if (!carregando)
            atualiza_totais(false);
    });
}

TFCad_Itens& TFCad_Notas::itens()
{
    if (!m_itens)
        m_itens = new TFCad_Itens(*this);
    return *m_itens;
}

TFCad_Item& TFCad_Notas::janela_item()
{
    return itens();
}

void TFCad_Notas::atualiza_totais(bool recalcula_icms)
{
    core::TotaisItens somas;
    core::EntradasTotais e;
    if (!le_totais(somas, e))
        return;
    e.revenda = core::eh_revenda(EdTipo_Cliente->currentText());
    GrupoST->entradas(e);
    if (!EdValor_ICMS->isBlank())
        e.valor_icms = EdValor_ICMS->value();
    const core::CaixasTotais c = core::atualiza_totais(somas, e, recalcula_icms);
    EdBase_ICMS->setValue(c.base_icms);
    EdTotal_Produtos->setValue(c.total_produtos);
    if (c.valor_icms)
        EdValor_ICMS->setValue(*c.valor_icms);
    else
        EdValor_ICMS->setBlank();
    GrupoST->EdValor_ICMS_ST->setValue(c.valor_icms_st);
    EdValor_IPI->setValue(c.valor_ipi);
    EdTotal_Nota->setValue(c.total_nota);
}

bool TFCad_Notas::valida_datas()
{
    bool valida = false;
    documento::le_data_hora(EdData_Saida->maskedText(), &valida);
    if (!valida)
        falha(EdData_Saida, QStringLiteral("Você deve informar uma data de saída válida."));
    return valida;
}

void TFCad_Notas::carrega_especificos(fb::Query& q)
{
    const QDateTime saida = q.asDateTime(QStringLiteral("DATA_SAIDA"));
    if (saida.isValid())
        EdData_Saida->setMaskedText(saida.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    else
        EdData_Saida->clear();
    GrupoST->carrega(q);
}

void TFCad_Notas::preenche_especificos(fb::Query& q) const
{
    bool valida = false;
    const std::optional<QDateTime> saida = documento::le_data_hora(EdData_Saida->maskedText(), &valida);
    q.setParam(QStringLiteral("DATA_SAIDA"), saida ? QVariant(*saida) : QVariant());
    GrupoST->preenche(q);
}

void TFCad_Notas::padroes()
{
    EdTipo_Cliente->setCurrentIndex(0); // "CONSUMIDOR"
    EdComissao_Representante->setBlank();
    GrupoST->EdPorcentagem->setBlank();
    GrupoST->mostra_painel();
}

void TFCad_Notas::apos_carregar()
{
    GrupoST->procura();
    GrupoST->porcentagem_da_base();
}
