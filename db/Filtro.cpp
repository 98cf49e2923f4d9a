/*
 * Collects a list's search conditions, each a template with "%1" where its parameter name goes and
 * the value to bind. texto numbers the parameters after the slot, and aplica puts that text into
 * the query's slot and binds the same names. Both must therefore see the conditions in one order.
 */
#include "db/Filtro.h"

#include "platform/fb/Fb.h"

#include <algorithm>

namespace {
QString parametro(const QString& slot, int i)
{
    // Numbering starts at 1: slot "filtro" and index 0 give "filtro_1".
    return QStringLiteral("%1_%2").arg(slot).arg(i + 1);
}
} // namespace

void TFiltro::adiciona(const QString& modelo, const QVariant& valor)
{
    m_condicoes.append({modelo, valor});
}

void TFiltro::contem(const QString& coluna, const QString& texto)
{
    QString literal = texto;
    // The backslash is escaped first, so the backslashes added for % and _ are not doubled. For
    // example, "10%_a" becomes "10\%\_a".
    literal.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    const QString padrao = '%' + literal + '%';
    // The cast lets a text longer than the column reach the comparison (and find
    // nothing); its length grows in steps so that typing does not prepare anew each time.
    const qsizetype tamanho = std::max<qsizetype>(200, (padrao.size() + 99) / 100 * 100);
    // "%1" is passed as an argument, and a multi-argument arg never substitutes its own output, so
    // the template keeps ":%1" for texto.
    adiciona(QStringLiteral("%1 like cast(:%2 as varchar(%3) character set iso8859_1) escape '\\'")
                 .arg(coluna, QStringLiteral("%1"), QString::number(tamanho)),
             padrao);
}

void TFiltro::igual(const QString& coluna, const QVariant& valor)
{
    adiciona(coluna + QStringLiteral(" = :%1"), valor);
}

void TFiltro::diferente(const QString& coluna, const QVariant& valor)
{
    adiciona(coluna + QStringLiteral(" <> :%1"), valor);
}

void TFiltro::minimo(const QString& coluna, const QDate& de)
{
    if (de.isValid())
        adiciona(coluna + QStringLiteral(" >= :%1"), de);
}

void TFiltro::maximo(const QString& coluna, const QDate& ate)
{
    if (ate.isValid())
        adiciona(coluna + QStringLiteral(" < :%1"), ate.addDays(1));
}

void TFiltro::entre(const QString& coluna, const QDate& de, const QDate& ate)
{
    minimo(coluna, de);
    maximo(coluna, ate);
}

QString TFiltro::texto(const QString& slot) const
{
    QString t;
    for (int i = 0; i < m_condicoes.size(); ++i)
        t += QStringLiteral(" and ")
             + QString(m_condicoes[i].first).replace(QStringLiteral(":%1"), ':' + parametro(slot, i));
    return t;
}

void TFiltro::aplica(fb::Query& q, const QString& slot) const
{
    q.setSlot(slot, texto(slot));
    for (int i = 0; i < m_condicoes.size(); ++i)
        q.setParam(parametro(slot, i), m_condicoes[i].second);
}

QString conta_lista(const QString& de, const QString& chave, int fora)
{
    // With de "clientes", chave "cod_cliente" and fora 5, the statement counts the filtered
    // clients less the filtered client 5. "where 1 = 1" lets the slot's text begin with " and".
    return QStringLiteral("select count(*) - (select count(*) from %1 where %2 = %3 {filtro})\n"
                          "from %1 where 1 = 1 {filtro}")
        .arg(de, chave)
        .arg(fora);
}
