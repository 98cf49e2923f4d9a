/*
 * Builds the order listing. Each parameter that is set adds one condition to the statement's
 * filtro slot and binds the matching parameter. The rows go into one group with a running sum of
 * their values. An empty result becomes a failure message instead of a printout.
 */
#include "reports/list_pedidos/Qr_List_Pedidos.h"

#include "reports/Dm_Relatorios.h"

namespace relatorio {

Resultado list_pedidos(const Valores& p, bool com_ipi)
{
    // A blank date sets no bound.
    const QDate de = p.data(QStringLiteral("de")), ate = p.data(QStringLiteral("ate"));
    const int cliente = p.chave(QStringLiteral("cliente"));
    const bool com = p.marca(QStringLiteral("com")), sem = p.marca(QStringLiteral("sem"));

    QString filtro;
    if (de.isValid())
        filtro += QStringLiteral(" and n.data_emissao >= :de");
    if (ate.isValid())
        filtro += QStringLiteral(" and n.data_emissao <= :ate");
    // A key below 0 adds no customer condition.
    if (cliente >= 0)
        filtro += QStringLiteral(" and n.cod_cliente = :cod_cliente");
    // Only one box ticked chooses; both or neither list every order.
    if (com != sem)
        filtro += com ? QStringLiteral(" and n.cod_nota <> -1") : QStringLiteral(" and n.cod_nota = -1");

    fb::Query& q = DmRelatorios->Qy_list_pedidos;
    q.close();
    TDmRelatorios::base_preco(q, com_ipi);
    q.setSlot(QStringLiteral("filtro"), filtro);
    // Old bindings are cleared first, and each parameter is set under the same test that added its
    // condition, so the statement's text and its parameters always agree.
    q.clearParams();
    if (de.isValid())
        q.setDate("de", de);
    if (ate.isValid())
        q.setDate("ate", ate);
    if (cliente >= 0)
        q.setInt("cod_cliente", cliente);
    TDmRelatorios::abre(q, QStringLiteral("Lendo os pedidos..."));

    Dados d;
    d.titulo = QStringLiteral("Listagem de Pedidos");
    d.carta = true;
    d.colunas = {{QStringLiteral("Nº Pedido"), 70, QString(), true},
                 {QStringLiteral("Emissão"), 70},
                 {QStringLiteral("Cliente"), 370},
                 {QStringLiteral("Valor"), 100, QStringLiteral("#,##0.00"), true}};
    Grupo g;
    Soma total;
    for (q.first(); !q.eof(); TDmRelatorios::proxima(q)) {
        const double valor = q.value("VALOR").toDouble();
        total.add(valor);
        g.linhas.append(
            {q.value("NUM_PEDIDO"), q.value("DATA_EMISSAO").toDate(), q.value("CLIENTE").toString(), valor});
    }
    q.close();
    // With no rows the result is a failure carrying that message and no printout.
    if (g.linhas.isEmpty())
        return falha(QStringLiteral("Não foi encontrado nenhum pedido neste intervalo de data"), QString());
    d.grupos = {g};
    // The totals row fills only the Valor column: orders of 10.00 and 5.50 print 15.50 there.
    d.totais = {{QStringLiteral("Total:"), {QVariant(), QVariant(), QVariant(), total.valor()}}};
    Resultado r;
    r.saidas = {d};
    return r;
}

} // namespace relatorio
