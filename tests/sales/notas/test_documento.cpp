// The sales invoice's data side: items and stock inside the document transaction, the
// one-commit first save, numbering per company, deletion, and what other users and a
// killed program meet. Run once embedded and once against a Firebird server.
#include "NotasTest.h"

#include "app/DataModules.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QThread>
#include <cstdio>

class NotasDados : public NotasTest
{
};

// Every item operation moves the stock at once inside the open invoice; confirming keeps
// the movements, abandoning undoes them with the items.
TEST_F(NotasDados, StockFollowsEachItemOperationAndOnlyConfirmingKeepsIt)
{
    enum Op { Insere5A, Insere3A, Insere2A, Altera8A, AlteraParaB5, Apaga };
    struct Caso
    {
        const char* nome;
        QList<Op> ops;
        double a, b; // stock of A (20) and B (10) as the open invoice sees it at the end
    };
    const QList<Caso> casos = {
        {"insert", {Insere5A}, 15, 10},
        {"two inserts of one product", {Insere3A, Insere2A}, 15, 10},
        {"alter the quantity (+5 then -8)", {Insere5A, Altera8A}, 12, 10},
        {"alter the product (A back, B out)", {Insere5A, AlteraParaB5}, 20, 5},
        {"delete", {Insere5A, Apaga}, 20, 10},
        {"alter to B, then delete", {Insere5A, AlteraParaB5, Apaga}, 20, 10},
    };
    auto& doc = DmNotas->documento;
    const int emp = empresa("EMP ESTOQUE");
    int numero = 1;
    for (const Caso& c : casos) {
        for (const bool confirma : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (confirma ? ", confirmed" : ", abandoned"));
            const int a = produto(QStringLiteral("A%1").arg(numero), 20);
            const int b = produto(QStringLiteral("B%1").arg(numero), 10);
            int cod_item = -1;
            for (Op op : c.ops) {
                switch (op) {
                case Insere5A:
                    cod_item = doc.insere_item(-1, item(a, 5));
                    break;
                case Insere3A:
                    cod_item = doc.insere_item(-1, item(a, 3));
                    break;
                case Insere2A:
                    cod_item = doc.insere_item(-1, item(a, 2));
                    break;
                case Altera8A:
                    doc.altera_item(cod_item, -1, item(a, 8));
                    break;
                case AlteraParaB5:
                    doc.altera_item(cod_item, -1, item(b, 5));
                    break;
                case Apaga:
                    doc.apaga_item(cod_item);
                    break;
                }
            }
            EXPECT_DOUBLE_EQ(estoque_na_nota(a), c.a);
            EXPECT_DOUBLE_EQ(estoque_na_nota(b), c.b);
            // Nobody else sees any of it before the confirmation.
            EXPECT_DOUBLE_EQ(estoque(a), 20);
            EXPECT_DOUBLE_EQ(estoque(b), 10);
            const QStringList pendentes = itens_na_nota(-1);
            if (confirma) {
                const int cod = doc.grava_novo(cabecalho(emp, numero));
                EXPECT_EQ(itens(cod), pendentes);
                EXPECT_DOUBLE_EQ(estoque(a), c.a);
                EXPECT_DOUBLE_EQ(estoque(b), c.b);
            } else {
                doc.abandona();
                EXPECT_DOUBLE_EQ(estoque(a), 20);
                EXPECT_DOUBLE_EQ(estoque(b), 10);
            }
            EXPECT_TRUE(itens(-1).isEmpty()) << "working-key items are never committed";
            EXPECT_TRUE(itens_na_nota(-1).isEmpty());
            ++numero;
        }
    }
}

