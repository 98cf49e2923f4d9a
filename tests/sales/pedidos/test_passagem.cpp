// An order passed into a sales invoice: the invoice window filled from the order and
// holding its items with their stock, the order marked only inside the confirmed
// invoice's save, nothing left by an abandoned or failed passage, and the mark undone
// when the invoice is deleted.
#include "notas/JanelaNotas.h"

#include "sales/pedidos/Dm_Pedidos.h"
#include "sales/pedidos/Passagem.h"

#include <QDate>

namespace {

const QString kPergunta = QString::fromUtf8("Este pedido já possui uma nota, tem certeza que deseja gerar outra?");

} // namespace

class Passagem : public JanelaNotas
{
protected:
    void SetUp() override
    {
        JanelaNotas::SetUp();
        exec("delete from itens_pedidos");
        exec("delete from pedidos");
        // The company's last invoice: the passage proposes the next number.
        exec(QStringLiteral("insert into notas (cod_empresa, num_nota, cod_cliente) values (%1, 41, %2)")
                 .arg(cod_empresa)
                 .arg(s_cliente));
    }
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::messages(inesperadas).isEmpty())
            << testsupport::messages(inesperadas).join('\n').toStdString();
        JanelaNotas::TearDown();
    }
    // A message no test step expected is recorded here, not left waiting for a click.
    ui::MsgHook inesperadas;
    int m_numero = 0;

    // An order of the company with every header column the invoice takes, and its items.
    int pedido_completo(int frete, const QList<int>& produtos)
    {
        const int cod = insere(
            QStringLiteral(
                "insert into pedidos (cod_empresa, num_pedido, data_emissao, cod_cliente, tipo_cliente, cod_natureza,"
                " cod_transportadora, placa, estado_placa, frete, quantidade, especie, marca, numero, peso_bruto,"
                " peso_liquido, dados_adicionais, faturas, fatura1_numero, fatura1_venc, fatura1_valor,"
                " fatura2_numero, fatura2_venc, fatura2_valor, casas_decimais, icms, base_reduzida_icms,"
                " valor_frete, valor_seguro, outras_despesas, st, icms_st, base_icms_st, cod_nota)"
                " values (%1, %4, '2024-01-15', %2, 'REVENDA', -1, -1, 'ABC-1234', 'SP', %3, 3, 'CAIXA', 'MARCA X',"
                " 9, 12.5, 11.25, 'ENTREGAR CEDO', 2, 101, '2024-02-15', 60.5, 102, '2024-03-15', 40, 4, 18, 0,"
                " 5, 2, 1, 'S', 12, 150, -1) returning cod_pedido")
                .arg(cod_empresa)
                .arg(s_cliente)
                .arg(frete)
                .arg(++m_numero));
        int n = 1;
        for (int p : produtos) {
            exec(QStringLiteral("insert into itens_pedidos (cod_pedido, cod_produto, quantidade, preco, ipi, st, cf,"
                                " medida, ordem_compra, insumos, op) values (%1, %2, %3, 10.5, 5, '010', '8471',"
                                " 'UN', 'OC-%3', 1.5, 'OP-%3')")
                     .arg(cod)
                     .arg(p)
                     .arg(n));
            ++n;
        }
        return cod;
    }
    static QString marca(int cod_pedido)
    {
        return rows(QStringLiteral("select cod_nota from pedidos where cod_pedido=%1").arg(cod_pedido)).value(0);
    }
    // The invoices of the company beyond the one of SetUp.
    QStringList notas_geradas() const
    {
        return rows(QStringLiteral("select cod_nota from notas where cod_empresa=%1 and num_nota<>41 order by cod_nota")
                        .arg(cod_empresa));
    }
    // The invoice window's confirmation, its message answered.
    void confirma()
    {
        ui::MsgHook hook;
        janela->BtConfirmarClick();
    }
};

