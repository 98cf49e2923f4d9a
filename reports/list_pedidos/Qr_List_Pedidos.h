#pragma once
// "Listagem de Pedidos": the sales orders by number with their values, whatever their
// nature. Parameters: de and ate (issue dates "dd/mm/aaaa"; blank: no bound), cliente
// (the customer's key; blank: all), com and sem ("S": only orders with an invoice made
// from them / only those without; both or neither: all).
#include "reports/Relatorio.h"

namespace relatorio {
Resultado list_pedidos(const Valores& v, bool com_ipi);
}
