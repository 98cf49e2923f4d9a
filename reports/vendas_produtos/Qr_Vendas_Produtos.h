#pragma once
// "Relatório de vendas por produto mês a mês e acumulado": every product's quantity sold
// in each period (the previous years whole, then the months of the year), in runs of 13
// periods, one output each. Parameters: mes ("mm/aaaa"), anos (previous years, 2 when
// blank), nao ("S": leave out products not sold in the span of the periods).
#include "reports/Relatorio.h"

namespace relatorio {
Resultado vendas_produtos(const Valores& v, bool com_ipi);

// The periods of the checked month ("mes") and previous years ("anos", 2 when blank).
QList<Periodo> le_periodos(const Valores& v);
// The key the period statements group by: year * 100 for a whole year, year * 100 + month.
int chave_periodo(const Periodo& p);
} // namespace relatorio