// In an alteration the items carry the invoice's own key from the start; abandoning
// leaves the invoice as it was saved, confirming adds the new item with its stock.
TEST_F(NotasDados, AlterationWorksOnTheSavedKeyAndAbandoningKeepsTheSavedInvoice)
{
    auto& doc = DmNotas->documento;
    const int emp = empresa("EMP ALTERA");
    const int p = produto("ALTERA", 50);
    const int cod = nota(emp, 1, {item(p, 4)});
    ASSERT_TRUE(doc.le(cod));
    EXPECT_EQ(DmNotas->Qy_get_nota.asInt("num_nota"), 1);

    doc.insere_item(cod, item(p, 6));
    EXPECT_EQ(itens_na_nota(cod), (QStringList{linha(p, 4), linha(p, 6)}));
    doc.abandona();
    EXPECT_EQ(itens(cod), QStringList{linha(p, 4)});
    EXPECT_DOUBLE_EQ(estoque(p), 46);

    doc.insere_item(cod, item(p, 6));
    doc.grava_alteracao(cod, cabecalho(emp, 2));
    EXPECT_EQ(itens(cod), (QStringList{linha(p, 4), linha(p, 6)}));
    EXPECT_DOUBLE_EQ(estoque(p), 40);
    EXPECT_EQ(rows(QStringLiteral("select num_nota from notas where cod_nota=%1").arg(cod)), QStringList{"2"});
}

// An item operation that fails (its product is gone) leaves neither the row nor any
// stock movement behind, and the invoice's earlier work stays as it was.
TEST_F(NotasDados, RefusedItemOperationLeavesNoRowAndNoStock)
{
    auto& doc = DmNotas->documento;
    const int p = produto("RECUSA", 20);
    const int sumido = 999999;
    const int cod_item = doc.insere_item(-1, item(p, 5));

    auto e = falha([&] { doc.insere_item(-1, item(sumido, 1)); });
    EXPECT_EQ(e.text(), QString::fromUtf8("O registro não existe mais."));
    EXPECT_EQ(itens_na_nota(-1), QStringList{linha(p, 5)});

    // Altering to the missing product: the stock given back to p is taken again.
    falha([&] { doc.altera_item(cod_item, -1, item(sumido, 7)); });
    EXPECT_EQ(itens_na_nota(-1), QStringList{linha(p, 5)});
    EXPECT_DOUBLE_EQ(estoque_na_nota(p), 15);

    doc.apaga_item(cod_item);
    EXPECT_DOUBLE_EQ(estoque_na_nota(p), 20);
    // Deleting it again finds no row: refused, the stock not returned twice.
    e = falha([&] { doc.apaga_item(cod_item); });
    EXPECT_EQ(e.text(), QString::fromUtf8("O registro não existe mais."));
    EXPECT_DOUBLE_EQ(estoque_na_nota(p), 20);
}

// The sums run in the document transaction (unsaved items count) with the price option
// read at each call.
TEST_F(NotasDados, ItemSumsCountUnsavedItemsAndFollowThePriceOption)
{
    bool com_ipi = true;
    documento::define_opcoes_preco([&] { return com_ipi; }, [] { return false; });
    auto& doc = DmNotas->documento;
    const int p = produto("SOMAS", 100);
    auto vazio = doc.totais(-1);
    EXPECT_EQ(vazio.total + vazio.total_ipi + vazio.insumos_total + vazio.valor_venda_total, 0);

    auto i = item(p, 10, 11, 10);
    i.insumos = 2;
    doc.insere_item(-1, i);
    const auto com = doc.totais(-1);
    EXPECT_DOUBLE_EQ(com.total, 100);
    EXPECT_DOUBLE_EQ(com.total_ipi, 10);
    EXPECT_DOUBLE_EQ(com.insumos_total, 20);
    EXPECT_DOUBLE_EQ(com.valor_venda_total, 110);
    com_ipi = false;
    const auto sem = doc.totais(-1);
    EXPECT_DOUBLE_EQ(sem.total, 110);
    EXPECT_DOUBLE_EQ(sem.total_ipi, 11);
    EXPECT_DOUBLE_EQ(sem.valor_venda_total, 110);
    // Without a hook the connection's stored option decides.
    documento::define_opcoes_preco({}, {});
    EXPECT_EQ(documento::com_ipi(documento::Lado::Venda), DmConexao->opcoes_preco.atuais().venda);
}

