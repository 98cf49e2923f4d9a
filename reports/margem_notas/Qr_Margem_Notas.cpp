#include "reports/margem_notas/Qr_Margem_Notas.h"

#include "reports/Dm_Relatorios.h"
#include "reports/margem_pedidos/Qr_Margem_Pedidos.h"

namespace relatorio {

Resultado margem_notas(const Valores& p, bool com_ipi)
{
    // The ICMS value and the commission rate stored with each invoice, as the commission
    // report reads them, not its customer's rate of today.
    return margem(p, com_ipi,
                  {&DmRelatorios->Qy_margem_notas, QStringLiteral("Relatório de Margem das Notas por Período"),
                   QStringLiteral("Nº Nota"), QStringLiteral("Valor Nota"),
                   [](fb::Query& q, double) { return q.value("VALOR_ICMS").toDouble(); },
                   [](fb::Query& q) { return q.value("COMISSAO").toDouble(); }});
}

} // namespace relatorio
