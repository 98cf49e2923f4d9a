// The purchase invoice's entry and item windows: what they show in place of the sales
// boxes and the keyboard's way through the values, the amounts with the purchase price
// option and the ICMS base of the products alone, the freight payer stored one higher,
// the supplier check, the purchase defaults of a product, and the stock the window's
// confirmation and abandonment leave.
#include "ComprasTest.h"
#include "sales/JanelaDocumento.h"

#include "purchases/notas_compras/F_Cad_Itens_compras.h"
#include "purchases/notas_compras/F_Cad_Notas_compras.h"

// Drives the purchase invoice window through the sales window harness, with a fresh supplier and
// the purchase price option reset before each test.
class CadNotasCompras : public JanelaDocumento<TFCad_Notas_compras>
{
protected:
    void SetUp() override
    {
        prepara(
            {"itens_compras", "notas_compras", "empresas", "icms", "especies", "naturezas", "transportadoras", "obs"});
        s_ipi_compra = false;
        // The lambda reads s_ipi_compra at each call, so a test turns the option on by assigning
        // the static; resetting it here keeps one test's setting out of the next.
        documento::define_opcoes_preco([] { return false; }, [] { return s_ipi_compra; });
        fornecedor = ComprasTest::fornecedor("FORNECEDOR JANELA");
        // Reloaded after the supplier is inserted, so the window's lookups can find it.
        FPrincipal->carrega_querys();
    }
    // A header that passes every check.
    void cabecalho(int numero)
    {
        janela->edempresa->setKey(cod_empresa);
        janela->EdNum_Nota->setText(QString::number(numero));
        janela->EdFornecedor->setKey(fornecedor);
    }
    // Reads an amount box by object name, for boxes the test reaches only through the window's
    // tree.
    QString caixa(const char* nome) const { return janela->findChild<ui::NumberEdit*>(nome)->text(); }

    static inline bool s_ipi_compra = false;
    int fornecedor = -1;
};

TEST_F(CadNotasCompras, SupplierInPlaceOfCustomerAndTheValuesInTheirKeyboardOrder)
{
    abreInsercao();
    EXPECT_EQ(janela->windowTitle(), "Cadastro de Notas Fiscais de Compras");
    const QStringList vistas = legendas(janela);
    EXPECT_TRUE(vistas.contains("Fornecedor:"));
    EXPECT_TRUE(vistas.contains("Data Saída:"));
    for (const char* ausente : {"Cliente:", "Tipo de Venda:", "Comissão Representante(%):", "Tributária"})
        EXPECT_FALSE(vistas.contains(QString::fromUtf8(ausente))) << ausente;
    EXPECT_EQ(janela->BtNovo_Fornecedor->toolTip(), "Inserir Fornecedor");
    EXPECT_EQ(janela->BtAltera_Fornecedor->toolTip(), "Alterar Fornecedor");
    EXPECT_EQ(janela->findChildren<QCheckBox*>().size(), 3) << "only the instalments' \"Pago\"";

    // Starting at EdCasas_Decimais on the second page, each Tab must land on the next name in the
    // list.
    janela->PageControl1->setCurrentIndex(1);
    janela->EdCasas_Decimais->setFocus(Qt::TabFocusReason);
    const QStringList ordem = {"EdValor_Frete",        "EdValor_Seguro", "EdICMS",   "EdOutras_Despesas",
                               "EdBase_Reduzida_ICMS", "EdTipo_ICMS",    "EdFaturas"};
    for (const QString& nome : ordem) {
        tecla(Qt::Key_Tab);
        EXPECT_EQ(focusName(), nome);
    }
}

// Prices including IPI: 4 units at 110.00 with IPI 10 % are 100.00 each without it.
TEST_F(CadNotasCompras, AmountsTaxTheProductsAloneWithThePurchasePriceOption)
{
    s_ipi_compra = true;
    const int p = produto("PARAFUSO", 0);
    // The item is put under the working key before the window opens, so the grid shows it as the
    // insertion's pending item, its price stated without the IPI.
    janela->doc.insere_item(documento::kChaveTrabalho, item(p, 4, 110, 10));
    abreInsercao();
    EXPECT_EQ(grade(), QStringList{"PARAFUSO|PARAFUSO|UN|4,00|100,00|400,00|10,00|10,00"});

    struct Caso
    {
        double icms, reduzida, frete;
        QString base, valor_icms, total;
    };
    // The base is the products' 400.00 cut by the reduced percentage, the ICMS is the rate on that
    // base, and the total is products plus IPI plus freight: with 50 % reduced the base is 200.00,
    // the ICMS 12 % of it is 24.00, and the total is 400 + 40 = 440.00.
    const QList<Caso> casos = {
        {12, 0, 50, "400,00", "48,00", "490,00"}, // freight is not taxed
        {12, 50, 0, "200,00", "24,00", "440,00"},
        {0, 0, 10, "0,00", "0,00", "450,00"},
    };
    for (const Caso& c : casos) {
        janela->PageControl1->setCurrentIndex(1);
        digita(janela->GrupoICMS->EdICMS, QString::number(c.icms));
        digita(janela->GrupoICMS->EdBase_Reduzida_ICMS, QString::number(c.reduzida));
        digita(janela->EdValor_Frete, QString::number(c.frete));
        sai();
        const QString caso = QStringLiteral("ICMS %1, reduced %2, freight %3").arg(c.icms).arg(c.reduzida).arg(c.frete);
        EXPECT_EQ(caixa("EdTotal_Produtos"), "400,00") << caso.toStdString();
        EXPECT_EQ(caixa("EdValor_IPI"), "40,00") << caso.toStdString();
        EXPECT_EQ(caixa("EdBase_ICMS"), c.base) << caso.toStdString();
        EXPECT_EQ(caixa("EdValor_ICMS"), c.valor_icms) << caso.toStdString();
        EXPECT_EQ(caixa("EdTotal_Nota"), c.total) << caso.toStdString();
    }
    // The ICMS value is only ever computed.
    EXPECT_TRUE(janela->EdValor_ICMS->isReadOnly());
}

