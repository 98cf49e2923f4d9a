// The order list against the orders taken one at a time through their own totals: the
// two check boxes, the dates, the customer, orders of every nature and company, a deleted
// customer; no match told without output; refused parameters; the window's defaults.
#include "DadosPedidos.h"
#include "Relatorios.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Msg.h"
#include "reports/list_pedidos/F_Imp_Pedidos.h"

#include <QApplication>
#include <QCheckBox>

using namespace dados_teste;

namespace {

// With the defaults there are no date limits, no customer (-1) and only the "sem" box set, the
// same as the window's defaults. An invalid date leaves that side of the span open.
struct Filtro
{
    QDate de{}, ate{};
    int cliente = -1;
    bool com = false, sem = true;
};

// The plain way: every order, kept or not by each condition, its value from its totals.
QList<QVariantList> referencia(const Filtro& f, bool com_ipi, double& total)
{
    // Each row comes back as its columns joined by '|'. The order with code -1 is left out. A
    // deleted customer gives a blank name through the left join, and missing freight, insurance or
    // other expenses count as 0.
    const QStringList pedidos = testsupport::AppFixture::rows(
        "select p.cod_pedido, p.num_pedido, p.data_emissao, coalesce(c.nome, '') as cliente,"
        " coalesce(p.cod_cliente, -1) as cod_cliente, p.cod_nota,"
        " coalesce(p.valor_frete, 0) + coalesce(p.valor_seguro, 0) + coalesce(p.outras_despesas, 0) as despesas"
        " from pedidos p left join clientes c on c.cod_cliente = p.cod_cliente"
        " where p.cod_pedido <> -1 order by p.num_pedido");
    QList<QVariantList> r;
    total = 0;
    for (const QString& linha : pedidos) {
        const QStringList c = linha.split('|');
        const QDate emissao = QDate::fromString(c[2], Qt::ISODate);
        // An order counts as invoiced when its cod_nota is anything other than -1.
        const bool tem_nota = c[5].toInt() != -1;
        if ((f.de.isValid() && emissao < f.de) || (f.ate.isValid() && emissao > f.ate))
            continue;
        // A negative customer code keeps orders of any customer.
        if (f.cliente >= 0 && c[4].toInt() != f.cliente)
            continue;
        // When both boxes are equal, whether both set or neither, every order passes. Otherwise
        // only orders whose invoice state matches com pass: com true with sem false keeps only the
        // invoiced ones.
        if (f.com != f.sem && tem_nota != f.com)
            continue;
        const SomasPedido s = somas_pedido(c[0].toInt(), com_ipi);
        // For example, products 97,788182 plus IPI 9,181818 plus expenses 13,75 (10 + 2,50 + 1,25)
        // gives 120,72.
        const double valor = s.total + s.total_ipi + c[6].toDouble();
        total += valor;
        // Number, date, customer and value: the same four columns the report's lines are compared
        // with.
        r.append({c[1], emissao, c[3], valor});
    }
    return r;
}

// An invalid date or a negative customer is sent as an empty value, and each box is sent as "S" or
// "N".
relatorio::Parametros parametros(const Filtro& f)
{
    const auto dia = [](const QDate& d) { return d.isValid() ? d.toString("dd/MM/yyyy") : QString(); };
    return {{"de", dia(f.de)},
            {"ate", dia(f.ate)},
            {"cliente", f.cliente < 0 ? QString() : QString::number(f.cliente)},
            {"com", f.com ? "S" : "N"},
            {"sem", f.sem ? "S" : "N"}};
}

} // namespace

TEST_F(RelatoriosTest, ListPedidosAgainstOrdersOneByOne)
{
    const BasePedidos& bp = base_pedidos();
    const QDate d10(2011, 5, 10);
    struct Caso
    {
        const char* nome;
        Filtro f;
        bool com_ipi;
        int linhas; // as the fixture was built
    };
    const QList<Caso> casos{
        {"only Sem Nota Gerada (the default)", {}, true, 5},
        {"both boxes: with and without invoice", {.com = true, .sem = true}, true, 7},
        {"neither box: all the same", {.com = false, .sem = false}, false, 7},
        {"only Com Nota Gerada", {.com = true, .sem = false}, true, 2},
        {"one day, both boxes", {.de = d10, .ate = d10, .com = true}, true, 3},
        {"from a day on, IPI on top", {.de = QDate(2011, 5, 11), .sem = true}, false, 3},
        {"up to a day", {.ate = QDate(2011, 5, 9), .com = true}, true, 1},
        {"a customer", {.cliente = b().bravo, .com = true}, true, 2},
    };
    // For each case, report 8 runs with the filter's parameters, and its lines and total are
    // checked against the reference worked from the orders' own totals.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<relatorio::Dados> saidas = roda(8, parametros(c.f), c.com_ipi);
        ASSERT_EQ(saidas.size(), 1);
        const relatorio::Dados& d = saidas[0];
        double total = 0;
        const QList<QVariantList> esperado = referencia(c.f, c.com_ipi, total);
        // The fixed count keeps a reference that went empty, along with an empty report, from
        // passing unnoticed.
        EXPECT_EQ(esperado.size(), c.linhas);
        confere_linhas(d.linhas(), esperado);
        ASSERT_EQ(d.totais.size(), 1);
        EXPECT_EQ(d.totais[0].rotulo, "Total:");
        // The total row leaves the first three columns empty and puts the sum of the values under
        // the value column.
        confere_linhas({d.totais[0].valores}, {{QVariant(), QVariant(), QVariant(), total}});
        EXPECT_EQ(d.titulo, "Listagem de Pedidos");
        EXPECT_TRUE(d.carta);
    }
    // Worked by hand: 10 x 10,10 with 10 % IPI inside, 3 x 1,99, freight 10, insurance
    // 2,50 and other expenses 1,25; the deleted customer's order listed with a blank name.
    const QList<QVariantList> todos = roda(8, {{"com", "S"}, {"sem", "S"}}).value(0).linhas();
    // The lambda finds a listed row by the number of the order with this code. If no row matches,
    // it returns an empty list, so value() yields an invalid QVariant and the check fails without
    // a crash.
    const auto linha = [&](int cod) {
        const QString num =
            testsupport::AppFixture::rows(QString("select num_pedido from pedidos where cod_pedido = %1").arg(cod))
                .value(0);
        for (const QVariantList& l : todos)
            if (l[0].toString() == num)
                return l;
        return QVariantList{};
    };
    // 120,72 is 97,788182 of products + 9,181818 of IPI + 13,75 of expenses.
    EXPECT_NEAR(linha(bp.pedidos[0]).value(3).toDouble(), 120.72, 1e-9);
    EXPECT_EQ(linha(bp.pedidos[6]).value(2).toString(), "");
    EXPECT_NEAR(linha(bp.pedidos[3]).value(3).toDouble(), 5, 1e-9); // no items: its freight
}

