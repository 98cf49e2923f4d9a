#pragma once
// The dates of the reports' parameters and the spans they cover: a month typed "MM/AAAA",
// a date "dd/mm/aaaa", the month's last day, the month names, and the period lists of the
// reports that compare years and months.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace core {

// The month field "MM/AAAA": the first day of the month, or invalid when "01/" followed
// by the text is not a date.
QDate mes_ano(const QString& texto);
QDate fim_do_mes(const QDate& inicio);
// A date typed "dd/MM/yyyy"; invalid otherwise (also when blank).
QDate data(const QString& texto);
QString texto_data(const QDate& d);
// "Janeiro" .. "Dezembro".
const QStringList& nomes_meses();

// A span of the period lists: a whole year or a month.
struct Periodo
{
    QDate inicio, fim;
    bool ano_inteiro = false;
    QString titulo() const; // "2008", or "3/2009"
};
// The whole years ano - anteriores .. ano - 1, then the months 1 .. mes of ano.
QList<Periodo> periodos(int mes, int ano, int anteriores);
// The periods split in runs of at most `tamanho`.
QList<QList<Periodo>> partes(const QList<Periodo>& lista, int tamanho);
// The most previous years a report accepts.
inline constexpr int kMaxAnosAnteriores = 50;

} // namespace core