// The invoice takes the order's header (today's date, its own next number, "Pago" clear,
// the substitution and the payer as the order has them) and its items with their stock;
// confirming commits it and marks the order in the same save.
TEST_F(Passagem, FillsTheInvoiceAndConfirmingMarksTheOrder)
{
    const int a = produto("PASSA A", 20);
    const int b = produto("PASSA B", 20);
    const int cod = pedido_completo(2, {a, b, a});
    janela->Faturas->pago[0]->setChecked(true); // left by an earlier invoice

    ASSERT_TRUE(pedidos::prepara_nota(*janela, cod));
    EXPECT_EQ(janela->BtConfirmar->text(), "&Inserir");
    EXPECT_EQ(janela->EdNum_Nota->text(), "42");
    EXPECT_EQ(janela->EdData_Emissao->date(), QDate::currentDate());
    EXPECT_EQ(janela->EdFrete->currentText(), "Emitente");
    EXPECT_FALSE(janela->Faturas->pago[0]->isChecked());
    EXPECT_TRUE(janela->GrupoST->CkSt->isChecked());
    EXPECT_FALSE(janela->GrupoST->PaSt->isHidden());
    EXPECT_EQ(janela->EdComissao_Representante->value(), 2);
    EXPECT_EQ(itens_na_nota(-1), (QStringList{linha(a, 1), linha(b, 2), linha(a, 3)}));
    EXPECT_DOUBLE_EQ(estoque_na_nota(a), 16);
    EXPECT_DOUBLE_EQ(estoque(a), 20) << "nothing is committed before the confirmation";
    EXPECT_EQ(marca(cod), "-1");

    confirma();
    ASSERT_TRUE(janela->gravou);
    const QString nota = QString::number(janela->cod_documento);
    EXPECT_EQ(notas_geradas(), QStringList{nota});
    EXPECT_EQ(marca(cod), nota);
    EXPECT_EQ(rows("select num_nota, data_emissao, data_saida, cod_cliente, tipo_cliente, comissao, frete,"
                   " placa, estado_placa, quantidade, especie, marca, numero, peso_bruto, peso_liquido,"
                   " dados_adicionais, casas_decimais, icms, valor_frete, valor_seguro, outras_despesas,"
                   " st, icms_st, base_icms_st from notas where cod_nota="
                   + nota),
              QStringList{QStringLiteral("42|%1|<null>|%2|REVENDA|2|1|ABC-1234|SP|3|CAIXA|MARCA X|9|12.5|11.25|"
                                         "ENTREGAR CEDO|4|18|5|2|1|S|12|150")
                              .arg(QDate::currentDate().toString(Qt::ISODate) + "T00:00:00.000")
                              .arg(s_cliente)});
    EXPECT_EQ(rows("select faturas, fatura1_numero, fatura1_venc, fatura1_valor, fatura1_pago, fatura2_numero,"
                   " fatura2_valor, fatura2_pago, fatura3_numero from notas where cod_nota="
                   + nota),
              QStringList{"2|101|2024-02-15T00:00:00.000|60.5|N|102|40|N|<null>"});
    EXPECT_EQ(rows("select cod_produto, quantidade, medida, preco, insumos, ipi, st, cf, ordem_compra from itens"
                   " where cod_nota="
                   + nota + " order by cod_item"),
              (QStringList{QStringLiteral("%1|1|UN|10.5|1.5|5|010|8471|OC-1").arg(a),
                           QStringLiteral("%1|2|UN|10.5|1.5|5|010|8471|OC-2").arg(b),
                           QStringLiteral("%1|3|UN|10.5|1.5|5|010|8471|OC-3").arg(a)}));
    EXPECT_DOUBLE_EQ(estoque(a), 16);
    EXPECT_DOUBLE_EQ(estoque(b), 18);
}

// The order keeps the payer's position plus one; the invoice shows the same entry.
TEST_F(Passagem, FreightPayerShowsTheOrdersEntry)
{
    struct Caso
    {
        int frete;
        int posicao;
    };
    const Caso casos[] = {{1, 0}, {2, 1}, {3, 2}, {0, -1}, {9, -1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.frete);
        const int cod = pedido_completo(c.frete, {});
        ASSERT_TRUE(pedidos::prepara_nota(*janela, cod));
        EXPECT_EQ(janela->EdFrete->currentIndex(), c.posicao);
        DmNotas->documento.abandona();
    }
}

// Closing the invoice window unconfirmed leaves no invoice, no item, no stock moved and
// the order unmarked; the next invoice entered by hand marks nothing.
TEST_F(Passagem, AbandonedPassageLeavesNothing)
{
    const int a = produto("ABANDONA", 20);
    const int cod = pedido_completo(2, {a, a});
    ASSERT_TRUE(pedidos::prepara_nota(*janela, cod));
    janela->reject();
    EXPECT_TRUE(itens_na_nota(-1).isEmpty());
    EXPECT_DOUBLE_EQ(estoque_na_nota(a), 20);
    EXPECT_TRUE(notas_geradas().isEmpty());
    EXPECT_EQ(marca(cod), "-1");

    janela->modo_insercao(false);
    janela->limpa_campos();
    cabecalho_valido(50);
    confirma();
    ASSERT_TRUE(janela->gravou);
    EXPECT_EQ(marca(cod), "-1");
}

