// The sales orders' data side: items on the working key inside the sales document
// transaction and never any stock, the one-commit first save, numbering per company, what
// other users meet, the sums, the margin lines and the deletion. Run once embedded and once
// against a Firebird server.
#include "NotasTest.h"

#include "core/OrderAmounts.h"
#include "sales/pedidos/Dm_Pedidos.h"

#include <QElapsedTimer>

class PedidosDados : public NotasTest
{
protected:
    static documento::TDocumento& doc() { return DmPedidos->documento; }

    static std::function<void(fb::Query&)> cabecalho(int cod_empresa, int numero)
    {
        return NotasTest::cabecalho(cod_empresa, numero, "NUM_PEDIDO");
    }
    // The items of an order, "cod_produto|quantidade" in cod_item order: committed, and as
    // the open order sees them.
    static QStringList itens_pedido(int cod_pedido)
    {
        return rows(
            QStringLiteral("select cod_produto, quantidade from itens_pedidos where cod_pedido=%1 order by cod_item")
                .arg(cod_pedido));
    }
    static QStringList itens_no_pedido(int cod_pedido, fb::Transaction& tr = DmConexao->Trans_Notas)
    {
        fb::Query q(tr, "itens",
                    "select cod_produto, quantidade from itens_pedidos where cod_pedido=:c order by cod_item");
        q.setInt("c", cod_pedido);
        q.open();
        QStringList out;
        for (bool ok = q.first(); ok; ok = q.next())
            out << q.asString("cod_produto") + "|" + q.asString("quantidade");
        return out;
    }
    static QString coluna_pedido(int cod_pedido, const char* coluna)
    {
        return rows(QStringLiteral("select %1 from pedidos where cod_pedido=%2")
                        .arg(QLatin1String(coluna))
                        .arg(cod_pedido))
            .value(0);
    }
};

// Items of a new order carry -1 inside the document transaction only: the first save
// re-points them with the header in one commit, abandoning leaves nothing. No step moves
// any stock, not even as the open order sees it.
TEST_F(PedidosDados, WorkingKeyItemsUntilConfirmedAndNeverAnyStock)
{
    const int emp = empresa("EMP PED ITENS");
    int numero = 1;
    for (const bool confirma : {true, false}) {
        SCOPED_TRACE(confirma ? "confirmed" : "abandoned");
        const int a = produto(QStringLiteral("PA%1").arg(numero), 20);
        const int b = produto(QStringLiteral("PB%1").arg(numero), 10);
        doc().insere_item(-1, item(a, 5));
        const int segundo = doc().insere_item(-1, item(a, 3));
        const int terceiro = doc().insere_item(-1, item(b, 2));
        doc().altera_item(segundo, -1, item(b, 4));
        doc().apaga_item(terceiro);
        doc().insere_item(-1, item(a, 1));
        const QStringList pendentes{linha(a, 5), linha(b, 4), linha(a, 1)};
        EXPECT_EQ(itens_no_pedido(-1), pendentes);
        EXPECT_TRUE(itens_pedido(-1).isEmpty()) << "nobody else sees them";
        EXPECT_DOUBLE_EQ(estoque_na_nota(a), 20);
        EXPECT_DOUBLE_EQ(estoque_na_nota(b), 10);
        if (confirma) {
            const int cod = doc().grava_novo(cabecalho(emp, numero));
            EXPECT_EQ(itens_pedido(cod), pendentes);
            EXPECT_EQ(coluna_pedido(cod, "cod_nota"), "-1");
        } else {
            doc().abandona();
            EXPECT_TRUE(rows(QStringLiteral("select cod_pedido from pedidos where cod_empresa=%1 and num_pedido=%2")
                                 .arg(emp)
                                 .arg(numero))
                            .isEmpty());
        }
        EXPECT_TRUE(itens_no_pedido(-1).isEmpty());
        EXPECT_TRUE(itens_pedido(-1).isEmpty());
        EXPECT_DOUBLE_EQ(estoque(a), 20);
        EXPECT_DOUBLE_EQ(estoque(b), 10);
        ++numero;
    }
}

