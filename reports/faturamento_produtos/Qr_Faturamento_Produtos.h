#pragma once
// "Relatório de faturamento mensal e acumulado por produto": every product's value
// without IPI and quantity in a month and in the year up to it, computed on the fly.
// Parameter: mes ("mm/aaaa").
#include "reports/Relatorio.h"

namespace relatorio {
Resultado faturamento_produtos(const Valores& v, bool com_ipi);
}
