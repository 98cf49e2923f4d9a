#include "reports/Relatorio.h"
#include "reports/faturamento_dia/Qr_Faturamento_Dia.h"

namespace relatorio {

const QList<Definicao>& definicoes()
{
    static const QList<Definicao> lista{
        {1, QStringLiteral("1 - Faturamento diário e acumulado"),
         {{QStringLiteral("data"), QStringLiteral("dia das notas, dd/mm/aaaa")},
          {QStringLiteral("empresa"), QStringLiteral("código da empresa (em branco: todas)")}},
         faturamento_dia},
    };
    return lista;
}

const Definicao* definicao(int numero)
{
    for (const Definicao& d : definicoes())
        if (d.numero == numero)
            return &d;
    return nullptr;
}

} // namespace relatorio
