#pragma once
// The filter line of a list query. Every typed value travels as a parameter, never as
// statement text.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace fb { class Query; }

class TFiltro
{
public:
    // Every list leaves out its reserved key (-10, unless the registry reserves another).
    explicit TFiltro(const QString& campoChave, int reservada = -10);
    // Keeps the rows whose column contains the text; "%" and "_" stand for themselves.
    void contem(const QString& coluna, const QString& texto);
    // Keeps the rows whose column holds the value (a company, a customer); a null value
    // keeps none.
    void igual(const QString& coluna, const QVariant& valor);
    // The sides of a period, each day included. The column may hold a time of day too:
    // the last day counts up to its end.
    void minimo(const QString& coluna, const QDate& de);
    void maximo(const QString& coluna, const QDate& ate);
    QString linha() const { return m_linha; }
    // Puts the filter on the query's line `linha` (the second, unless the statement
    // has more lines before it) and its values in the parameters.
    void aplica(fb::Query& lista, int linha = 1) const;

private:
    // "<coluna> <operador> :filtro_<n>", the value its parameter.
    void compara(const QString& coluna, const QString& operador, const QVariant& valor);
    QString m_linha;
    QList<QPair<QString, QVariant>> m_valores;
};
