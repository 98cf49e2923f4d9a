#pragma once
// "Relatório das fichas dos clientes": per customer (a page each) the products it bought
// up to the chosen month, and per period the quantity and the average unit price, in
// runs of 7 periods, one output each. Parameters: cliente (key; blank: every customer
// with sales), mes ("mm/aaaa"), anos (previous years, 2 when blank).
#include "reports/Relatorio.h"

namespace relatorio {
Resultado fichas_clientes(const Valores& v, bool com_ipi);
}
