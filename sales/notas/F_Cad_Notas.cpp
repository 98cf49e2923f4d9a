/*
 * Builds the sales invoice entry window on the sales pattern. The constructor passes the invoice's
 * texts, rules and values options, then adds the exit date and the representative's commission. On
 * databases with NF-e data it also adds an NF-e page for the payment type. Picking a customer
 * copies that customer's commission. Totals take a filled ICMS box over the computed value. The
 * exit date is checked, loaded and saved here, and the rest goes to the sales pattern.
 */
#include "sales/notas/F_Cad_Notas.h"

#include "core/InvoiceAmounts.h"
#include "db/Dm_Conexao.h"
#include "db/Upgrade.h"
#include "patterns/Partes_Documento.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FormGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/NumberEdit.h"
#include "registries/Fiscal.h"
#include "sales/notas/Dm_Notas.h"
#include "sales/notas/F_Cad_Itens.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using documento::cria;

TFCad_Notas::TFCad_Notas(QWidget* parent)
    : TFCad_Venda(
        parent, DmNotas->documento,
        {.caption = QStringLiteral("Cadastro de Notas Fiscais"),
         .grupoDados = QStringLiteral(" Dados da Nota Fiscal "),
         .grupoProdutos = QStringLiteral(" Produtos da Nota Fiscal "),
         .numeroObjectName = "EdNum_Nota",
         .numeroColuna = QStringLiteral("NUM_NOTA"),
         .numeroVazio = QStringLiteral("Você deve informar o número da nota."),
         .numeroRepetido = QStringLiteral("O número de nota informado já está cadastrado."),
         .parceiroVazio = QStringLiteral("Você deve informar o cliente."),
         .mensagemInsercao = QStringLiteral("Nota cadastrada com sucesso."),
         .perguntaExcluiItem =
             QStringLiteral("Esta operação irá remover o produto selecionado da nota, deseja continuar?")},
        {.deslocamentoFrete = 0, .numeroInvalidoVaiAZero = true, .faturaPaga = true,
         .cria_item = documento::janela_item<TFCad_Itens>},
        // The ICMS value saved is the one computed, or as typed over.
        {.icmsDigitavel = true, .nomeTotal = "EdTotal_Nota", .legendaTotal = QStringLiteral("Valor Total da Nota:")})
{
    setObjectName(QStringLiteral("FCad_Notas"));
    // The pattern's number box serves as this window's invoice number.
    EdNum_Nota = EdNum_Documento;
    EdNum_Nota->setMaximumWidth(120);
    EdData_Saida = cria<ui::MaskEdit>(GrDados, "EdData_Saida");
    // The mask takes a date and a time, matching the dd/MM/yyyy hh:mm used when loading.
    EdData_Saida->setEditMask(QStringLiteral("!99/99/9999 99:99;1; "));
    EdData_Saida->setMaximumWidth(140);
    EdData_Emissao->setMaximumWidth(140);
    EdComissao_Representante = cria<ui::NumberEdit>(GrDados, "EdComissao_Representante");
    EdComissao_Representante->setMaximumWidth(120);
    EdTotal_Nota = EdTotal;
    // These are the data group's four rows, and the keyboard order runs through them from the
    // company to the commission.
    dispoe_venda(
        {{{QStringLiteral("Empresa:"), linha_empresa}, {QStringLiteral("Nº Nota:"), EdNum_Nota}},
         {{QStringLiteral("Data Emissão:"), EdData_Emissao}, {QStringLiteral("Data Saída:"), EdData_Saida}},
         {{QStringLiteral("Natureza:"), linha_natureza, 3}},
         {{QStringLiteral("Cliente:"), linha_cliente},
          {QStringLiteral("Comissão Representante(%):"), EdComissao_Representante}}},
        {edempresa, EdNum_Nota, EdData_Emissao, EdData_Saida, EdCFOP, EdNatureza, EdCliente, EdComissao_Representante});

    // The commission and the ICMS value join the header fields under the NuloEmBranco rule;
    // VALOR_ICMS is one of the columns the header writes.
    campos.acrescenta({{QStringLiteral("COMISSAO"), EdComissao_Representante, campos::Regra::NuloEmBranco},
                       {QStringLiteral("VALOR_ICMS"), EdValor_ICMS, campos::Regra::NuloEmBranco}});
    // The NF-e page exists only where the database has NF-e data, the same test Dm_Notas uses to
    // add TIPO_PAGAMENTO to its writes.
    if (db::temNfe(DmConexao->Db))
        cria_pagina_nfe();

    // The customer's own commission becomes the invoice's.
    connect(EdCliente, &ui::LookupBox::keyChanged, this, [this] {
        // This is skipped while an invoice loads, so the customer's commission does not overwrite
        // the saved one.
        if (carregando)
            return;
        const QVariant comissao = EdCliente->value(QStringLiteral("COMISSAO_REPRESENTANTE"));
        // A customer without a commission blanks the box.
        if (comissao.isNull())
            EdComissao_Representante->setBlank();
        else
            EdComissao_Representante->setValue(comissao.toDouble());
    });
    // A value typed over the ICMS stays until the next input recomputes it; the ST value
    // and the total do not follow it (core::atualiza_totais).
}

