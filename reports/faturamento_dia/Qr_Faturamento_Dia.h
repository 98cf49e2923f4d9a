#pragma once
// "Relatório de faturamento diário e acumulado no mês": the sale invoices of a day, and
// the month's invoices up to that day. Parameters: data ("dd/mm/aaaa"), empresa (the
// company's key; blank: all).
#include "reports/Relatorio.h"

namespace relatorio {
Resultado faturamento_dia(const Valores& v, bool com_ipi);
}
