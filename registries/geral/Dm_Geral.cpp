/*
 * Registers the species lookup and checks each table name before it goes into a statement's
 * {tabela} slot.
 */
#include "registries/geral/Dm_Geral.h"

#include <QRegularExpression>

TDmGeral* DmGeral = nullptr;

TDmGeral::TDmGeral(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("especies", Qy_especies, false);
}

void TDmGeral::tabela(fb::Query& q, const QString& nome)
{
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identificador.match(nome).hasMatch())
        throw fb::Error(QStringLiteral("Tabela inválida: \"%1\".").arg(nome));
    // Only plain identifiers such as "especies" reach this line; names like "especies x" or "1tab"
    // throw above.
    q.sql()[1] = nome;
}

void TDmGeral::abre_lookups()
{
    cx.lookups.reabre("especies");
}
