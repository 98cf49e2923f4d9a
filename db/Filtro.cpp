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

void TFiltro::compara(const QString& coluna, const QString& operador, const QVariant& valor)
{
    const QString parametro = QStringLiteral("filtro_%1").arg(m_valores.size() + 1);
    m_linha += QStringLiteral(" and %1 %2 :%3").arg(coluna, operador, parametro);
    m_valores.append({parametro, valor});
}

void TFiltro::igual(const QString& coluna, const QVariant& valor)
{
    compara(coluna, QStringLiteral("="), valor);
}

void TFiltro::minimo(const QString& coluna, const QDate& de)
{
    compara(coluna, QStringLiteral(">="), de);
}

void TFiltro::maximo(const QString& coluna, const QDate& ate)
{
    compara(coluna, QStringLiteral("<"), ate.addDays(1));
}

void TFiltro::aplica(fb::Query& lista, int linha) const
{
    lista.sql()[linha] = m_linha;
    lista.clearParams();
    for (const auto& [nome, valor] : m_valores)
        lista.setParam(nome, valor);
}
