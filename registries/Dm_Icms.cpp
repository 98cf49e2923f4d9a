/*
 * Holds the DmIcms pointer, null until assigned, and its constructor.
 */
#include "registries/Dm_Icms.h"

TDmIcms* DmIcms = nullptr;

TDmIcms::TDmIcms(TDmConexao& conexao) : cx(conexao) {}
