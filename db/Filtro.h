#pragma once
// The filter line of a list query. Every typed value travels as a parameter, never as
// statement text.
#include <QList>
#include <QPair>
#include <QString>

namespace fb { class Query; }

class TFiltro
{
public:
    // Every list leaves out its reserved key (-10, unless the registry reserves another).
    explicit TFiltro(const QString& campoChave, int reservada = -10);
    // Keeps the rows whose column contains the text; "%" and "_" stand for themselves.
    void contem(const QString& coluna, const QString& texto);
    QString linha() const { return m_linha; }
    // Puts the filter on the query's line `linha` (the second, unless the statement
    // has more lines before it) and its values in the parameters.
    void aplica(fb::Query& lista, int linha = 1) const;

private:
    QString m_linha;
    QList<QPair<QString, QString>> m_valores;
};