TEST_F(CadNotasCompras, FreightPayerIsStoredOneHigherAndShownAgain)
{
    // Combo positions 0, 1 and 2 are stored as 1, 2 and 3; "Destinatário" at position 2 is saved
    // as 3 and shown again at position 2.
    const QStringList pagadores = {"", "Emitente", "Destinatário"};
    for (int posicao = 0; posicao < pagadores.size(); ++posicao) {
        abreInsercao();
        // Number 100 + posicao keeps each run from repeating an earlier run's number for the same
        // supplier.
        cabecalho(100 + posicao);
        janela->EdFrete->setCurrentIndex(posicao);
        const Resposta r = confirma();
        ASSERT_EQ(r.mensagens, QStringList{"Nota cadastrada com sucesso."}) << posicao;
        const QStringList gravado =
            rows(QStringLiteral("select cod_nota, frete from notas_compras where num_nota=%1").arg(100 + posicao));
        ASSERT_EQ(gravado.size(), 1);
        EXPECT_EQ(gravado[0].section('|', 1), QString::number(posicao + 1)) << pagadores[posicao].toStdString();
        janela->reject();
        abreAlteracao(gravado[0].section('|', 0, 0).toInt());
        EXPECT_EQ(janela->EdFrete->currentText(), pagadores[posicao]);
        janela->reject();
    }
}

TEST_F(CadNotasCompras, TheSupplierIsRequiredAndTheNumberRepeatsOnlyForTheSameSupplier)
{
    // Number 7 already saved for this supplier, straight through the document and not through the
    // window.
    ComprasTest::salvo(janela->doc, ComprasTest::compra(cod_empresa, 7, fornecedor), {});
    abreInsercao();
    cabecalho(7);
    // With the number also repeated, the supplier message alone shows, so the supplier is checked
    // before the number.
    janela->EdFornecedor->setKey(-1);
    Resposta r = confirma();
    EXPECT_EQ(r.mensagens, QStringList{"Você deve informar o fornecedor."});
    EXPECT_EQ(r.pagina, 0);
    EXPECT_EQ(r.foco, "EdFornecedor");

    janela->EdFornecedor->setKey(fornecedor);
    r = confirma();
    EXPECT_EQ(r.mensagens, QStringList{"O número de nota informado já está cadastrado."});
    EXPECT_EQ(r.foco, "EdNum_Nota");

    // Same number, another supplier: accepted, leaving two invoices numbered 7.
    const int outro = ComprasTest::fornecedor("OUTRO FORNECEDOR");
    FPrincipal->carrega_querys();
    janela->EdFornecedor->setKey(outro);
    r = confirma();
    EXPECT_EQ(r.mensagens, QStringList{"Nota cadastrada com sucesso."});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from notas_compras where num_nota=7")), QStringList{"2"});
}

// 10 units over a stock of 3: 13 once confirmed, 3 again when the window is left unconfirmed.
TEST_F(CadNotasCompras, TheItemWindowProposesPurchaseValuesAndItsStockFollowsTheInvoice)
{
    // The purchase columns differ from the sale ones (price 7.5 against 99, and other ST and CF
    // values), so the proposed values prove the purchase columns are read.
    const int p = insere("insert into produtos (codigo, nome, quantidade, preco, ipi, st, cf, preco_compra, ipi_compra,"
                         " st_compra, cf_compra) values ('C-1', 'CHAPA', 3, 99, 1, 'V', 'VV', 7.5, 5, '020', '7208') "
                         "returning cod_produto");
    FPrincipal->carrega_querys();
    for (const bool confirmar : {false, true}) {
        abreInsercao();
        // The abandoned run uses number 20 and the confirmed run number 21.
        cabecalho(confirmar ? 21 : 20);
        TFCad_Itens_compras& w = janela->itens();
        EXPECT_EQ(w.windowTitle(), "Cadastro de Produtos na Nota");
        w.modo_insercao();
        ASSERT_TRUE(activate(&w));
        w.EdCodigo->setKey(p);
        EXPECT_EQ(w.EdPreco->value(), 7.5);
        EXPECT_EQ(w.EdIPI->value(), 5);
        EXPECT_EQ(w.EdST->text(), "020");
        EXPECT_EQ(w.EdCF->text(), "7208");
        w.EdQuantidade->setValue(10);
        // The hook records the code box when the message appears, to show the window was emptied
        // first.
        ui::MsgHook hook;
        QString codigo_ao_avisar = "?";
        hook.onShow = [&] { codigo_ao_avisar = w.EdCodigo->displayText(); };
        w.BtConfirmar->click();
        EXPECT_EQ(testsupport::messages(hook), QStringList{"Items inserido com sucesso."});
        EXPECT_EQ(codigo_ao_avisar, "") << "the window is emptied before its message";
        w.reject();
        // While the invoice is open its own move is visible: 3 + 10 = 13 in both runs.
        EXPECT_EQ(ComprasTest::estoque_compra(p), 13);
        if (confirmar) {
            EXPECT_EQ(confirma().mensagens, QStringList{"Nota cadastrada com sucesso."});
        }
        janela->reject();
        // Once the window is closed, only the confirmed run keeps its 10 units.
        EXPECT_EQ(estoque(p), confirmar ? 13 : 3);
    }
    // Only the confirmed invoice's item is left.
    EXPECT_EQ(rows("select count(*) from itens_compras"), QStringList{"1"});
}