// Altering works on the saved key: abandoning brings back a deleted item and drops an
// added one; confirming keeps both changes. The alteration never touches COD_NOTA.
TEST_F(PedidosDados, AlterationOnTheSavedKeyKeepsTheInvoiceMark)
{
    const int emp = empresa("EMP PED ALTERA");
    const int p = produto("PED ALTERA", 50);
    const int cod = pedido(emp, 1, {item(p, 4)});
    exec(QStringLiteral("update pedidos set cod_nota=777 where cod_pedido=%1").arg(cod));
    ASSERT_TRUE(doc().le(cod));
    EXPECT_EQ(DmPedidos->Qy_get_pedido.asInt("num_pedido"), 1);
    EXPECT_DOUBLE_EQ(DmPedidos->Qy_get_pedido.asDouble("comissao_representante"), 2);
    DmPedidos->Qy_get_pedido.close();

    const int cod_item =
        rows(QStringLiteral("select cod_item from itens_pedidos where cod_pedido=%1").arg(cod)).value(0).toInt();
    doc().apaga_item(cod_item);
    doc().insere_item(cod, item(p, 6));
    EXPECT_EQ(itens_no_pedido(cod), QStringList{linha(p, 6)});
    doc().abandona();
    EXPECT_EQ(itens_pedido(cod), QStringList{linha(p, 4)});

    doc().insere_item(cod, item(p, 6));
    doc().grava_alteracao(cod, cabecalho(emp, 2));
    EXPECT_EQ(itens_pedido(cod), (QStringList{linha(p, 4), linha(p, 6)}));
    EXPECT_EQ(coluna_pedido(cod, "num_pedido"), "2");
    EXPECT_EQ(coluna_pedido(cod, "cod_nota"), "777");
    EXPECT_DOUBLE_EQ(estoque(p), 50);
}

