#pragma once
// The gross margin of one sales order ("Relatório de margem bruta do pedido"): each item's
// margin over its external cost, their totals, and the order's gross margin, which also
// takes off IPI, ICMS, the representative's commission and the expenses. The order is
// read by its key, as committed.
#include "reports/impressao_pedidos/Qr_Imp_Pedidos.h"

class TQrMargem_Pedidos : public TQrPedido
{
public:
    explicit TQrMargem_Pedidos(TDmConexao& conexao);

    fb::Query Qy_imp_margem{cx.Transaction, "Qy_imp_margem"};

    std::optional<relatorio::Dados> dados(int cod_pedido) override;
};

// The order list's "Margem Bruta": the order with that key in preview, with the sale price
// option the program holds now; nothing when the key is not above 0 or the order is gone.
void imprime_margem_pedido(QWidget* parent, int cod_pedido);
