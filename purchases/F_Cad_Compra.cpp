/*
 * Adds what every purchase entry window needs on top of the document pattern: a supplier lookup
 * with new and edit buttons, and the computed boxes of the values group. dispoe_compra lays out a
 * kind's data rows together with the shared values grid. atualiza_totais refills the computed
 * boxes from the item sums, treating the purchase as resale.
 */
#include "purchases/F_Cad_Compra.h"

#include "core/InvoiceAmounts.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/NumberEdit.h"
#include "registries/Fontes_Documento.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

using documento::cria;

TFCad_Compra::TFCad_Compra(QWidget* parent, documento::TDocumento& d, const Textos& t, const Regras& r, const Compra& c)
    : TFCad_Documento(parent, d, fontes_documento(), t, r), m_compra(c)
{
    EdFornecedor = cria<ui::LookupBox>(GrDados, "EdFornecedor");
    // The lookup stores COD_FORNECEDOR and shows NOME from the suppliers source.
    EdFornecedor->setSource(fontes.fornecedores, QStringLiteral("COD_FORNECEDOR"), QStringLiteral("NOME"));
    linha_fornecedor = documento::com_botoes(EdFornecedor, fontes.fornecedor, BtNovo_Fornecedor, "BtNovo_Fornecedor",
                                             QStringLiteral("Inserir Fornecedor"), BtAltera_Fornecedor,
                                             "BtAltera_Fornecedor", QStringLiteral("Alterar Fornecedor"));
    QWidget* g = GrValores;
    EdBase_ICMS = documento::resultado(g, "EdBase_ICMS");
    EdValor_ICMS = documento::resultado(g, "EdValor_ICMS");
    // The total's object name comes from the kind (Compra::nomeTotal). Its bold font is later
    // copied to its label in dispoe_compra.
    EdTotal = documento::resultado(g, c.nomeTotal);
    QFont negrito = EdTotal->font();
    negrito.setBold(true);
    EdTotal->setFont(negrito);
    // Registers the lookup among the document's fields under the column COD_FORNECEDOR.
    campos.acrescenta({{QStringLiteral("COD_FORNECEDOR"), EdFornecedor}});
}

void TFCad_Compra::dispoe_compra(const QList<QList<ui::Cell>>& dados, const QList<QWidget*>& ordemDados)
{
    documento::GrupoICMS* icms = GrupoICMS;
    // Two columns read row by row, as the keyboard goes; the computed boxes take no focus.
    dispoe(dados, ordemDados,
           {{{QStringLiteral("Base de Cálculo do ICMS:"), EdBase_ICMS},
             {QStringLiteral("Valor do Frete:"), EdValor_Frete}},
            {{QStringLiteral("Valor do ICMS:"), EdValor_ICMS}, {QStringLiteral("Valor do Seguro:"), EdValor_Seguro}},
            {{QStringLiteral("Alíquota ICMS (%):"), icms->EdICMS},
             {QStringLiteral("Outras Despesas:"), EdOutras_Despesas}},
            {{QStringLiteral("Base Reduzida ICMS (%):"), icms->EdBase_Reduzida_ICMS},
             {QStringLiteral("Valor Total do IPI:"), EdValor_IPI}},
            {{QStringLiteral("Valor Total dos Produtos:"), EdTotal_Produtos}, {m_compra.legendaTotal, EdTotal}},
            {{.field = icms->EdTipo_ICMS, .span = 4, .bare = true}}},
           {EdValor_Frete, EdValor_Seguro, icms->EdICMS, EdOutras_Despesas, icms->EdBase_Reduzida_ICMS,
            icms->EdTipo_ICMS});
    // The total's label is found by its text, so every label in GrValores whose text equals
    // legendaTotal turns bold.
    for (QLabel* l : GrValores->findChildren<QLabel*>())
        if (l->text() == m_compra.legendaTotal)
            l->setFont(EdTotal->font());
    resize(960, 780);
}

void TFCad_Compra::atualiza_totais(bool)
{
    core::TotaisItens somas;
    core::EntradasTotais e;
    // When le_totais fails, every box keeps its previous value.
    if (!le_totais(somas, e))
        return;
    e.revenda = true; // the products alone are taxed: no IPI, freight, insurance or expenses
    const core::CaixasTotais c = core::atualiza_totais(somas, e, true);
    EdBase_ICMS->setValue(c.base_icms);
    EdTotal_Produtos->setValue(c.total_produtos);
    // With no ICMS value, the box is blanked rather than set to zero.
    if (c.valor_icms)
        EdValor_ICMS->setValue(*c.valor_icms);
    else
        EdValor_ICMS->setBlank();
    EdValor_IPI->setValue(c.valor_ipi);
    EdTotal->setValue(c.total_nota);
}
