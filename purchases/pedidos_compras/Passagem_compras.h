#pragma once
// "&Gerar Nota" of the purchase order list: a purchase order passed into a new purchase
// invoice (patterns/Passagem), the supplier carried with the shared boxes; the invoice's
// items put their stock in, pending until the invoice is confirmed, and that confirmation
// marks the order in the same commit.

class QWidget;
class TFCad_Notas_compras;

namespace pedidos_compras {

// The whole passage of purchase order `cod_pedido`; true when the invoice was confirmed.
bool gera_nota(QWidget* pai, int cod_pedido);

// The purchase invoice window made ready for the passage, without showing it; false when
// the order cannot be read or an item cannot be inserted (told, nothing left pending).
bool prepara_nota(TFCad_Notas_compras& nota, int cod_pedido);

} // namespace pedidos_compras