// An item that cannot be inserted stops the passage: the clerk reads why, the items
// inserted before it are gone with their stock, and no save will mark the order.
TEST_F(Passagem, FailedItemStopsAndRollsBackThePassage)
{
    const int a = produto("FALHA A", 20);
    const int preso = produto("FALHA PRESO", 20);
    NotasTest::OutroUsuario outro;
    outro.doc->insere_item(-1, item(preso, 1)); // another clerk's invoice holds the product

    struct Caso
    {
        const char* nome;
        int produto;
        bool conflito; // else: the product is gone
    };
    const Caso casos[] = {{"product held by another user", preso, true}, {"product deleted", 999999, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int cod = pedido_completo(2, {a, c.produto, a});
        ui::MsgHook hook;
        EXPECT_FALSE(pedidos::prepara_nota(*janela, cod));
        ASSERT_EQ(hook.shown.size(), 1);
        EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
        if (c.conflito)
            EXPECT_TRUE(hook.shown[0].text.contains("lock conflict") || hook.shown[0].text.contains("concurrent"))
                << hook.shown[0].text.toStdString();
        else
            EXPECT_EQ(hook.shown[0].text, QString::fromUtf8("O registro não existe mais."));
        EXPECT_TRUE(itens_na_nota(-1).isEmpty());
        EXPECT_DOUBLE_EQ(estoque_na_nota(a), 20);

        janela->modo_insercao(false);
        janela->limpa_campos();
        cabecalho_valido(60 + int(c.conflito));
        confirma();
        ASSERT_TRUE(janela->gravou);
        EXPECT_EQ(marca(cod), "-1");
    }
    outro.notas.rollback();
}

// The mark is written in the invoice's own save: while another user holds the order the
// save is refused whole (no invoice, items still pending, window open); once released,
// confirming again saves and marks.
TEST_F(Passagem, MarkRefusedRefusesTheWholeSave)
{
    const int a = produto("MARCA", 20);
    const int cod = pedido_completo(2, {a});
    ASSERT_TRUE(pedidos::prepara_nota(*janela, cod));

    NotasTest::OutroUsuario outro(DmPedidos->documento);
    fb::Query segura(outro.update, "segura", "update pedidos set marca=marca where cod_pedido=:c");
    segura.setInt("c", cod);
    segura.execute();
    {
        ui::MsgHook hook;
        janela->BtConfirmarClick();
        ASSERT_EQ(hook.shown.size(), 1);
        EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
        EXPECT_TRUE(hook.shown[0].text.contains("lock conflict") || hook.shown[0].text.contains("concurrent"))
            << hook.shown[0].text.toStdString();
    }
    EXPECT_FALSE(janela->gravou);
    EXPECT_TRUE(notas_geradas().isEmpty());
    EXPECT_EQ(itens_na_nota(-1), QStringList{linha(a, 1)});
    outro.update.rollback();

    confirma();
    ASSERT_TRUE(janela->gravou);
    EXPECT_EQ(marca(cod), QString::number(janela->cod_documento));
}

// From the list's button: no order, nothing; an order already passed asks first (No:
// nothing at all); Yes and a confirmed invoice move the mark, and the first invoice
// stays. Deleting the invoice the order points to unmarks it; others stay marked.
TEST_F(Passagem, SecondPassageAsksAndInvoiceDeletionUnmarks)
{
    const int a = produto("DE NOVO", 20);
    const int cod = pedido_completo(2, {a});
    const int outro_pedido = pedido_completo(2, {});
    {
        ui::MsgHook hook;
        EXPECT_FALSE(pedidos::gera_nota(nullptr, 0));
        EXPECT_TRUE(hook.shown.isEmpty());
    }
    auto passa = [&] {
        WhenModal confirma_janela([&](QWidget* modal) {
            EXPECT_EQ(modal, janela);
            janela->BtConfirmarClick();
        });
        return pedidos::gera_nota(nullptr, cod);
    };
    bool gerou = false;
    {
        ui::MsgHook hook;
        gerou = passa();
        EXPECT_FALSE(testsupport::messages(hook).contains(kPergunta));
    }
    ASSERT_TRUE(gerou);
    const QString primeira = marca(cod);
    exec("update pedidos set cod_nota=" + primeira + " where cod_pedido=" + QString::number(outro_pedido));

    {
        ui::MsgHook hook;
        hook.answers = {false};
        EXPECT_FALSE(pedidos::gera_nota(nullptr, cod));
        EXPECT_EQ(testsupport::messages(hook), QStringList{kPergunta});
        EXPECT_FALSE(janela->isVisible());
    }
    EXPECT_EQ(notas_geradas(), QStringList{primeira});
    {
        ui::MsgHook hook;
        hook.answers = {true};
        gerou = passa();
        EXPECT_EQ(testsupport::messages(hook).value(0), kPergunta);
    }
    ASSERT_TRUE(gerou);
    const QString segunda = marca(cod);
    EXPECT_EQ(notas_geradas(), (QStringList{primeira, segunda}));
    EXPECT_NE(segunda, primeira);
    EXPECT_DOUBLE_EQ(estoque(a), 18);

    DmNotas->documento.exclui(segunda.toInt());
    EXPECT_EQ(marca(cod), "-1");
    EXPECT_EQ(marca(outro_pedido), primeira);
    DmNotas->documento.exclui(primeira.toInt());
    EXPECT_EQ(marca(outro_pedido), "-1");
}
