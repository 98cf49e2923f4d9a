// The sales order list as the main window shows it: captions and buttons, the search
// fields with "Com/Sem Nota Gerada", the three orders, and deletion.
#include "ListaDocumento.h"

#include "platform/grid/LookupBox.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Msg.h"
#include "sales/pedidos/Dm_Pedidos.h"
#include "sales/notas/F_Cad_Notas.h"
#include "sales/pedidos/Fr_Pedidos.h"
#include "support/Keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using testsupport::activate;
using testsupport::focusName;
using testsupport::press;
using testsupport::WhenModal;

// Fixture for the order list frame. Each test starts from empty order, order item, invoice item
// and invoice tables, so grids, counts and LbTotal see only the rows the test itself inserts.
class FrPedidosTest : public ListaDocumento
{
protected:
    void SetUp() override
    {
        // Emptied in this list's order: each item table goes before the header table whose key its
        // rows carry.
        for (const char* t : {"itens_pedidos", "pedidos", "itens", "notas"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }

    // The frame as "Pedidos de Saída" shows it, its search as at start.
    TFrPedidos* frame()
    {
        // mostra gives null when the frame cannot be shown. frame() passes that on, and every test
        // stops on its ASSERT_TRUE.
        auto* fr = mostra<TFrPedidos>("Pedidos de Saída");
        if (!fr)
            return nullptr;
        // The search is cleared before the reload and the number order is clicked last, so each
        // test begins with the start state: only "Sem Nota Gerada" checked, no customer, number or
        // dates, listed by number.
        limpa(fr);
        FPrincipal->carrega_querys();
        fr->RbNum_Pedido->click();
        return fr;
    }
    static void limpa(TFrPedidos* fr)
    {
        // The blocker keeps setKey(-1) from refreshing the list on its own, since choosing or
        // emptying a customer refreshes at once, as the search test shows.
        const QSignalBlocker b(fr->Edcliente);
        fr->Edcliente->setKey(-1);
        fr->EdNum_Pedido->clear();
        fr->edde->clear();
        fr->edate->clear();
        fr->CkCom->setChecked(false);
        fr->CkSem->setChecked(true);
    }

    // An order of its own: company, number, customer, issue date and invoice mark.
    static int cabecalho(int emp, int numero, int cliente, const QDate& emissao, int cod_nota = -1)
    {
        // Writes the header row directly with the returning clause giving its key. Nature and
        // carrier are -1, with no installments and 2 decimals. A cod_nota of -1 is the order
        // without an invoice, and any other value puts it under "Com Nota Gerada".
        return insere(QStringLiteral("insert into pedidos (cod_empresa, num_pedido, cod_cliente, data_emissao, "
                                     "cod_natureza, cod_transportadora, faturas, casas_decimais, cod_nota) "
                                     "values (%1, %2, %3, '%4', -1, -1, 0, 2, %5) returning cod_pedido")
                          .arg(emp)
                          .arg(numero)
                          .arg(cliente)
                          .arg(emissao.toString("yyyy-MM-dd"))
                          .arg(cod_nota));
    }
};

TEST_F(FrPedidosTest, CaptionsHintsColumnsAndTabOrder)
{
    TFrPedidos* fr = frame();
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->objectName(), "FrPedidos");
    EXPECT_EQ(FPrincipal->titulo(), "Pedidos de Saída");
    EXPECT_EQ(fr->GrLista->title(), " Lista de Pedidos ");
    EXPECT_EQ(fr->GrPesquisa->title(), " Pesquisa Seletiva ");
    EXPECT_EQ(fr->GrOpcoes->title(), " Opções ");
    struct Botao
    {
        QPushButton* b;
        const char* nome;
        QString texto, dica;
        bool ativo;
    };
    const QList<Botao> botoes = {
        {fr->Btinserir, "Btinserir", "&Inserir", "Inserir Pedido", true},
        {fr->BtAlterar, "BtAlterar", "&Alterar", "Alterar Pedido", true},
        {fr->BtExcluir, "BtExcluir", "&Excluir", "Excluir Pedido", true},
        {fr->BtImprimir, "BtImprimir", "Im&primir", "Imprimir Pedido", true},
        {fr->BtGerar, "BtGerar", "&Gerar Nota", "Gerar Nota a partir do Pedido Selecionado", true},
        {fr->BtMargem, "BtMargem", "Margem Bruta", "Imprimir Relatório de Margem Bruta", true},
    };
    for (const Botao& b : botoes) {
        SCOPED_TRACE(b.nome);
        EXPECT_EQ(b.b->objectName(), b.nome);
        EXPECT_EQ(b.b->text(), b.texto);
        EXPECT_EQ(b.b->toolTip(), b.dica);
        EXPECT_EQ(b.b->isEnabled(), b.ativo);
    }
    EXPECT_EQ(fr->CkCom->text(), "Com Nota Gerada");
    EXPECT_EQ(fr->CkSem->text(), "Sem Nota Gerada");
    EXPECT_EQ(fr->RbNum_Pedido->text(), "Nº Pedido");
    EXPECT_EQ(fr->RbCliente->text(), "Cliente");
    EXPECT_EQ(fr->RbEmissao->text(), "Emissão");
    // Titles are compared exactly, trailing space of "Nº Pedido " included.
    QStringList titulos;
    for (int c = 0; c < fr->Grid->model()->columnCount(); ++c)
        titulos << fr->Grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Nº Pedido ", "Cliente", "Emissão"}));

    // grade joins each row's columns with '|'. The issue date comes back as dd/MM/yyyy, and
    // s_cliente's name is "CLIENTE NOTA".
    cabecalho(empresa("EMP COLUNAS"), 7, s_cliente, QDate(2024, 3, 9));
    fr->atualiza_lista();
    EXPECT_EQ(grade(fr), QStringList{"7|CLIENTE NOTA|09/03/2024"});

    // Tab goes through the search in its order, the two check boxes last.
    fr->EdNum_Pedido->setFocus(Qt::TabFocusReason);
    // Five Tab presses after the start field give the six names expected below.
    QStringList ordem{focusName()};
    for (int i = 0; i < 5; ++i) {
        press(nullptr, Qt::Key_Tab);
        ordem << focusName();
    }
    EXPECT_EQ(ordem, (QStringList{"EdNum_Pedido", "edde", "edate", "Edcliente", "CkCom", "CkSem"}));
}

// Each search field alone and with the others, and the invoice mark: at start only the
// orders without an invoice; both boxes or neither list every order.
TEST_F(FrPedidosTest, SearchFieldsAndTheInvoiceMark)
{
    const int e1 = empresa("EMP UM");
    const int e2 = empresa("EMP DOIS");
    const int zulu = cliente("ZULU");
    const int alfa = cliente("ALFA");
    // Four orders over two companies and two customers. The two with cod_nota 900 and 901 count as
    // invoiced, so at start only 01/05 and 03/05 are listed.
    cabecalho(e1, 15, zulu, QDate(2024, 5, 1));
    cabecalho(e2, 15, alfa, QDate(2024, 5, 2), 900); // passed into an invoice
    cabecalho(e1, 16, alfa, QDate(2024, 5, 3));
    cabecalho(e2, 3, zulu, QDate(2024, 6, 10), 901);
    const QString a = "01/05/2024", b = "02/05/2024", c = "03/05/2024", d = "10/06/2024";

    TFrPedidos* fr = frame();
    ASSERT_TRUE(fr);
    // Listing by issue date makes column 2 give the dates in a fixed order for every case.
    fr->RbEmissao->click();
    EXPECT_EQ(grade(fr, 2), (QStringList{a, c})) << "at start: without an invoice";
    struct Caso
    {
        const char* nome;
        bool com, sem;
        int cliente;
        QString numero, de, ate; // as typed; dates without their mask's literals
        QStringList datas;
    };
    // Worked cases. "from 02052024" drops only 01/05, "up to 03052024" keeps 03/05 itself, and
    // reversed bounds give nothing. For ZULU from 01/05 to 10/06 with neither mark, both of ZULU's
    // orders are listed.
    const QList<Caso> casos = {
        {"with an invoice only", true, false, -1, "", "", "", {b, d}},
        {"both marks", true, true, -1, "", "", "", {a, b, c, d}},
        {"neither mark", false, false, -1, "", "", "", {a, b, c, d}},
        {"number in every company", true, true, -1, "15", "", "", {a, b}},
        {"number, without an invoice", false, true, -1, "15", "", "", {a}},
        {"a number that is no integer", true, true, -1, "1.5", "", "", {}},
        {"from", true, true, -1, "", "02052024", "", {b, c, d}},
        {"up to, the day included", true, true, -1, "", "", "03052024", {a, b, c}},
        {"reversed dates", true, true, -1, "", "03052024", "02052024", {}},
        {"customer with an invoice", true, false, alfa, "", "", "", {b}},
        {"period and customer", false, false, zulu, "", "01052024", "10062024", {a, d}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case starts from the cleared search. The customer is set under a blocker so that no
        // refresh runs with half-set filters, and the Return in the number field runs the one
        // search the case checks.
        limpa(fr);
        {
            const QSignalBlocker bl(fr->Edcliente);
            fr->Edcliente->setKey(k.cliente);
        }
        fr->CkCom->setChecked(k.com);
        fr->CkSem->setChecked(k.sem);
        fr->EdNum_Pedido->setText(k.numero);
        fr->edde->setMaskedText(k.de);
        fr->edate->setMaskedText(k.ate);
        press(fr->EdNum_Pedido, Qt::Key_Return);
        EXPECT_EQ(grade(fr, 2), k.datas);
        // LbTotal must match the listed row count in every case.
        EXPECT_EQ(fr->LbTotal->text(), QString::number(k.datas.size()));
    }

    // A click on a mark refreshes at once, as do a customer chosen and one emptied.
    limpa(fr);
    // Brings the grid to the start state first, so the click on CkCom alone is what adds the
    // invoiced orders.
    press(fr->EdNum_Pedido, Qt::Key_Return);
    fr->CkCom->click();
    EXPECT_EQ(grade(fr, 2), (QStringList{a, b, c, d}));
    fr->Edcliente->setKey(zulu);
    EXPECT_EQ(grade(fr, 2), (QStringList{a, d}));
    // Delete in the customer box empties its key to -1 and refreshes to every order.
    press(fr->Edcliente, Qt::Key_Delete);
    EXPECT_EQ(fr->Edcliente->key(), -1);
    EXPECT_EQ(grade(fr, 2), (QStringList{a, b, c, d}));
    fr->CkSem->setFocus(Qt::TabFocusReason);
    // setChecked changes the box without a click, so the list is refreshed only by the Enter that
    // follows. With CkCom still checked and CkSem off, only the invoiced b and d remain.
    fr->CkSem->setChecked(false);
    press(fr->CkSem, Qt::Key_Return);
    EXPECT_EQ(grade(fr, 2), (QStringList{b, d})) << "Enter in a mark refreshes";
}

// Number order runs across companies (4, 9, 20, 31). Customer order puts ALFA before ZULU, each by
// number. In issue-date order the two orders of 03/05/2024 come out 4 then 20.
TEST_F(FrPedidosTest, TheThreeOrders)
{
    const int e1 = empresa("EMP ORDEM 1");
    const int e2 = empresa("EMP ORDEM 2");
    const int zulu = cliente("ZULU ORDEM");
    const int alfa = cliente("ALFA ORDEM");
    cabecalho(e1, 20, zulu, QDate(2024, 5, 3));
    cabecalho(e2, 4, alfa, QDate(2024, 5, 3));
    cabecalho(e1, 9, zulu, QDate(2024, 1, 7));
    cabecalho(e2, 31, alfa, QDate(2023, 12, 30));
    TFrPedidos* fr = frame();
    ASSERT_TRUE(fr);
    struct Caso
    {
        QRadioButton* escolha;
        QStringList linhas;
    };
    const QList<Caso> casos = {
        {fr->RbNum_Pedido, {"4|ALFA ORDEM", "9|ZULU ORDEM", "20|ZULU ORDEM", "31|ALFA ORDEM"}},
        {fr->RbCliente, {"4|ALFA ORDEM", "31|ALFA ORDEM", "9|ZULU ORDEM", "20|ZULU ORDEM"}},
        {fr->RbEmissao, {"31|ALFA ORDEM", "9|ZULU ORDEM", "4|ALFA ORDEM", "20|ZULU ORDEM"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.escolha->objectName().toStdString());
        k.escolha->click();
        QStringList linhas = grade(fr);
        // Only number and customer are kept from each row, so the issue date column plays no part
        // in the comparison.
        for (QString& l : linhas)
            l = l.section('|', 0, 1);
        EXPECT_EQ(linhas, k.linhas);
    }
    // A customer with orders but no invoice may be deleted: the order stays listed, with
    // a blank customer, and counted.
    const int sumido = cliente("SUMIDO ORDEM");
    // All five orders keep cod_nota -1, so the start search lists them all. Number 2 comes first,
    // with an empty customer once its row is gone.
    cabecalho(e1, 2, sumido, QDate(2024, 2, 2));
    exec(QStringLiteral("delete from clientes where cod_cliente=%1").arg(sumido));
    fr->RbNum_Pedido->click();
    EXPECT_EQ(grade(fr).value(0).section('|', 0, 1), "2|");
    EXPECT_EQ(fr->LbTotal->text(), "5");
}

// Deleting asks; No keeps the order, Yes deletes it with its items (an order passed into
// an invoice too, the invoice untouched) and the list goes to its first row.
TEST_F(FrPedidosTest, DeletionTakesTheItemsAndLeavesTheInvoice)
{
    const QString pergunta = "Você realmente deseja excluir este pedido?";
    const int emp = empresa("EMP EXCLUI PEDIDO");
    const int p = produto("EXCLUI PEDIDO", 20);
    const int nota = NotasTest::nota(emp, 1);
    for (double q : {3.0, 2.0})
        DmPedidos->documento.insere_item(documento::kChaveTrabalho, item(p, q));
    const int cod = DmPedidos->documento.grava_novo([&](fb::Query& q) {
        q.setInt("COD_EMPRESA", emp);
        q.setInt("NUM_PEDIDO", 1);
        q.setInt("COD_CLIENTE", s_cliente);
        q.setDate("DATA_EMISSAO", QDate(2024, 5, 2));
    });
    exec(QStringLiteral("update pedidos set cod_nota=%1 where cod_pedido=%2").arg(nota).arg(cod));
    const int fica = cabecalho(emp, 2, s_cliente, QDate(2024, 5, 3), nota);
    TFrPedidos* fr = frame();
    ASSERT_TRUE(fr);
    // With both marks checked both orders are listed, and order number 1 is the current row.
    fr->CkCom->click();
    ASSERT_EQ(fr->chave_atual(), cod);
    ui::MsgHook hook;

    // The hook answers the question with No, and the Delete key in the grid asks the same question
    // as the button.
    hook.answers = {false};
    fr->Grid->setFocus();
    press(fr->Grid, Qt::Key_Delete);
    EXPECT_EQ(testsupport::messages(hook), QStringList{pergunta});
    EXPECT_EQ(fr->LbTotal->text(), "2");

    hook.shown.clear();
    hook.answers = {true};
    fr->BtExcluir->click();
    EXPECT_EQ(testsupport::messages(hook), QStringList{pergunta});
    // Yes removes both items and the header of the current order only. The invoice and the stock
    // stay, and the list moves to its first row, the kept order.
    EXPECT_EQ(rows("select count(*) from itens_pedidos").value(0), "0");
    EXPECT_EQ(rows("select cod_pedido from pedidos"), QStringList{QString::number(fica)});
    EXPECT_EQ(rows("select cod_nota from notas"), QStringList{QString::number(nota)});
    EXPECT_EQ(estoque(p), 20);
    EXPECT_EQ(fr->LbTotal->text(), "1");
    EXPECT_EQ(fr->chave_atual(), fica);
}

// "&Gerar Nota" on the selected order: the invoice window opens with its items; closed
// unconfirmed, nothing changes; confirmed, the order is marked and leaves "Sem Nota
// Gerada". An order already marked asks first, and No opens nothing.
TEST_F(FrPedidosTest, GerarNotaFromTheSelectedOrder)
{
    const QString pergunta = "Este pedido já possui uma nota, tem certeza que deseja gerar outra?";
    const int emp = empresa("EMP GERA NOTA");
    const int p = produto("GERA NOTA", 20);
    DmPedidos->documento.insere_item(documento::kChaveTrabalho, item(p, 4));
    // One item of quantity 4, with FATURAS set to 0 on the header.
    const int cod = DmPedidos->documento.grava_novo([&](fb::Query& q) {
        q.setInt("COD_EMPRESA", emp);
        q.setInt("NUM_PEDIDO", 1);
        q.setInt("COD_CLIENTE", s_cliente);
        q.setDate("DATA_EMISSAO", QDate(2024, 5, 2));
        q.setInt("FATURAS", 0);
    });
    TFrPedidos* fr = frame();
    ASSERT_TRUE(fr);
    ASSERT_EQ(fr->chave_atual(), cod);
    EXPECT_TRUE(fr->BtGerar->isEnabled());
    ui::MsgHook hook;

    // The callback runs on the modal invoice window and reads its item count from LbTotal,
    // confirming when asked. A window still open afterwards, unconfirmed or refused, is rejected,
    // so the BtGerar click returns. Without a window the count stays -1.
    auto gera = [&](bool confirma) {
        int itens = -1;
        WhenModal modal([&](QWidget* w) {
            ASSERT_TRUE(activate(w));
            auto* nota = qobject_cast<TFCad_Notas*>(w);
            ASSERT_TRUE(nota);
            itens = nota->LbTotal->text().toInt();
            if (confirma)
                nota->BtConfirmar->click();
            if (nota->isVisible())
                nota->reject();
        });
        fr->BtGerar->click();
        return itens;
    };
    // Closed unconfirmed, no invoice row exists, the stock is untouched and the order still heads
    // "Sem Nota Gerada".
    EXPECT_EQ(gera(false), 1);
    EXPECT_TRUE(testsupport::messages(hook).isEmpty());
    EXPECT_EQ(rows("select count(*) from notas").value(0), "0");
    EXPECT_EQ(estoque(p), 20);
    EXPECT_EQ(fr->chave_atual(), cod) << "still unmarked, still listed";

    // Confirmed, the invoice moves stock 20 − 4 = 16 and the order carries the new cod_nota. With
    // only "Sem Nota Gerada" checked the list is empty.
    EXPECT_EQ(gera(true), 1);
    const QString nota = rows("select cod_nota from notas").value(0);
    EXPECT_EQ(rows("select cod_nota from pedidos"), QStringList{nota});
    EXPECT_EQ(estoque(p), 16);
    EXPECT_EQ(fr->LbTotal->text(), "0") << "marked: gone from \"Sem Nota Gerada\"";

    // Checking "Com Nota Gerada" brings the marked order back as the current row.
    fr->CkCom->click();
    ASSERT_EQ(fr->chave_atual(), cod);
    hook.shown.clear();
    hook.answers = {false};
    bool abriu = false;
    // The timer fires inside the 1100 ms wait and rejects any modal dialog it finds. abriu records
    // whether the No answer still opened the invoice window.
    QTimer::singleShot(1000, [&] {
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            abriu = true;
            w->reject();
        }
    });
    fr->BtGerar->click();
    QTest::qWait(1100);
    EXPECT_FALSE(abriu) << "No opens nothing";
    EXPECT_EQ(testsupport::messages(hook), QStringList{pergunta});
    EXPECT_EQ(rows("select count(*) from notas").value(0), "1");
}
