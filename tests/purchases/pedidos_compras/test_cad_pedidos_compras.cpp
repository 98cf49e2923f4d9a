// The purchase order's edit and item windows: the supplier and the invoice-like captions,
// the amounts with the purchase price option and the ICMS base of the products alone, the
// purchase price proposed for a product, and the freight payer stored one higher.
#include "ComprasTest.h"
#include "sales/JanelaDocumento.h"

#include "purchases/pedidos_compras/F_Cad_Itens_Pedidos_compras.h"
#include "purchases/pedidos_compras/F_Cad_Pedidos_compras.h"

// Fixture for the purchase order window and its item window; the price options are defined again
// for each test.
class CadPedidosCompras : public JanelaDocumento<TFCad_Pedidos_compras>
{
protected:
    void SetUp() override
    {
        prepara({"itens_pedidos_compras", "pedidos_compras", "empresas", "icms", "naturezas", "transportadoras"});
        // Reset on each SetUp so a test that switches the option on does not carry it into the
        // next test.
        s_ipi_compra = false;
        // The second option reads the flag each time it is called, so setting s_ipi_compra later
        // in a test (as the first test does) changes what the window sees; the first option is
        // always false.
        documento::define_opcoes_preco([] { return false; }, [] { return s_ipi_compra; });
        fornecedor = ComprasTest::fornecedor("FORNECEDOR PEDIDO");
        FPrincipal->carrega_querys();
    }
    // Text of the numeric box with this object name, as formatted for display.
    QString caixa(const char* nome) const { return janela->findChild<ui::NumberEdit*>(nome)->text(); }

    // Static so the capture-less lambda given to define_opcoes_preco can read it.
    static inline bool s_ipi_compra = false;
    int fornecedor = -1;
};

// Prices including IPI: 2 units at 110.00 with IPI 10 %; ICMS 12 % and freight 10.00.
TEST_F(CadPedidosCompras, CaptionsAndAmountsWithThePurchasePriceOption)
{
    s_ipi_compra = true;
    const int p = produto("ARRUELA", 0);
    // 2 units entered at 110.00 with IPI 10 %; since the price includes IPI, the grid shows 110 /
    // 1.10 = 100.00 each and 200.00 in total.
    janela->doc.insere_item(documento::kChaveTrabalho, item(p, 2, 110, 10));
    abreInsercao();
    EXPECT_EQ(janela->windowTitle(), "Cadastro de Pedidos de Compras");
    EXPECT_EQ(janela->GrDados->title(), " Dados da Nota Fiscal ");
    EXPECT_EQ(janela->GrProdutos->title(), " Produtos da Nota Fiscal ");
    EXPECT_EQ(janela->BtExcluir->text(), "Excluir Produto Selecionado");
    const QStringList vistas = legendas(janela);
    for (const char* legenda : {"Nº Nota:", "Fornecedor:", "Valor Total do Pedido:"})
        EXPECT_TRUE(vistas.contains(QString::fromUtf8(legenda))) << legenda;
    for (const char* ausente : {"Cliente:", "Tipo de Venda:", "Tributária"})
        EXPECT_FALSE(vistas.contains(QString::fromUtf8(ausente))) << ausente;

    EXPECT_EQ(grade(), QStringList{"ARRUELA|ARRUELA|UN|2,00|100,00|200,00|10,00|10,00"});
    // The ICMS and freight fields are on the second page.
    janela->PageControl1->setCurrentIndex(1);
    digita(janela->GrupoICMS->EdICMS, "12");
    digita(janela->EdValor_Frete, "10");
    sai();
    // Products 2 x 100 = 200; IPI 10 % of 200 = 20; ICMS base is the products alone, 200, so ICMS
    // 12 % = 24; order total 200 + 20 IPI + 10 freight = 230.
    const QList<QPair<const char*, QString>> esperadas = {{"EdTotal_Produtos", "200,00"},
                                                          {"EdValor_IPI", "20,00"},
                                                          {"EdBase_ICMS", "200,00"},
                                                          {"EdValor_ICMS", "24,00"},
                                                          {"EdTotal_Pedido", "230,00"}};
    for (const auto& [nome, valor] : esperadas)
        EXPECT_EQ(caixa(nome), valor) << nome;
}

TEST_F(CadPedidosCompras, ProductProposesItsPurchasePriceAndTheOrderKeepsThePayerOneHigher)
{
    // Sale price 50 with IPI 1 against purchase price 31.5 with IPI 8, so the check below shows
    // which pair the item window proposes.
    const int p = insere("insert into produtos (codigo, nome, preco, preco_compra, ipi, ipi_compra) "
                         "values ('B-1', 'BARRA', 50, 31.5, 1, 8) returning cod_produto");
    FPrincipal->carrega_querys();
    abreInsercao();
    TFCad_Itens_Pedidos_Compras& w = janela->itens();
    EXPECT_EQ(w.windowTitle(), "Cadastro de Produtos no Pedido");
    w.modo_insercao();
    ASSERT_TRUE(activate(&w));
    // Choosing the product fills in its purchase price and purchase IPI.
    w.EdCodigo->setKey(p);
    EXPECT_EQ(w.EdPreco->value(), 31.5);
    EXPECT_EQ(w.EdIPI->value(), 8);
    w.EdQuantidade->setValue(3);
    ui::MsgHook hook;
    w.BtConfirmar->click();
    EXPECT_EQ(testsupport::messages(hook), QStringList{"Produto adicionado ao pedido com sucesso."});
    w.reject();

    janela->edempresa->setKey(cod_empresa);
    janela->EdNum_Pedido->setText("9");
    janela->EdFornecedor->setKey(fornecedor);
    // Combo index 1 is stored in the frete column as 2.
    janela->EdFrete->setCurrentIndex(1); // "Emitente"
    EXPECT_EQ(confirma().mensagens, QStringList{"Pedido cadastrado com sucesso."});
    const QStringList gravado = rows("select p.cod_pedido, p.frete, i.preco from pedidos_compras p"
                                     " join itens_pedidos_compras i on i.cod_pedido = p.cod_pedido");
    ASSERT_EQ(gravado.size(), 1);
    // Dropping the first field (the order key) leaves the stored frete and item price.
    EXPECT_EQ(gravado[0].section('|', 1), "2|31.5");
    janela->reject();
    // Reopening the stored order shows "Emitente" again, so the stored 2 is read back as index 1.
    abreAlteracao(gravado[0].section('|', 0, 0).toInt());
    EXPECT_EQ(janela->EdFrete->currentText(), "Emitente");
}
