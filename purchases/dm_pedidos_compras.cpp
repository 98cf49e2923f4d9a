/*
 * Defines the one global pointer to the purchase order query holder, starting as null.
 */
#include "purchases/dm_pedidos_compras.h"

Tdmpedidos_compras* dmpedidos_compras = nullptr;