TEST_F(RelatoriosTest, ListPedidosNoMatchAndRefusedParameters)
{
    // Called only so that the orders exist before the refusals are tried.
    base_pedidos();
    struct Caso
    {
        relatorio::Parametros p;
        QString erro, campo;
    };
    // The first two cases pass every check but match no order, so they come back with the message
    // and an empty field.
    const QList<Caso> casos{
        {{{"cliente", QString::number(b().charlie)}, {"com", "S"}, {"sem", "N"}},
         "Não foi encontrado nenhum pedido neste intervalo de data",
         ""},
        {{{"de", "01/01/2030"}}, "Não foi encontrado nenhum pedido neste intervalo de data", ""},
        {{{"de", "31/02/2011"}}, relatorio::kDataInvalida, "de"},
        {{{"de", "10/05/2011"}, {"ate", "10/5/11"}}, relatorio::kDataInvalida, "ate"},
        {{{"ate", "  /05/2011"}}, relatorio::kDataInvalida, "ate"},
        {{{"cliente", "x"}}, "O cliente x não está cadastrado.", "cliente"},
        {{{"cliente", "999999"}}, "O cliente 999999 não está cadastrado.", "cliente"},
        {{{"de", "11/05/2011"}, {"ate", "10/05/2011"}}, "A data inicial é posterior à data final.", "de"},
    };
    for (const Caso& c : casos) {
        // The refusal's message is in r.erro and the parameter it blames is in r.campo.
        const relatorio::Resultado r = recusa(8, c.p);
        EXPECT_EQ(r.erro, c.erro);
        EXPECT_EQ(r.campo, c.campo);
    }
}

TEST_F(RelatoriosTest, ListPedidosWindow)
{
    base_pedidos();
    TFImp_Pedidos w;
    w.show();
    QApplication::processEvents();
    // The window opens with the focus on the start date, which is blank.
    EXPECT_EQ(QApplication::focusWidget(), w.EdDe);
    EXPECT_TRUE(w.EdDe->isBlank());
    EXPECT_FALSE(w.CkCom->isChecked());
    EXPECT_TRUE(w.CkSem->isChecked());
    EXPECT_EQ(w.CkCom->text(), "Com Nota Gerada");
    EXPECT_EQ(w.CkSem->text(), "Sem Nota Gerada");

    // A partly typed date is refused with the focus on it; no match is told, no preview.
    ui::MsgHook hook;
    int previews = 0;
    // The lambda captures previews by reference, so it is cleared at the end of the test, before
    // that local goes out of scope.
    TPreviewRelatorio::ao_mostrar = [&](TPreviewRelatorio&) { ++previews; };
    // A partly typed end date is refused before any search, and the focus moves to that field.
    w.EdAte->setMaskedText("31/05/2");
    EXPECT_FALSE(w.imprime());
    EXPECT_EQ(testsupport::messages(hook), QStringList{relatorio::kDataInvalida});
    EXPECT_EQ(QApplication::focusWidget(), w.EdAte);
    // With the end date cleared, a start in 2030 finds no order; its message is the second one the
    // hook has caught.
    w.EdAte->setMaskedText("");
    w.EdDe->setDate(QDate(2030, 1, 1));
    EXPECT_FALSE(w.imprime());
    EXPECT_EQ(testsupport::messages(hook).value(1), "Não foi encontrado nenhum pedido neste intervalo de data");
    EXPECT_EQ(previews, 0);

    // The window's fields reach the report: one day, one customer, both boxes.
    w.EdDe->setDate(QDate(2011, 5, 10));
    w.EdAte->setDate(QDate(2011, 5, 10));
    w.EdCliente->setKey(b().bravo);
    w.CkCom->setChecked(true);
    // Printing succeeds only here, which gives the only preview and a single output holding one
    // line.
    EXPECT_TRUE(w.imprime());
    EXPECT_EQ(previews, 1);
    ASSERT_EQ(w.saidas().size(), 1);
    EXPECT_EQ(w.saidas()[0].linhas().size(), 1);
    // Cleared so that a later preview does not call a lambda whose captured counter is gone.
    TPreviewRelatorio::ao_mostrar = nullptr;
}
