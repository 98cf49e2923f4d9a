/*
 * Holds the DmGeral pointer, reopens the ESPECIES lookup, and swaps a table name into a query's
 * second SQL line after checking it is a bare identifier.
 */
#include "registries/Dm_Geral.h"

#include <QRegularExpression>

TDmGeral* DmGeral = nullptr;

void TDmGeral::tabela(fb::Query& q, const QString& nome)
{
    // Letters, digits and underscores, not starting with a digit: "notas" passes, while "notas x"
    // or "1abc" throws before the SQL changes.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identificador.match(nome).hasMatch())
        throw fb::Error(QStringLiteral("Tabela inválida: \"%1\".").arg(nome));
    q.sql()[1] = nome;
}

void TDmGeral::abre_lookups()
{
    abre_lookup(Qy_especies, false);
}
