#pragma once
// The conditions a list adds to its statement: the statement holds them in a slot
// ("{filtro}" unless named otherwise) after a where of its own, so joins, fixed
// conditions and fixed parameters stay as written. Every value travels as a parameter,
// never as statement text.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace fb {
class Query;
}

class TFiltro
{
public:
    // Keeps the rows whose column contains the text; "%" and "_" stand for themselves.
    void contem(const QString& coluna, const QString& texto);
    // Keeps the rows whose column holds the value (a company, a customer).
    void igual(const QString& coluna, const QVariant& valor);
    // Keeps the rows whose column holds another value (orders already invoiced: not -1).
    void diferente(const QString& coluna, const QVariant& valor);
    // A period, both days included; a null day leaves that side open. The column may
    // hold a time of day too: the last day counts up to its end.
    void entre(const QString& coluna, const QDate& de, const QDate& ate);
    void minimo(const QString& coluna, const QDate& de);
    void maximo(const QString& coluna, const QDate& ate);

    // " and <condition> and …", or empty without conditions; the parameters are named
    // after the slot (":filtro_1", ":filtro_2", …).
    QString texto(const QString& slot = QStringLiteral("filtro")) const;
    // Puts the conditions in the statement's slot and sets their parameters; the
    // statement's other parameters keep their values.
    void aplica(fb::Query& q, const QString& slot = QStringLiteral("filtro")) const;
    bool vazio() const { return m_condicoes.isEmpty(); }

private:
    // A condition with "%1" where its parameter's name goes.
    void adiciona(const QString& modelo, const QVariant& valor);
    QList<QPair<QString, QVariant>> m_condicoes;
};

// The statement of a list's "Total:": the rows of `de` ("notas n", "clientes") that pass
// the search in {filtro}, but the one whose `chave` is `fora` (the row kept for work in
// progress). Counted as every row that passes less that one, because a condition on a
// column makes the server unpack each row it counts: on 200,000 invoices, twice the time
// of a count that only the search narrows.
QString conta_lista(const QString& de, const QString& chave, int fora);
