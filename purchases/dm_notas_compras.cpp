/*
 * Defines the one global pointer to the purchase invoice query holder, starting as null.
 */
#include "purchases/dm_notas_compras.h"

Tdmnotas_compras* dmnotas_compras = nullptr;
