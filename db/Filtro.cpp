#include "db/Filtro.h"

#include "platform/fb/Fb.h"

TFiltro::TFiltro(const QString& campoChave, int reservada)
    : m_linha(QStringLiteral("where %1 <> %2").arg(campoChave).arg(reservada))
{
}

void TFiltro::contem(const QString& coluna, const QString& texto)
{
    // The cast lets a text longer than the column reach the comparison.
    m_linha += QStringLiteral(" and %1 like cast(:%1 as varchar(200) character set iso8859_1) escape '\\'")
                   .arg(coluna);
    QString literal = texto;
    literal.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    m_valores.append({coluna, '%' + literal + '%'});
}

void TFiltro::aplica(fb::Query& lista, int linha) const
{
    lista.sql()[linha] = m_linha;
    lista.clearParams();
    for (const auto& [nome, valor] : m_valores)
        lista.setText(nome, valor);
}