// The proposal is the company's highest number below 7000 plus one, from committed rows;
// the check finds another invoice's number in the same company only.
TEST_F(NotasDados, NumberingIsPerCompany)
{
    auto& doc = DmNotas->documento;
    const int emp = empresa("EMP NUM 1");
    const int outra = empresa("EMP NUM 2");
    EXPECT_EQ(doc.proximo_numero(emp), std::nullopt);
    nota(emp, 12);
    const int treze = nota(emp, 13);
    nota(emp, 7500);
    EXPECT_EQ(doc.proximo_numero(emp), 14);
    EXPECT_EQ(doc.proximo_numero(outra), std::nullopt);
    nota(outra, 3);
    EXPECT_EQ(doc.proximo_numero(outra), 4);
    EXPECT_EQ(doc.proximo_numero(emp), 14);

    struct Caso
    {
        int cod, numero, empresa;
        bool usado;
    };
    const QList<Caso> casos = {
        {-1, 13, emp, true},     // a new invoice with a taken number
        {treze, 13, emp, false}, // an invoice keeps its own number when altered
        {-1, 13, outra, false},  // the same number in another company
        {-1, 7500, emp, true},   {-1, 14, emp, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(doc.numero_usado(c.cod, c.numero, c.empresa), c.usado) << c.numero << " " << c.cod;

    // Another user's invoice not yet saved is not proposed from.
    NotasTest::OutroUsuario outro;
    outro.doc->def().insere->clearParams();
    cabecalho(emp, 50)(*outro.doc->def().insere);
    outro.doc->def().insere->execute();
    EXPECT_EQ(doc.proximo_numero(emp), 14);
    outro.notas.rollback();
}

// A number voided at the authority in the company's series is never proposed nor taken;
// another series' voided numbers leave it alone.
TEST_F(NotasDados, VoidedNumbersAreSkippedAndRefused)
{
    auto& doc = DmNotas->documento;
    const int emp = empresa("EMP INUT");
    exec(QStringLiteral("update empresas set nfe_serie = 1 where cod_empresa = %1").arg(emp));
    nota(emp, 9);
    for (const char* faixa : {"1, 10, 12", "1, 13, 13", "2, 14, 20", "1, 30, 31"})
        exec(QStringLiteral("insert into nfe_inutilizadas (cod_empresa, serie, num_inicial, num_final) values (%1, %2)")
                 .arg(emp)
                 .arg(QLatin1String(faixa)));
    // Past 10..12 and 13..13 together; 14 is voided in series 2 only.
    EXPECT_EQ(doc.proximo_numero(emp), 14);
    const QString recusa = "O número desta nota foi inutilizado na SEFAZ e não pode ser usado.";
    for (const int numero : {11, 13, 30}) {
        doc.abandona();
        auto e = falha([&] { nota(emp, numero); });
        EXPECT_TRUE(e.text().contains(recusa)) << numero << ": " << e.text().toStdString();
    }
    doc.abandona();
    const int catorze = nota(emp, 14);
    auto e = falha([&] { doc.grava_alteracao(catorze, cabecalho(emp, 12)); });
    EXPECT_TRUE(e.text().contains(recusa)) << e.text().toStdString();
    doc.abandona();
    EXPECT_EQ(doc.proximo_numero(emp), 15);
    nota(emp, 29);
    EXPECT_EQ(doc.proximo_numero(emp), 32);
}

// An invoice opened for alteration whose NF-e went to the authority meanwhile, or is being
// sent by another user at the moment of the write, is not written.
TEST_F(NotasDados, AlterationRefusedOnceTheNfeWentOutMeanwhile)
{
    auto& doc = DmNotas->documento;
    const int emp = empresa("EMP NFE SAIU");
    const int cod = nota(emp, 1);
    EXPECT_EQ(doc.recusa(cod), QString());

    NotasTest::OutroUsuario outro;
    fb::Query trava(outro.notas, "trava", "select * from notas_nfe where cod_nota = :c with lock");
    exec(QStringLiteral("insert into notas_nfe (cod_nota, situacao) values (%1, 1)").arg(cod));
    trava.setInt("c", cod);
    trava.open();
    auto e = falha([&] { doc.grava_alteracao(cod, cabecalho(emp, 2)); });
    EXPECT_EQ(e.text(), "A NF-e desta nota está sendo transmitida por outro usuário: a nota não pode ser alterada nem "
                        "excluída agora.");
    doc.abandona();
    trava.close();
    outro.notas.rollback();

    exec(QStringLiteral("update notas_nfe set situacao = 3 where cod_nota = %1").arg(cod));
    e = falha([&] { doc.grava_alteracao(cod, cabecalho(emp, 2)); });
    EXPECT_EQ(e.text(), "A NF-e desta nota está autorizada: a nota não pode mais ser alterada, excluída nem ter seus "
                        "produtos trocados.");
    doc.abandona();
    EXPECT_EQ(rows(QStringLiteral("select num_nota from notas where cod_nota = %1").arg(cod)), QStringList{"1"});
    // Refused at the authority: editable again.
    exec(QStringLiteral("update notas_nfe set situacao = 4 where cod_nota = %1").arg(cod));
    doc.grava_alteracao(cod, cabecalho(emp, 2));
    EXPECT_EQ(rows(QStringLiteral("select num_nota from notas where cod_nota = %1").arg(cod)), QStringList{"2"});
}

// The number is unique per company in the database: a taken number is refused at the
// insert even when the check before saving could not see it (another user saving the
// same number at the same moment), and the refused save keeps the items pending.
TEST_F(NotasDados, DuplicateNumberIsRefusedAndTheItemsStayPending)
{
    auto& doc = DmNotas->documento;
    const int emp = empresa("EMP DUP 1");
    const int outra = empresa("EMP DUP 2");
    const int p = produto("DUP", 20);
    nota(emp, 20);

    doc.insere_item(-1, item(p, 5));
    auto e = falha([&] { doc.grava_novo(cabecalho(emp, 20)); });
    EXPECT_TRUE(e.isDuplicateKey()) << e.text().toStdString();
    EXPECT_EQ(itens_na_nota(-1), QStringList{linha(p, 5)});
    EXPECT_DOUBLE_EQ(estoque_na_nota(p), 15);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from notas where cod_empresa=%1").arg(emp)), QStringList{"1"});

    // At the same moment: the other user's header is not committed yet.
    NotasTest::OutroUsuario outro;
    fb::Query& ins = *outro.doc->def().insere;
    cabecalho(emp, 21)(ins);
    ins.execute();
    QElapsedTimer relogio;
    relogio.start();
    e = falha([&] { doc.grava_novo(cabecalho(emp, 21)); });
    EXPECT_TRUE(e.isDuplicateKey()) << e.text().toStdString();
    EXPECT_LT(relogio.elapsed(), 2000) << "refused at once, not after waiting for the other user";
    EXPECT_EQ(itens_na_nota(-1), QStringList{linha(p, 5)});
    outro.notas.rollback();

    // The same number is free in another company and among purchase invoices.
    exec(QStringLiteral("insert into notas_compras (cod_empresa, num_nota) values (%1, 21)").arg(emp));
    EXPECT_NO_THROW(outro.doc->grava_novo(cabecalho(outra, 21)));
    const int cod = doc.grava_novo(cabecalho(emp, 21));
    EXPECT_EQ(itens(cod), QStringList{linha(p, 5)});
    EXPECT_DOUBLE_EQ(estoque(p), 15);
}

// A product an open invoice has moved is held until that invoice is confirmed or
// abandoned: another user (or the product form) writing it is refused at once with the
// server's text, and the refused item leaves nothing behind.
TEST_F(NotasDados, StockHeldByAnOpenInvoiceRefusesOtherWritersAtOnce)
{
    auto& doc = DmNotas->documento;
    const int emp = empresa("EMP LOCK");
    const int p = produto("LOCK", 20);
    doc.insere_item(-1, item(p, 5));

    NotasTest::OutroUsuario outro;
    QElapsedTimer relogio;
    relogio.start();
    auto e = falha([&] { outro.doc->insere_item(-1, item(p, 3)); });
    EXPECT_LT(relogio.elapsed(), 2000);
    EXPECT_TRUE(e.isLockConflict()) << e.text().toStdString();
    EXPECT_TRUE(e.text().contains("concurrent update") || e.text().contains("lock conflict")) << e.text().toStdString();
    EXPECT_TRUE(itens_na_nota(-1, outro.notas).isEmpty()) << "the refused item is not kept without its stock";

    // The product form of the same program writes in the update transaction: held too.
    fb::Query form(DmConexao->Trans_Update, "form", "update produtos set nome='LOCK 2' where cod_produto=:c");
    form.setInt("c", p);
    e = falha([&] { form.execute(); });
    EXPECT_TRUE(e.isLockConflict()) << e.text().toStdString();
    DmConexao->Trans_Update.rollback();

    const int cod = doc.grava_novo(cabecalho(emp, 1));
    outro.doc->insere_item(-1, item(p, 3));
    const int cod2 = outro.doc->grava_novo(cabecalho(emp, 2));
    EXPECT_EQ(itens(cod), QStringList{linha(p, 5)});
    EXPECT_EQ(itens(cod2), QStringList{linha(p, 3)});
    EXPECT_DOUBLE_EQ(estoque(p), 12);
}

// Two users entering new invoices at once both use the working key; neither ever meets
// the other's items: each save and each abandonment touches its own only.
TEST_F(NotasDados, WorkingKeyItemsOfTwoUsersNeverMix)
{
    auto& doc = DmNotas->documento;
    const int emp = empresa("EMP ISOLA");
    const int pa = produto("ISOLA A", 20);
    const int pb = produto("ISOLA B", 20);
    NotasTest::OutroUsuario outro;

    doc.insere_item(-1, item(pa, 2));
    outro.doc->insere_item(-1, item(pb, 7));
    outro.doc->abandona();
    EXPECT_EQ(itens_na_nota(-1), QStringList{linha(pa, 2)});

    outro.doc->insere_item(-1, item(pb, 3));
    EXPECT_EQ(itens_na_nota(-1, outro.notas), QStringList{linha(pb, 3)});
    const int deles = outro.doc->grava_novo(cabecalho(emp, 1));
    EXPECT_EQ(itens(deles), QStringList{linha(pb, 3)});
    EXPECT_EQ(itens_na_nota(-1), QStringList{linha(pa, 2)});

    const int meu = doc.grava_novo(cabecalho(emp, 2));
    EXPECT_EQ(itens(meu), QStringList{linha(pa, 2)});
    EXPECT_EQ(itens(deles), QStringList{linha(pb, 3)});
    EXPECT_DOUBLE_EQ(estoque(pa), 18);
    EXPECT_DOUBLE_EQ(estoque(pb), 17);
}

// Deleting returns each item's stock, unlinks the orders made into the invoice and
// removes items and header in one commit; under a lock conflict nothing changes, so a
// second try returns the stock once.
TEST_F(NotasDados, DeletionIsOneTransaction)
{
    auto& doc = DmNotas->documento;
    const int emp = empresa("EMP EXCLUI");
    const int p = produto("EXCLUI", 20);
    const int q = produto("EXCLUI Q", 20);
    const int cod = nota(emp, 1, {item(p, 3), item(p, 2), item(q, 1)});
    const int outra = nota(emp, 2, {item(q, 4)});
    exec(QStringLiteral("insert into pedidos (num_pedido, cod_empresa, cod_cliente, cod_nota) values (1, %1, %2, %3)")
             .arg(emp)
             .arg(s_cliente)
             .arg(cod));
    ASSERT_DOUBLE_EQ(estoque(p), 15);
    ASSERT_DOUBLE_EQ(estoque(q), 15);

    NotasTest::OutroUsuario outro;
    fb::Query segura(outro.update, "segura", "update produtos set quantidade = quantidade where cod_produto=:c");
    segura.setInt("c", q);
    segura.execute();
    auto e = falha([&] { doc.exclui(cod); });
    EXPECT_TRUE(e.isLockConflict()) << e.text().toStdString();
    EXPECT_DOUBLE_EQ(estoque(p), 15) << "the stock of p, returned before the conflict, is not kept";
    EXPECT_EQ(itens(cod).size(), 3);
    EXPECT_EQ(rows(QStringLiteral("select cod_nota from pedidos where cod_empresa=%1").arg(emp)),
              QStringList{QString::number(cod)});
    outro.update.rollback();

    doc.exclui(cod);
    EXPECT_DOUBLE_EQ(estoque(p), 20);
    EXPECT_DOUBLE_EQ(estoque(q), 16);
    EXPECT_TRUE(itens(cod).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select cod_nota from notas where cod_nota=%1").arg(cod)).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select cod_nota from pedidos where cod_empresa=%1").arg(emp)), QStringList{"-1"});
    EXPECT_EQ(itens(outra), QStringList{linha(q, 4)});

    e = falha([&] { doc.exclui(cod); });
    EXPECT_EQ(e.text(), QString::fromUtf8("O registro não existe mais."));
    EXPECT_DOUBLE_EQ(estoque(p), 20);
    EXPECT_FALSE(doc.le(cod));
}