// A page after the window's own two, reached with the mouse or from the last field of the
// second; Tab skips it while another page shows, so the keys of those pages are unchanged.
void TFCad_Notas::cria_pagina_nfe()
{
    auto* pagina = new QWidget(PageControl1);
    pagina->setObjectName(QStringLiteral("TabNfe"));
    auto* topo = new QVBoxLayout(pagina);
    auto* grupo = new QGroupBox(QStringLiteral(" NF-e "), pagina);
    topo->addWidget(grupo);
    topo->addStretch(1);
    // An empty entry comes before the payment codes; the tooltip gives it as the company's own
    // form.
    EdTipo_Pagamento = fiscal::combo_codigos(grupo, "EdTipo_Pagamento", QStringList{QString()} + fiscal::kPagamento);
    EdTipo_Pagamento->setToolTip(QStringLiteral("Em branco: o da empresa"));
    const ui::FormGrid grade(grupo, {{{QStringLiteral("Forma de Pagamento:"), EdTipo_Pagamento, 2}}});
    PageControl1->addTab(pagina, QStringLiteral("NF-e"));
    campos.acrescenta({{QStringLiteral("TIPO_PAGAMENTO"), EdTipo_Pagamento, campos::Regra::Codigo}});
    // Chains the last invoice field, the payment type and Confirm, in that order, in the tab
    // order.
    QWidget* ultimo = Faturas->campos().last();
    setTabOrder(ultimo, EdTipo_Pagamento);
    setTabOrder(EdTipo_Pagamento, BtConfirmar);
}

TFCad_Itens& TFCad_Notas::itens()
{
    // The cast relies on cria_item, which the constructor sets to janela_item<TFCad_Itens>.
    return static_cast<TFCad_Itens&>(janela_item());
}

void TFCad_Notas::atualiza_totais(bool recalcula_icms)
{
    core::TotaisItens somas;
    core::EntradasTotais e;
    // If the inputs cannot be read, the method stops and the boxes keep their values.
    if (!le_totais_venda(somas, e))
        return;
    // A filled ICMS box is passed in as valor_icms, whether its value was typed or left by the
    // last computation; a blank box passes none.
    if (!EdValor_ICMS->isBlank())
        e.valor_icms = EdValor_ICMS->value();
    mostra_totais(core::atualiza_totais(somas, e, recalcula_icms));
}

bool TFCad_Notas::valida_datas()
{
    bool valida = false;
    // Only the exit date is checked here; anything le_data_hora does not accept fails with a
    // message on its box.
    documento::le_data_hora(EdData_Saida->maskedText(), &valida);
    if (!valida)
        falha(EdData_Saida, QStringLiteral("Você deve informar uma data de saída válida."));
    return valida;
}

void TFCad_Notas::carrega_especificos(fb::Query& q)
{
    const QDateTime saida = q.asDateTime(QStringLiteral("DATA_SAIDA"));
    // A null exit date clears the box instead of showing an invalid value.
    if (saida.isValid())
        EdData_Saida->setMaskedText(saida.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    else
        EdData_Saida->clear();
    TFCad_Venda::carrega_especificos(q);
}

void TFCad_Notas::preenche_especificos(fb::Query& q) const
{
    bool valida = false;
    // The validity flag is not used here; a date that does not parse is written as null.
    const std::optional<QDateTime> saida = documento::le_data_hora(EdData_Saida->maskedText(), &valida);
    q.setParam(QStringLiteral("DATA_SAIDA"), saida ? QVariant(*saida) : QVariant());
    TFCad_Venda::preenche_especificos(q);
}

void TFCad_Notas::padroes()
{
    // The sales defaults are applied first, then the commission is blanked.
    TFCad_Venda::padroes();
    EdComissao_Representante->setBlank();
}
