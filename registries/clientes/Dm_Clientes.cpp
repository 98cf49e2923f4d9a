/*
 * Registers the customer lookup list, adds the NF-e columns to insert and update where the
 * database has them, and reopens the lookup on request.
 */
#include "registries/clientes/Dm_Clientes.h"

#include "db/Upgrade.h"

TDmClientes* DmClientes = nullptr;

TDmClientes::TDmClientes(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("clientes", Qy_clientes, false);
    if (db::temNfe(cx.Db))
        db::acrescentaColunas(Qy_ins, Qy_up, colunas_nfe);
}

void TDmClientes::abre_lookups()
{
    cx.lookups.reabre("clientes");
}

const QStringList TDmClientes::colunas_nfe{"NUMERO", "COMPLEMENTO", "COD_MUNICIPIO"};