// Confirming the alteration of an invoice another user deleted meanwhile is an error,
// not a silent no-op, and commits nothing of the window's pending work.
TEST_F(NotasDados, AlterationOfAnInvoiceDeletedMeanwhileCommitsNothing)
{
    auto& doc = DmNotas->documento;
    const int emp = empresa("EMP SUMIU");
    const int p = produto("SUMIU", 20);
    const int q = produto("SUMIU Q", 20);
    const int cod = nota(emp, 1, {item(p, 2)});
    doc.insere_item(cod, item(q, 5));

    NotasTest::OutroUsuario outro;
    outro.doc->exclui(cod);
    auto e = falha([&] { doc.grava_alteracao(cod, cabecalho(emp, 1)); });
    EXPECT_EQ(e.text(), QString::fromUtf8("O registro não existe mais."));
    doc.abandona();
    EXPECT_DOUBLE_EQ(estoque(p), 20);
    EXPECT_DOUBLE_EQ(estoque(q), 20);
    EXPECT_TRUE(itens(cod).isEmpty());
}

// Killing the program while an invoice is open (header written, items with their stock)
// leaves nothing: the server, or the embedded engine at the next opening, rolls the
// dead program's transaction back, and the product rows are free again.
TEST_F(NotasDados, ProgramKilledWithAnOpenInvoiceLeavesNothingBehind)
{
    const int emp = empresa("EMP MORTO");
    const int p = produto("MORTO", 20);
    const bool embutido = !testsupport::usingServer();
    if (embutido)
        DmConexao->Db.close(); // the embedded engine lets one program at a time have the file

    QProcess filho;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("MVX_TEST_FILHO", s_fx->database());
    env.insert("MVX_TEST_FILHO_EMPRESA", QString::number(emp));
    env.insert("MVX_TEST_FILHO_PRODUTO", QString::number(p));
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=NotasFilho.*"});
    QByteArray saida;
    const bool pronto = QTest::qWaitFor(
        [&] {
            filho.waitForReadyRead(100);
            saida += filho.readAllStandardOutput();
            return saida.contains("PRONTO") || filho.state() == QProcess::NotRunning;
        },
        60000);
    ASSERT_TRUE(pronto && saida.contains("PRONTO")) << saida.toStdString();
    filho.kill(); // SIGKILL: nothing of the program runs on its way out
    ASSERT_TRUE(filho.waitForFinished(10000));
    if (embutido)
        DmConexao->Db.open();

    EXPECT_TRUE(rows(QStringLiteral("select cod_nota from notas where cod_empresa=%1").arg(emp)).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select cod_item from itens where cod_produto=%1").arg(p)).isEmpty());
    EXPECT_DOUBLE_EQ(estoque(p), 20);
    // The server notices the dead link on its own time; the row is free once it has.
    fb::Query escreve(DmConexao->Trans_Update, "escreve", "update produtos set nome='MORTO 2' where cod_produto=:c");
    escreve.setInt("c", p);
    const bool livre = QTest::qWaitFor(
        [&] {
            try {
                escreve.executeOne();
                return true;
            } catch (const fb::Error&) {
                DmConexao->Trans_Update.rollback();
                return false;
            }
        },
        20000);
    EXPECT_TRUE(livre);
    DmConexao->Trans_Update.commit();
}

// The child of the test above: opens an invoice as the program does and waits to be
// killed. Skipped when run on its own.
TEST(NotasFilho, OpensAnInvoiceAndWaitsToBeKilled)
{
    const QString banco = qEnvironmentVariable("MVX_TEST_FILHO");
    if (banco.isEmpty())
        GTEST_SKIP() << "the child process of ProgramKilledWithAnOpenInvoiceLeavesNothingBehind";
    app::createDataModules([banco] { return banco; });
    const int emp = qEnvironmentVariableIntValue("MVX_TEST_FILHO_EMPRESA");
    const int p = qEnvironmentVariableIntValue("MVX_TEST_FILHO_PRODUTO");
    auto& doc = DmNotas->documento;
    doc.insere_item(-1, NotasTest::item(p, 5));
    doc.insere_item(-1, NotasTest::item(p, 3));
    // The header as far as the first save writes it, before its commit.
    fb::Query& ins = *doc.def().insere;
    NotasTest::cabecalho(emp, 1)(ins);
    ins.execute();
    std::printf("PRONTO\n");
    std::fflush(stdout);
    QThread::sleep(120);
    FAIL() << "not killed";
}
