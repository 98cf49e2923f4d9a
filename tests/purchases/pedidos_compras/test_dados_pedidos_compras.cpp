// The purchase order's data side: items that never move stock, abandoned items that no
// later purchase document brings back, and the order number unique within the company
// among purchase orders only.
#include "ComprasTest.h"

namespace {

documento::TDocumento& pedidos()
{
    return dmpedidos_compras->documento;
}

} // namespace

class DadosPedidosCompras : public ComprasTest
{
protected:
    static QStringList itens_pedido(int cod_pedido)
    {
        return rows(QStringLiteral("select cod_produto, quantidade from itens_pedidos_compras where cod_pedido=%1 "
                                   "order by cod_item")
                        .arg(cod_pedido));
    }
};

TEST_F(DadosPedidosCompras, AbandonedItemsStayGoneAndOrdersNeverMoveStock)
{
    const int emp = empresa("PEDIDO COMPRA RESTOS");
    const int p = produto("PEDIDO COMPRA", 3);

    pedidos().insere_item(documento::kChaveTrabalho, item(p, 8));
    pedidos().abandona();
    EXPECT_TRUE(itens_pedido(documento::kChaveTrabalho).isEmpty());
    // Another purchase document confirmed in the same transaction brings nothing back.
    nota_compra(emp, 1, {item(p, 1)});
    EXPECT_TRUE(itens_pedido(documento::kChaveTrabalho).isEmpty());

    const int cod = pedido_compra(emp, 1, {item(p, 2)});
    EXPECT_EQ(itens_pedido(cod), QStringList{linha(p, 2)});
    EXPECT_EQ(estoque(p), 4) << "only the invoice's unit entered";
    pedidos().exclui(cod);
    EXPECT_TRUE(itens_pedido(cod).isEmpty());
    EXPECT_EQ(estoque(p), 4);
}

TEST_F(DadosPedidosCompras, NumberIsUniqueWithinTheCompanyAmongPurchaseOrdersOnly)
{
    const int emp = empresa("PEDIDO COMPRA NUMERO");
    pedido(emp, 30); // a sales order of the same company and number
    EXPECT_FALSE(pedidos().numero_usado(documento::kChaveTrabalho, 30, emp));
    const int cod = pedido_compra(emp, 30);
    EXPECT_TRUE(pedidos().numero_usado(documento::kChaveTrabalho, 30, emp));
    EXPECT_FALSE(pedidos().numero_usado(cod, 30, emp)) << "the order itself";
    EXPECT_FALSE(pedidos().numero_usado(documento::kChaveTrabalho, 30, empresa("PEDIDO COMPRA OUTRA")));
    try {
        pedido_compra(emp, 30);
        ADD_FAILURE() << "a second purchase order 30 was saved";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isDuplicateKey()) << e.text().toStdString();
        pedidos().abandona();
    }
}
