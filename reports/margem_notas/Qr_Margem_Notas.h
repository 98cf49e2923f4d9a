#pragma once
// "Relatório de Margem das Notas por Período": the gross margin of a company's sale
// invoices issued in a period (the parameters of reports/margem_pedidos).
#include "reports/Relatorio.h"

namespace relatorio {
Resultado margem_notas(const Valores& v, bool com_ipi);
}
