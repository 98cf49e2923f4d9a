#include "purchases/dm_notas_compras.h"

Tdmnotas_compras* dmnotas_compras = nullptr;

Tdmnotas_compras::Tdmnotas_compras(TDmConexao& conexao) : cx(conexao) {}
