/*
 * Registers Qy_transportadoras with the connection under "transportadoras", the name abre_lookups
 * reopens afterwards.
 */
#include "registries/transportadoras/Dm_Transportadoras.h"

TDmTransportadoras* DmTransportadoras = nullptr;

TDmTransportadoras::TDmTransportadoras(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("transportadoras", Qy_transportadoras, false);
}

void TDmTransportadoras::abre_lookups()
{
    cx.lookups.reabre("transportadoras");
}
