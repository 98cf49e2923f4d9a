#include "registries/clientes/Dm_Clientes.h"

TDmClientes* DmClientes = nullptr;

TDmClientes::TDmClientes(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("clientes", Qy_clientes, false);
}

void TDmClientes::abre_lookups()
{
    cx.lookups.reabre("clientes");
}
