#pragma once
// Write statements made from a table, its key and the columns a form writes, so that a
// column is named once. Parameters are named as the columns.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {

struct Escrita
{
    QString tabela{};
    QStringList colunas{}; // written from the parameters of the same name
    QString chave{};       // the insert returns it; the update and delete find the row by it
    // Columns the insert writes with a fixed SQL value (a new order: COD_NOTA -1); the
    // update leaves them alone.
    QList<QPair<QString, QString>> fixas{};
    // The slots acrescentaColunas fills when the database has the NF-e data:
    // {nfe_colunas} and {nfe_valores} in the insert, {nfe} in the update.
    bool colunasNfe = false;
};

// insert into <tabela> (<colunas>, <fixas>) values (:<colunas>, <valores>) returning <chave>
QString insercao(const Escrita& e);
// update <tabela> set <coluna>=:<coluna>, ... where <chave>=:<chave>
QString alteracao(const Escrita& e);
// delete from <tabela> where <coluna>=:<coluna>
QString exclusao(const QString& tabela, const QString& coluna);

} // namespace db
