/*
 * Registers Qy_representantes with the connection under "representantes", the name abre_lookups
 * reopens.
 */
#include "registries/representantes/Dm_Representantes.h"

TDmRepresentantes* DmRepresentantes = nullptr;

TDmRepresentantes::TDmRepresentantes(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("representantes", Qy_representantes, false);
}

void TDmRepresentantes::abre_lookups()
{
    cx.lookups.reabre("representantes");
}
