#pragma once
// The database's versions after db/schema.sql: one script each under db/upgrade/, applied
// in order and recorded in VERSAO_BANCO. See docs/ARCHITECTURE.md for the scripts' parts.
#include <QString>
#include <QStringList>

#include <functional>

namespace fb {
class Connection;
class Query;
}

namespace db {

// The first version that holds the NF-e data.
constexpr int kVersaoNfe = 1;
// The first version that holds the NF-e's events, voided numbers and contingency.
constexpr int kVersaoEventosNfe = 2;

// The version this program's upgrades reach.
int versaoPrograma();

// The version a database has reached: 0 before its first upgrade. A version whose data
// part never committed does not count.
int versao(fb::Connection& conn);

// Whether the database holds the NF-e data (version kVersaoNfe or later): the windows
// show and write it only then.
bool temNfe(fb::Connection& conn);

// The first version that keeps the quantities sold per product and month summed ahead
// (VENDAS_PRODUTOS_MES), and whether the database has it.
int versaoVendasMes();
bool temVendasMes(fb::Connection& conn);

struct OpcoesAtualizacao
{
    // Told of each version as it starts ("Versão 1").
    std::function<void(const QString& etapa)> andamento;
    // Runs after a version's structure has committed and before its data: tests stop the
    // process there, or throw to make the data part fail.
    std::function<void(int versao)> aposEstrutura;
};

// Brings the database to versaoPrograma(), each version in two commits (its structure,
// then its data with the new version number). A version whose data part fails has its
// structure taken away again before the error goes on; one left half-done by a run that
// was killed is taken away first. Returns how many versions were applied (0: already
// current). Another program upgrading the same database at the same time makes this one
// fail at once, changing nothing. Throws fb::Error with the client's text.
int atualiza(fb::Connection& conn, const OpcoesAtualizacao& opcoes = {});

// A registry's insert and update with the columns a version added, for a database that
// has them: the insert holds the slots {nfe_colunas} (after its last column) and
// {nfe_valores} (after its last value), the update {nfe} (after its last assignment).
// Without this call the slots stay empty and the statements those of version 0.
void acrescentaColunas(fb::Query& insercao, fb::Query& alteracao, const QStringList& colunas);

// A script's three parts, statement by statement (for the tests of the scripts).
struct Script
{
    QStringList estrutura, dados, desfaz;
};
Script leScript(const QString& texto);

// The upgrade script of version n, as kept in the repository.
QString scriptVersao(int n);

} // namespace db
