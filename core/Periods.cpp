/*
 * Parses and prints report dates as dd/MM/yyyy and builds period lists. periodos gives whole
 * previous years, then each month of the current year up to mes. partes cuts that list into runs.
 */
#include "core/Periods.h"

namespace core {

QDate mes_ano(const QString& texto)
{
    return QDate::fromString(QStringLiteral("01/") + texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QDate fim_do_mes(const QDate& inicio)
{
    // Adds one month to the month's first day, then goes back one day. So a leap-year February
    // ends on the 29th.
    return QDate(inicio.year(), inicio.month(), 1).addMonths(1).addDays(-1);
}

QDate data(const QString& texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QString texto_data(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

const QStringList& nomes_meses()
{
    static const QStringList nomes{QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                                   QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
                                   QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                                   QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return nomes;
}

QString Periodo::titulo() const
{
    return ano_inteiro ? QString::number(inicio.year())
                       : QStringLiteral("%1/%2").arg(inicio.month()).arg(inicio.year());
}

QList<Periodo> periodos(int mes, int ano, int anteriores)
{
    QList<Periodo> lista;
    // With ano Y, anteriores 2 and mes 3, the list is years Y-2 and Y-1, then months 1 to 3 of Y:
    // five periods. anteriores 0 gives months only.
    for (int a = ano - anteriores; a < ano; ++a)
        lista.append({QDate(a, 1, 1), QDate(a, 12, 31), true});
    for (int m = 1; m <= mes; ++m) {
        const QDate inicio(ano, m, 1);
        lista.append({inicio, fim_do_mes(inicio), false});
    }
    return lista;
}

QList<QList<Periodo>> partes(const QList<Periodo>& lista, int tamanho)
{
    QList<QList<Periodo>> runs;
    // The last run holds what is left: 5 periods in runs of 2 give 2, 2 and 1. tamanho must be
    // positive for the loop to advance.
    for (qsizetype i = 0; i < lista.size(); i += tamanho)
        runs.append(lista.mid(i, tamanho));
    return runs;
}

} // namespace core