// The proposal is the company's highest number plus one (0 for a company without
// orders), from committed rows; the check finds another order's number in the same
// company only.
TEST_F(PedidosDados, NumberingIsPerCompany)
{
    const int emp = empresa("EMP PED NUM 1");
    const int outra = empresa("EMP PED NUM 2");
    EXPECT_EQ(doc().proximo_numero(emp), 0);
    pedido(emp, 12);
    const int treze = pedido(emp, 13);
    pedido(emp, 7500); // no range is reserved for orders
    EXPECT_EQ(doc().proximo_numero(emp), 7501);
    EXPECT_EQ(doc().proximo_numero(outra), 0);
    pedido(outra, 3);
    EXPECT_EQ(doc().proximo_numero(outra), 4);

    struct Caso
    {
        int cod, numero, empresa;
        bool usado;
    };
    const QList<Caso> casos = {
        {-1, 13, emp, true},     // a new order with a taken number
        {treze, 13, emp, false}, // an order keeps its own number when altered
        {treze, 12, emp, true},  // ... but may not take another's
        {-1, 13, outra, false},  // the same number in another company
        {-1, 14, emp, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(doc().numero_usado(c.cod, c.numero, c.empresa), c.usado) << c.numero << " " << c.cod;

    // Another user's order not yet saved is neither proposed from nor found.
    NotasTest::OutroUsuario outro(doc());
    cabecalho(emp, 50)(*outro.doc->def().insere);
    outro.doc->def().insere->execute();
    EXPECT_EQ(doc().proximo_numero(emp), 7501);
    EXPECT_FALSE(doc().numero_usado(-1, 50, emp));
    outro.notas.rollback();
}

// The number is unique per company in the database: a number another user is saving at
// the same moment is refused at once, and the refused save keeps the items pending.
TEST_F(PedidosDados, DuplicateNumberIsRefusedAtOnceAndTheItemsStayPending)
{
    const int emp = empresa("EMP PED DUP 1");
    const int outra = empresa("EMP PED DUP 2");
    const int p = produto("PED DUP", 20);
    pedido(emp, 20);

    doc().insere_item(-1, item(p, 5));
    auto e = falha([&] { doc().grava_novo(cabecalho(emp, 20)); });
    EXPECT_TRUE(e.isDuplicateKey()) << e.text().toStdString();
    EXPECT_EQ(itens_no_pedido(-1), QStringList{linha(p, 5)});

    NotasTest::OutroUsuario outro(doc());
    cabecalho(emp, 21)(*outro.doc->def().insere);
    outro.doc->def().insere->execute();
    QElapsedTimer relogio;
    relogio.start();
    e = falha([&] { doc().grava_novo(cabecalho(emp, 21)); });
    EXPECT_TRUE(e.isDuplicateKey()) << e.text().toStdString();
    EXPECT_LT(relogio.elapsed(), 2000) << "refused at once, not after waiting for the other user";
    EXPECT_EQ(itens_no_pedido(-1), QStringList{linha(p, 5)});
    outro.notas.rollback();

    // The same number is free in another company and among the invoices.
    exec(QStringLiteral("insert into notas (cod_empresa, num_nota) values (%1, 21)").arg(emp));
    EXPECT_NO_THROW(outro.doc->grava_novo(cabecalho(outra, 21)));
    const int cod = doc().grava_novo(cabecalho(emp, 21));
    EXPECT_EQ(itens_pedido(cod), QStringList{linha(p, 5)});
}

// An order or item row another user holds (altering the same order) refuses a write at
// once with the server's text; nothing of the refused operation is kept and the pending
// work survives for a retry.
TEST_F(PedidosDados, LockConflictIsRefusedAtOnceAndLosesNothing)
{
    const int emp = empresa("EMP PED LOCK");
    const int p = produto("PED LOCK", 20);
    const int cod = pedido(emp, 1, {item(p, 2)});
    const int cod_item =
        rows(QStringLiteral("select cod_item from itens_pedidos where cod_pedido=%1").arg(cod)).value(0).toInt();

    NotasTest::OutroUsuario outro(doc());
    outro.doc->altera_item(cod_item, cod, item(p, 9));
    fb::Query& up = *outro.doc->def().altera;
    cabecalho(emp, 1)(up);
    up.setInt("cod_pedido", cod);
    up.executeOne();

    doc().insere_item(cod, item(p, 3));
    struct Caso
    {
        const char* nome;
        std::function<void()> escrita;
    };
    const QList<Caso> casos = {
        {"the item", [&] { doc().altera_item(cod_item, cod, item(p, 7)); }},
        {"the header", [&] { doc().grava_alteracao(cod, cabecalho(emp, 5)); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QElapsedTimer relogio;
        relogio.start();
        const auto e = falha(c.escrita);
        EXPECT_LT(relogio.elapsed(), 2000);
        EXPECT_TRUE(e.isLockConflict()) << e.text().toStdString();
        EXPECT_EQ(itens_no_pedido(cod), (QStringList{linha(p, 2), linha(p, 3)}));
    }
    outro.notas.rollback();

    doc().grava_alteracao(cod, cabecalho(emp, 5));
    EXPECT_EQ(itens_pedido(cod), (QStringList{linha(p, 2), linha(p, 3)}));
    EXPECT_EQ(coluna_pedido(cod, "num_pedido"), "5");
}

// The sums see the open order's items, follow the price option read at each call, read
// a missing value as 0, and with IPI on top count it in the sale value.
TEST_F(PedidosDados, SumsAndMarginLines)
{
    bool com_ipi = true;
    documento::define_opcoes_preco([&] { return com_ipi; }, [] { return false; });
    const int p = produto("PED SOMAS", 100);
    const auto vazio = doc().totais(-1);
    EXPECT_EQ(vazio.total + vazio.total_ipi + vazio.insumos_total + vazio.valor_venda_total, 0);

    auto i = item(p, 2, 110, 10);
    i.insumos = 30;
    doc().insere_item(-1, i);
    doc().insere_item(-1, item(p, 1, 50, 0));
    // An item written by an older version, with no external cost at all.
    exec(QStringLiteral("insert into itens_pedidos (cod_pedido, cod_produto, quantidade, preco, ipi) "
                        "values (-2, %1, 1, 5, 0)")
             .arg(p));

    struct Caso
    {
        bool com_ipi;
        core::TotaisItens esperado;
    };
    const Caso casos[] = {
        {true, {250.0, 20.0, 60.0, 270.0}},
        {false, {270.0, 22.0, 60.0, 292.0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.com_ipi ? "prices include IPI" : "IPI on top");
        com_ipi = c.com_ipi;
        const auto t = doc().totais(-1);
        EXPECT_DOUBLE_EQ(t.total, c.esperado.total);
        EXPECT_DOUBLE_EQ(t.total_ipi, c.esperado.total_ipi);
        EXPECT_DOUBLE_EQ(t.insumos_total, c.esperado.insumos_total);
        EXPECT_DOUBLE_EQ(t.valor_venda_total, c.esperado.valor_venda_total);
    }
    const auto sem_insumos = doc().totais(-2);
    EXPECT_DOUBLE_EQ(sem_insumos.insumos_total, 0) << "NULL reads as 0";
    EXPECT_DOUBLE_EQ(sem_insumos.total, 5);
    exec("delete from itens_pedidos where cod_pedido=-2");

    // The margin printout's rows: one per item in insertion order, committed items only.
    const int cod = doc().grava_novo(cabecalho(empresa("EMP PED MARGEM"), 1));
    fb::Query& m = DmPedidos->Qy_imp_margem;
    m.setInt("cod_pedido", cod);
    m.open();
    QStringList linhas;
    for (bool ok = m.first(); ok; ok = m.next()) {
        const auto l = core::margem_item(m.asDouble("quantidade"), m.asDouble("preco1"), m.asDouble("ipi1"),
                                         m.asDouble("insumos"), true);
        linhas << m.asString("nome") + "|" + QString::number(l.preco_total) + "|" + QString::number(l.valor_final);
    }
    m.close();
    EXPECT_EQ(linhas, (QStringList{"PED SOMAS|200|140", "PED SOMAS|50|50"}));
    documento::define_opcoes_preco({}, {});
}

// Deleting an order removes its items and header in one commit; an invoice made from it
// and the stock stay as they are.
TEST_F(PedidosDados, DeletionRemovesItemsAndHeaderOnly)
{
    const int emp = empresa("EMP PED EXCLUI");
    const int p = produto("PED EXCLUI", 20);
    const int cod = pedido(emp, 1, {item(p, 3), item(p, 2)});
    const int outro_pedido = pedido(emp, 2, {item(p, 1)});
    exec(QStringLiteral("insert into notas (cod_empresa, num_nota, cod_cliente) values (%1, 1, %2)")
             .arg(emp)
             .arg(s_cliente));
    const QString nota = rows(QStringLiteral("select cod_nota from notas where cod_empresa=%1").arg(emp)).value(0);
    exec(QStringLiteral("update pedidos set cod_nota=%1 where cod_pedido=%2").arg(nota).arg(cod));

    doc().exclui(cod);
    EXPECT_TRUE(itens_pedido(cod).isEmpty());
    EXPECT_TRUE(coluna_pedido(cod, "cod_pedido").isEmpty());
    EXPECT_EQ(itens_pedido(outro_pedido), QStringList{linha(p, 1)});
    EXPECT_EQ(rows(QStringLiteral("select cod_nota from notas where cod_nota=%1").arg(nota)), QStringList{nota});
    EXPECT_DOUBLE_EQ(estoque(p), 20);

    const auto e = falha([&] { doc().exclui(cod); });
    EXPECT_EQ(e.text(), QString::fromUtf8("O registro não existe mais."));
}
