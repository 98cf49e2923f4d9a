/*
 * Turns the product list's query into the product listing and shows it in preview. Rows are read
 * by index through cell() up to recordCount() rather than by moving the cursor. Each row's
 * quantity comes from TFrProdutos::quantidade. A database error while opening or reading is shown
 * as a message, and then no preview opens.
 */
#include "reports/listagem_produtos/Qr_Produtos.h"

#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "registries/produtos/Fr_Produtos.h"
#include "reports/F_Imp_Relatorio.h"

relatorio::Dados listagem_produtos(fb::Query& lista)
{
    relatorio::Dados d;
    d.titulo = QStringLiteral("Listagem de Produtos");
    const QString valor = QStringLiteral("#,##0.00");
    d.colunas = {{QStringLiteral("Código"), 70},
                 {QStringLiteral("Nome"), 290},
                 {QStringLiteral("Peso"), 60, valor, true},
                 {QStringLiteral("Custo ext."), 65, valor, true},
                 {QStringLiteral("Quant."), 95, {}, true},
                 {QStringLiteral("Preço"), 70, valor, true}};
    // A list that is already open keeps its search and order; it is opened here only when closed.
    if (!lista.isOpen())
        lista.open();
    const int n = lista.recordCount();
    const int codigo = lista.fieldIndex(QStringLiteral("CODIGO")), nome = lista.fieldIndex(QStringLiteral("NOME"));
    const int peso = lista.fieldIndex(QStringLiteral("PESO")), insumos = lista.fieldIndex(QStringLiteral("INSUMOS"));
    const int preco = lista.fieldIndex(QStringLiteral("PRECO"));
    relatorio::Grupo linhas;
    linhas.linhas.reserve(n);
    for (int r = 0; r < n; ++r)
        linhas.linhas.append({lista.cell(r, codigo), lista.cell(r, nome), lista.cell(r, peso).toDouble(),
                              lista.cell(r, insumos).toDouble(), TFrProdutos::quantidade(lista, r),
                              lista.cell(r, preco).toDouble()});
    d.grupos = {linhas};
    // The count goes under the second column, Nome, formatted as a whole number.
    d.totais = {{QStringLiteral("Total de produtos"), {QVariant(), n}, QStringLiteral("#,##0")}};
    return d;
}

void imprime_produtos(QWidget* parent, fb::Query& lista)
{
    relatorio::Dados d;
    try {
        d = listagem_produtos(lista);
    } catch (const fb::Error& e) {
        ui::error(parent, e.text());
        return;
    }
    TPreviewRelatorio::mostra(parent, d);
}
