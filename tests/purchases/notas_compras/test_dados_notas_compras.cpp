// The purchase invoice's data side: stock put in by its items and taken back by its
// deletion, working-key leftovers that never join a later invoice (another user's at the
// same moment included), the number unique per company and supplier, and the purchase
// orders unlinked when their invoice goes.
#include "ComprasTest.h"

namespace {

documento::TDocumento& doc()
{
    return dmnotas_compras->documento;
}

} // namespace

class DadosNotasCompras : public ComprasTest
{
};

TEST_F(DadosNotasCompras, StockEntersOnConfirmingStaysOnAbandoningAndLeavesOnDeletion)
{
    const int emp = empresa("COMPRA ESTOQUE");
    const int p = produto("ENTRA", 3);

    doc().insere_item(documento::kChaveTrabalho, item(p, 10));
    EXPECT_EQ(estoque(p), 3) << "pending until confirmed";
    doc().abandona();
    EXPECT_EQ(estoque(p), 3);

    const int cod = nota_compra(emp, 1, {item(p, 10)});
    EXPECT_EQ(estoque(p), 13);
    EXPECT_EQ(itens_compra(cod), QStringList{linha(p, 10)});

    // An item altered in the saved invoice: the old quantity out, the new one in.
    const int cod_item =
        rows(QStringLiteral("select cod_item from itens_compras where cod_nota=%1").arg(cod)).value(0).toInt();
    doc().altera_item(cod_item, cod, item(p, 4));
    doc().grava_alteracao(cod, compra(emp, 1));
    EXPECT_EQ(estoque(p), 7);

    doc().exclui(cod);
    EXPECT_EQ(estoque(p), 3);
    EXPECT_TRUE(itens_compra(cod).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select cod_nota from notas_compras where cod_nota=%1").arg(cod)).isEmpty());
}

TEST_F(DadosNotasCompras, LeftoversOfAnAbandonedInvoiceNeverJoinALaterOne)
{
    const int emp = empresa("COMPRA RESTOS");
    const int a = produto("RESTO A", 0);
    const int b = produto("RESTO B", 0);

    // Abandoned with an item: rolled back with its stock.
    doc().insere_item(documento::kChaveTrabalho, item(a, 5));
    doc().abandona();
    // A working item committed by some earlier failure is cleared when a window closes.
    exec(QStringLiteral("insert into itens_compras (cod_nota, cod_produto, quantidade, preco, ipi) "
                        "values (-1, %1, 9, 1, 0)")
             .arg(a));
    doc().abandona();
    EXPECT_TRUE(itens_compra(documento::kChaveTrabalho).isEmpty());

    const int cod = nota_compra(emp, 1, {item(b, 2)});
    EXPECT_EQ(itens_compra(cod), QStringList{linha(b, 2)});
    EXPECT_EQ(estoque(a), 0);
    EXPECT_EQ(estoque(b), 2);
}

// Two users entering purchase invoices on one server at the same moment: neither's save
// nor closing touches the other's working rows.
TEST_F(DadosNotasCompras, AnotherUsersWorkingItemsAreNeitherTakenNorDeleted)
{
    const int emp = empresa("COMPRA DOIS USUARIOS");
    const int a = produto("USUARIO A", 0);
    const int b = produto("USUARIO B", 0);
    OutroUsuario outro(doc());
    outro.doc->insere_item(documento::kChaveTrabalho, item(b, 6));

    doc().insere_item(documento::kChaveTrabalho, item(a, 1));
    doc().abandona(); // clears committed leftovers: the other user's row is not one
    const int minha = nota_compra(emp, 1, {item(a, 2)});
    EXPECT_EQ(itens_compra(minha), QStringList{linha(a, 2)});

    const int dele = outro.doc->grava_novo(compra(emp, 2));
    EXPECT_EQ(itens_compra(dele), QStringList{linha(b, 6)});
    EXPECT_EQ(estoque(b), 6);
}

// The number is the supplier's: it repeats across suppliers, companies and the sales
// invoices, never for one supplier of one company. The check and the database agree.
TEST_F(DadosNotasCompras, NumberIsUniquePerCompanyAndSupplier)
{
    const int emp = empresa("COMPRA NUMERO");
    const int outra = empresa("COMPRA NUMERO 2");
    nota(emp, 50); // a sales invoice of the same company and number
    const int existente = nota_compra(emp, 50);
    struct Caso
    {
        const char* nome;
        int empresa, fornecedor, numero;
        bool usado;
    };
    const QList<Caso> casos = {
        {"same supplier, company and number", emp, s_fornecedor, 50, true},
        {"another supplier", emp, s_fornecedor2, 50, false},
        {"another company", outra, s_fornecedor, 50, false},
        {"another number", emp, s_fornecedor, 51, false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(doc().numero_usado(documento::kChaveTrabalho, c.numero, c.empresa, c.fornecedor), c.usado) << c.nome;
        try {
            doc().grava_novo(compra(c.empresa, c.numero, c.fornecedor));
            EXPECT_FALSE(c.usado) << c.nome << ": saved";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(c.usado && e.isDuplicateKey()) << c.nome << ": " << e.text().toStdString();
            doc().abandona();
        }
    }
    EXPECT_FALSE(doc().numero_usado(existente, 50, emp, s_fornecedor)) << "the invoice itself";
}

TEST_F(DadosNotasCompras, DeletionUnlinksItsPurchaseOrdersAndAFailedOneChangesNothing)
{
    const int emp = empresa("COMPRA EXCLUI");
    const int p = produto("EXCLUI", 0);
    const int cod = nota_compra(emp, 1, {item(p, 10)});
    const int pedido = pedido_compra(emp, 1);
    exec(QStringLiteral("update pedidos_compras set cod_nota=%1 where cod_pedido=%2").arg(cod).arg(pedido));

    // Another user holds the product's row: the deletion fails whole.
    OutroUsuario outro(doc());
    outro.doc->insere_item(documento::kChaveTrabalho, item(p, 1));
    EXPECT_THROW(doc().exclui(cod), fb::Error);
    outro.doc->abandona();
    EXPECT_EQ(estoque(p), 10);
    EXPECT_EQ(itens_compra(cod), QStringList{linha(p, 10)});
    const QString marca = QStringLiteral("select cod_nota from pedidos_compras where cod_pedido=%1").arg(pedido);
    EXPECT_EQ(rows(marca), QStringList{QString::number(cod)});

    doc().exclui(cod);
    EXPECT_EQ(estoque(p), 0);
    EXPECT_EQ(rows(marca), QStringList{"-1"});
}

// The item sums with the purchase price option on and off: 2 units at 110.00 with IPI
// 10 %, and 1 unit at 50.00 without IPI and 3.00 of external costs.
TEST_F(DadosNotasCompras, ItemSumsFollowThePurchasePriceOption)
{
    const int a = produto("SOMA A", 0);
    const int b = produto("SOMA B", 0);
    documento::Item sem_ipi = item(b, 1, 50);
    sem_ipi.insumos = 3;
    struct Caso
    {
        documento::TDocumento& doc;
        bool com_ipi;
        double total, total_ipi, valor_venda;
    };
    const QList<Caso> casos = {
        {doc(), true, 250, 20, 270},
        {doc(), false, 270, 22, 270},
        {dmpedidos_compras->documento, true, 250, 20, 270},
        {dmpedidos_compras->documento, false, 270, 22, 292}, // an order's sale value carries the IPI
    };
    for (const Caso& c : casos) {
        documento::define_opcoes_preco([] { return false; }, [com = c.com_ipi] { return com; });
        c.doc.insere_item(documento::kChaveTrabalho, item(a, 2, 110, 10));
        c.doc.insere_item(documento::kChaveTrabalho, sem_ipi);
        const core::TotaisItens t = c.doc.totais(documento::kChaveTrabalho);
        const std::string caso = c.doc.def().chave.toStdString() + (c.com_ipi ? " with IPI" : " without IPI");
        EXPECT_DOUBLE_EQ(t.total, c.total) << caso;
        EXPECT_DOUBLE_EQ(t.total_ipi, c.total_ipi) << caso;
        EXPECT_DOUBLE_EQ(t.insumos_total, 3) << caso;
        EXPECT_DOUBLE_EQ(t.valor_venda_total, c.valor_venda) << caso;
        c.doc.abandona();
    }
    documento::define_opcoes_preco([] { return false; }, [] { return false; });
}
