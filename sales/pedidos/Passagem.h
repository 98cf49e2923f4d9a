#pragma once
// "&Gerar Nota": a sales order passed into a new sales invoice. The invoice window opens
// for one insertion, filled from the order and holding the order's items (each taking its
// stock, pending in the sales document transaction); the clerk reviews and confirms it
// there. Only that confirmation marks the order (COD_NOTA), inside the invoice's own
// save, so the mark and the invoice are committed together or not at all.

class QWidget;
class TFCad_Notas;

namespace pedidos {

// The whole passage of order `cod_pedido` (read by its key): nothing for a key of 0 or
// less; for an order already passed, the question whether to make another invoice; then
// the invoice window until it closes. True when the invoice was confirmed.
bool gera_nota(QWidget* pai, int cod_pedido);

// The invoice window `nota` made ready for the passage of order `cod_pedido`: insertion
// without repeating, boxes filled, the order's items inserted, the mark set to follow the
// first save. False when the order cannot be read or an item cannot be inserted: the
// clerk is told why and nothing of the passage is left pending.
bool prepara_nota(TFCad_Notas& nota, int cod_pedido);

} // namespace pedidos
