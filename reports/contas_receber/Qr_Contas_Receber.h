#pragma once
// The receivables: the instalments of a company's sale invoices, by due date
// ("Relatório de contas a receber por data de recebimento") or by customer with a running
// total ("Relatório de contas a receber por cliente"). Parameters: empresa (key,
// required), data1 and data2 ("dd/mm/aaaa"; blank: no bound), contas ("pagas",
// "nao_pagas" or "todas", the default).
#include "reports/Relatorio.h"

namespace relatorio {
Resultado contas_receber(const Valores& v, bool com_ipi);
Resultado contas_clientes(const Valores& v, bool com_ipi);
} // namespace relatorio
