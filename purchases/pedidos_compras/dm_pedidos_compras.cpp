/*
 * Defines the global purchase order holder pointer, starting as null, and a constructor that only
 * binds the connection.
 */
#include "purchases/dm_pedidos_compras.h"

Tdmpedidos_compras* dmpedidos_compras = nullptr;

Tdmpedidos_compras::Tdmpedidos_compras(TDmConexao& conexao) : cx(conexao) {}
