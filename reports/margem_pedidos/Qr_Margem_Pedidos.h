#pragma once
// The gross margin of a company's sale orders ("Relatório de Margem dos Pedidos por
// Período") or invoices (reports/margem_notas) issued in a period, one line per document.
// Parameters: data1 and data2 ("dd/mm/aaaa", both included), empresa (the company's key).
#include "reports/Relatorio.h"

namespace fb {
class Query;
}

namespace relatorio {

// What tells the two margin reports apart.
struct Margem
{
    fb::Query* consulta;           // one row per document: its item sums, expenses and taxes
    QString titulo, numero, valor; // "Relatório de Margem ...", "Nº Pedido", "Valor Pedido"
    // The ICMS and the commission rate (%) of the document on the row.
    double (*icms)(fb::Query& q, double total);
    double (*comissao)(fb::Query& q);
};

Resultado margem(const Valores& v, bool com_ipi, const Margem& m);

Resultado margem_pedidos(const Valores& v, bool com_ipi);

} // namespace relatorio
