#pragma once
// "Relatório de faturamento acumulado por cliente": every customer's billing in a month
// and in the year up to it, computed on the fly (two users running it at once no longer
// share rows). Parameters: mes ("mm/aaaa"), representante (key; blank: all), nao ("S":
// leave out customers without billing in the year).
#include "reports/Relatorio.h"

namespace relatorio {
Resultado faturamentos_clientes(const Valores& v, bool com_ipi);
}
