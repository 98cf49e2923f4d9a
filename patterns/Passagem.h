#pragma once
// "&Gerar Nota": an order passed into a new invoice of its side. The invoice window opens
// for one insertion, filled from the order (read by its key) and holding the order's
// items (each with its stock movement, pending in the invoice's document transaction);
// the clerk reviews and confirms it there. Only that confirmation marks the order, inside
// the invoice's own first save, so the mark and the invoice are committed together or not
// at all.
#include "patterns/Documento.h"

#include <functional>

class QWidget;
class TFCad_Documento;

namespace documento {

// What a side's passage is made of.
struct Passagem
{
    TDocumento* pedido = nullptr; // the order kind: le() reads its header, COD_NOTA included
    fb::Query* itens = nullptr;   // the order's items by its key, in cod_item order
    fb::Query* marca = nullptr;   // sets :cod_nota on the order by its key, in the invoice's transaction
    // The kind's own boxes from the order's header, after the shared ones (the partner...).
    std::function<void(fb::Query& pedido)> preenche_especificos{};
};

// The boxes every invoice shares, from an order's header, in the order a clerk fills them:
// the window emptied, the company (its next number proposed), the nature, the instalments
// (none paid), the ICMS and the values, the carrier before the plate (the order's plate
// wins over the carrier's), the freight payer (stored by orders one higher), the volumes
// and the additional data. The issue date is today's.
void preenche_do_pedido(TFCad_Documento& nota, fb::Query& pedido);

// The invoice window made ready for the passage of order `cod_pedido`: insertion without
// repeating, working-key leftovers cleared, boxes filled, the order's items inserted, the
// mark set to follow the first save. False when the order cannot be read or an item cannot
// be inserted: the clerk is told why and nothing of the passage is left pending.
bool prepara_nota(TFCad_Documento& nota, const Passagem& p, int cod_pedido);

// The whole passage: nothing for a key of 0 or less; for an order already passed, the
// question whether to make another invoice; then the invoice window until it closes.
// True when the invoice was confirmed.
bool gera_nota(QWidget* pai, TFCad_Documento& nota, const Passagem& p, int cod_pedido);

} // namespace documento
