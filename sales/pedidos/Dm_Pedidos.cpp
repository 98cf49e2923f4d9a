#include "sales/pedidos/Dm_Pedidos.h"

TDmPedidos* DmPedidos = nullptr;

TDmPedidos::TDmPedidos(TDmConexao& conexao) : cx(conexao) {}
