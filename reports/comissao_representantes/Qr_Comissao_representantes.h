#pragma once
// The representatives' commission for a month: the invoices billed to the
// representative's customers with the commission and the half due at billing
// ("Listagem de Faturamentos do Representante"), or the instalments falling due in the
// month with the share of the other half paid on each ("Listagem de Recebimentos do
// Representante"). The rate is the one stored in each invoice. Parameters: mes (1 to 12)
// and ano (1800 to 3000), blank: this month; representante and empresa (keys,
// required); tipo ("faturamentos", the default, or "recebimentos").
#include "reports/Relatorio.h"

namespace relatorio {
Resultado comissao_representantes(const Valores& v, bool com_ipi);
} // namespace relatorio
