/*
 * Adds the parts every sales entry window shares to the document window. The constructor creates
 * the customer lookup with its buttons, the ICMS and total boxes, the sale type and the
 * substitution group, and registers their columns. dispoe_venda then lays out the kind's data rows
 * above the shared values rows. Totals go in through le_totais_venda and come back through
 * mostra_totais. Loading, saving and defaults pass the substitution fields to GrupoST.
 */
#include "sales/F_Cad_Venda.h"

#include "core/InvoiceAmounts.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/NumberEdit.h"
#include "registries/Fontes_Documento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

using documento::cria;

TFCad_Venda::TFCad_Venda(QWidget* parent, documento::TDocumento& d, const Textos& t, const Regras& r, const Venda& v)
    : TFCad_Documento(parent, d, fontes_documento(), t, r), m_venda(v)
{
    EdCliente = cria<ui::LookupBox>(GrDados, "EdCliente");
    EdCliente->setSource(fontes.clientes, QStringLiteral("COD_CLIENTE"), QStringLiteral("NOME"));
    linha_cliente = documento::com_botoes(EdCliente, fontes.cliente, BtNovo_Cliente, "BtNovo_Cliente",
                                          QStringLiteral("Inserir Cliente"), BtAltera_Cliente, "BtAltera_Cliente",
                                          QStringLiteral("Alterar Cliente"));

    QWidget* g = GrValores;
    EdBase_ICMS = documento::resultado(g, "EdBase_ICMS");
    // Invoices get a typed box for the ICMS value; the other kinds get the same kind of box as the
    // ICMS base.
    EdValor_ICMS = v.icmsDigitavel ? cria<ui::NumberEdit>(g, "EdValor_ICMS") : documento::resultado(g, "EdValor_ICMS");
    // The total's object name comes from the kind, for example EdTotal_Nota.
    EdTotal = documento::resultado(g, v.nomeTotal);
    QFont negrito = EdTotal->font();
    negrito.setBold(true);
    EdTotal->setFont(negrito);
    // The substitution group is given the products' total and IPI boxes, the sale side, and the
    // kind's caption for the ST rate.
    GrupoST = new documento::GrupoST(g, fontes.icms2, fontes.get_icms, EdTotal_Produtos, EdValor_IPI,
                                     documento::Lado::Venda, v.legendaAliquotaST);
    m_tipoVenda = documento::tipo_de_venda(g, LbTipo_Venda, EdTipo_Cliente);

    campos.acrescenta({{QStringLiteral("COD_CLIENTE"), EdCliente},
                       {QStringLiteral("TIPO_CLIENTE"), EdTipo_Cliente},
                       {QStringLiteral("ST"), GrupoST->CkSt}});
    // A change of customer type, or any change the substitution group signals, recomputes the
    // totals.
    connect(EdTipo_Cliente, &QComboBox::currentIndexChanged, this, &TFCad_Venda::recalcula);
    connect(GrupoST, &documento::GrupoST::mudou, this, &TFCad_Venda::recalcula);
    ao_apagar(GrupoST->EdTipo_ICMS_ST, [this] { GrupoST->apagado(); });
}

void TFCad_Venda::dispoe_venda(const QList<QList<ui::Cell>>& dados, const QList<QWidget*>& ordemDados)
{
    auto* st = new QHBoxLayout;
    st->addWidget(GrupoST->CkSt);
    st->addWidget(GrupoST->LbTributaria);
    st->addStretch(1);
    documento::GrupoICMS* icms = GrupoICMS;
    QList<QWidget*> ordemValores;
    // The ICMS value enters the keyboard order only where it can be typed, and then it comes ahead
    // of the ICMS type.
    if (m_venda.icmsDigitavel)
        ordemValores << EdValor_ICMS;
    ordemValores << icms->EdTipo_ICMS << icms->EdICMS << icms->EdBase_Reduzida_ICMS << EdValor_Frete << EdValor_Seguro
                 << EdOutras_Despesas << GrupoST->CkSt << GrupoST->EdPorcentagem << GrupoST->EdBase_Calculo_ST
                 << GrupoST->EdTipo_ICMS_ST << GrupoST->EdICMS_ST << EdTipo_Cliente;
    // The values group has five rows: the ICMS base and value with the tax type; the rate and
    // reduced base with the sale type; the products, freight and insurance; other expenses, IPI
    // and the total; then the ST check with its panel.
    dispoe(dados, ordemDados,
           {{{QStringLiteral("Base de Cálculo do ICMS:"), EdBase_ICMS},
             {QStringLiteral("Valor do ICMS:"), EdValor_ICMS},
             {.field = icms->EdTipo_ICMS, .span = 2, .bare = true}},
            {{m_venda.legendaAliquota, icms->EdICMS},
             {QStringLiteral("Base Reduzida ICMS (%):"), icms->EdBase_Reduzida_ICMS},
             {.field = m_tipoVenda, .span = 2, .bare = true}},
            {{QStringLiteral("Valor Total dos Produtos:"), EdTotal_Produtos},
             {QStringLiteral("Valor do Frete:"), EdValor_Frete},
             {QStringLiteral("Valor do Seguro:"), EdValor_Seguro}},
            {{QStringLiteral("Outras Despesas:"), EdOutras_Despesas},
             {QStringLiteral("Valor Total do IPI:"), EdValor_IPI},
             {m_venda.legendaTotal, EdTotal}},
            {{.field = st, .span = 2, .bare = true}, {.field = GrupoST->PaSt, .span = 4, .bare = true}}},
           ordemValores);
    // The total's caption is found by its text and given the bold font, so legendaTotal must match
    // the caption passed above exactly.
    for (QLabel* l : GrValores->findChildren<QLabel*>())
        if (l->text() == m_venda.legendaTotal)
            l->setFont(EdTotal->font());
    resize(960, 820);
}

bool TFCad_Venda::le_totais_venda(core::TotaisItens& somas, core::EntradasTotais& e)
{
    // If the pattern's inputs cannot be read, nothing is added and false is passed on.
    if (!le_totais(somas, e))
        return false;
    // The shown text of the customer type decides whether the sale is a resale.
    e.revenda = core::eh_revenda(EdTipo_Cliente->currentText());
    GrupoST->entradas(e);
    return true;
}

void TFCad_Venda::mostra_totais(const core::CaixasTotais& c)
{
    EdBase_ICMS->setValue(c.base_icms);
    EdTotal_Produtos->setValue(c.total_produtos);
    // An ICMS value that is absent blanks the box instead of showing zero.
    if (c.valor_icms)
        EdValor_ICMS->setValue(*c.valor_icms);
    else
        EdValor_ICMS->setBlank();
    GrupoST->EdValor_ICMS_ST->setValue(c.valor_icms_st);
    EdValor_IPI->setValue(c.valor_ipi);
    EdTotal->setValue(c.total_nota);
}

void TFCad_Venda::carrega_especificos(fb::Query& q)
{
    GrupoST->carrega(q);
}

void TFCad_Venda::preenche_especificos(fb::Query& q) const
{
    GrupoST->preenche(q);
}

void TFCad_Venda::padroes()
{
    // The customer type resets to its first entry and the ST percentage to blank before the panel
    // is shown.
    EdTipo_Cliente->setCurrentIndex(0); // "CONSUMIDOR"
    GrupoST->EdPorcentagem->setBlank();
    GrupoST->mostra_painel();
}

void TFCad_Venda::apos_carregar()
{
    GrupoST->procura();
    GrupoST->porcentagem_da_base();
}
