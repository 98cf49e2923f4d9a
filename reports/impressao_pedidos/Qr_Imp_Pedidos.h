#pragma once
// The printouts of one order: the sales order ("Impressão do pedido") and the purchase
// order ("Pedido de compra"), one layout with the purchase's differences (the supplier,
// no code, CF or ST columns, the item's own price, an ICMS base of the products alone).
// The order is read by its key as committed, not through the list's search: an order
// changed since the list was read prints as it stands now, and one the search no longer
// shows still prints.
#include "db/Dm_Conexao.h"
#include "patterns/Documento.h"
#include "reports/Relatorio.h"

#include <optional>

class QWidget;

// What an order printout reads: the order's row of its list statement, its nature and
// carrier, its items and their sums on the side's price basis.
class TQrPedido
{
public:
    TQrPedido(TDmConexao& conexao, documento::Lado lado);
    virtual ~TQrPedido() = default;

    TDmConexao& cx; // first, so that the queries below find it

    fb::Query qy_imp_lista{cx.Transaction, "qy_imp_lista"};
    fb::Query Qy_imp_natureza_transportadora{
        cx.Transaction, "Qy_imp_natureza_transportadora",
        "select n.cfop, n.natureza, t.nome as transportadora, t.placa as placa_transportadora\n"
        "from rdb$database left join naturezas n on n.cod_natureza = :cod_natureza\n"
        "  left join transportadoras t on t.cod_transportadora = :cod_transportadora"};
    fb::Query Qy_itens{cx.Transaction, "Qy_itens"};

    // The printout of order `cod_pedido` on the price option of its side as the program
    // holds it now (documento::com_ipi); nothing when there is no such order.
    virtual std::optional<relatorio::Dados> dados(int cod_pedido) = 0;

    const documento::Lado lado;

protected:
    // Opens qy_imp_lista on the order and reads its nature, carrier and item sums (the
    // order module's own, on the side's price option); false when the order is gone.
    // The items are the printout's own to read.
    bool abre(int cod_pedido);
    // The order printout of either side: the order, its items and its summary.
    std::optional<relatorio::Dados> pedido(int cod_pedido);

    core::TotaisItens somas;
    QString cfop_natureza;  // "5101 - VENDA", empty without a nature
    QString transportadora; // empty without a carrier
};

// Each print builds its printout anew: a few prepared statements, and no printout kept
// over a connection that has been closed since.
class TQrImp_Pedidos : public TQrPedido
{
public:
    explicit TQrImp_Pedidos(TDmConexao& conexao);
    std::optional<relatorio::Dados> dados(int cod_pedido) override;
};

class TQrImp_Pedidos_compras : public TQrPedido
{
public:
    explicit TQrImp_Pedidos_compras(TDmConexao& conexao);
    std::optional<relatorio::Dados> dados(int cod_pedido) override;
};

namespace impressao {

// Writes a printout as a spreadsheet or as PDF. False with the reason in *erro.
bool grava(const relatorio::Dados& dados, const QString& arquivo, bool planilha, QString* erro);
// The printout of order `cod_pedido`. Nothing with *erro empty when there is no such
// order; nothing with the database's text in *erro when reading failed.
std::optional<relatorio::Dados> le(TQrPedido& printout, int cod_pedido, QString* erro);
// Shows that printout in the reports' preview (print, PDF, spreadsheet) until it is
// closed; nothing when the key is not above 0 or the order is gone. The
// database's error is told.
void imprime(TQrPedido& printout, QWidget* parent, int cod_pedido);
// Writes that printout; an order that is not there is told as such.
bool grava_pedido(TQrPedido& printout, int cod_pedido, const QString& arquivo, bool planilha, QString* erro);

} // namespace impressao

// The order lists' "Im&primir": the order with that key in preview, with the price option
// the program holds now; nothing when the key is not above 0 or the order is gone.
void imprime_pedido(QWidget* parent, int cod_pedido);
void imprime_pedido_compra(QWidget* parent, int cod_pedido);

// The purchase order's printout as a PDF file (what is e-mailed to the supplier), with the
// purchase price option the program holds. False with the reason in *erro, also when
// there is no such order.
bool pdf_pedido_compra(int cod_pedido, const QString& arquivo, QString* erro);
