/*
 * Holds only the global pointer to the orders module, which stays null until it is assigned.
 */
#include "sales/Dm_Pedidos.h"

TDmPedidos* DmPedidos = nullptr;
