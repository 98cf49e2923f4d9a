/*
 * Builds insert, update and delete statements from an Escrita. Parameters carry each column's own
 * name, and the NF-e placeholders are left for acrescentaColunas to fill.
 */
#include "db/Escrita.h"

namespace db {

QString insercao(const Escrita& e)
{
    QStringList nomes = e.colunas;
    QStringList valores;
    for (const QString& c : e.colunas)
        valores << QLatin1Char(':') + c;
    for (const auto& [coluna, valor] : e.fixas) {
        nomes << coluna;
        valores << valor;
    }
    const QString nfeColunas = e.colunasNfe ? QStringLiteral("{nfe_colunas}") : QString();
    const QString nfeValores = e.colunasNfe ? QStringLiteral("{nfe_valores}") : QString();
    // Example: tabela clientes, colunas {nome, cnpj}, fixas {(cod_nota, -1)}, chave cod_cliente
    // gives "insert into clientes (nome, cnpj, cod_nota) values (:nome, :cnpj, -1) returning
    // cod_cliente". When colunasNfe is set, {nfe_colunas} and {nfe_valores} sit right after the
    // last name and value.
    return QStringLiteral("insert into %1 (%2%3)\nvalues (%4%5)\nreturning %6")
        .arg(e.tabela, nomes.join(QStringLiteral(", ")), nfeColunas, valores.join(QStringLiteral(", ")), nfeValores,
             e.chave);
}

QString alteracao(const Escrita& e)
{
    QStringList atribuicoes;
    for (const QString& c : e.colunas)
        atribuicoes << QStringLiteral("%1=:%1").arg(c);
    // The fixed columns are absent here, so an update never touches them.
    return QStringLiteral("update %1 set %2%3\nwhere %4=:%4")
        .arg(e.tabela, atribuicoes.join(QStringLiteral(", ")), e.colunasNfe ? QStringLiteral("{nfe}") : QString(),
             e.chave);
}

QString exclusao(const QString& tabela, const QString& coluna)
{
    return QStringLiteral("delete from %1 where %2=:%2").arg(tabela, coluna);
}

} // namespace db
