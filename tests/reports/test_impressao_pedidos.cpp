// The sales and purchase order printouts: instalment columns, the ICMS base of each side,
// the unit price's places, the order read by its key, and the printout as PDF and
// spreadsheet; an order's gross margin, the product list and the command line.
#include "Relatorios.h"

#include "core/InvoiceAmounts.h"
#include "db/Dm_Conexao.h"
#include "platform/grid/QueryGrid.h"
#include "purchases/pedidos_compras/Fr_Pedidos_compras.h"
#include "purchases/pedidos_compras/dm_pedidos_compras.h"
#include "registries/produtos/Dm_Produtos.h"
#include "registries/produtos/Fr_Produtos.h"
#include "reports/F_Imp_Relatorio.h"
#include "reports/impressao_pedidos/Qr_Imp_Pedidos.h"
#include "reports/listagem_produtos/Qr_Produtos.h"
#include "reports/margem_bruta_pedido/Qr_Margem_Pedido.h"
#include "sales/pedidos/Dm_Pedidos.h"
#include "sales/pedidos/Fr_Pedidos.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// These are the fields of one test order. The defaults give a consumer sale at 18 % ICMS with no
// reduction, expenses of 10 + 5 + 2.5, two price places, no instalments and freight account 2.
struct Pedido
{
    QString tipo_cliente = QStringLiteral("CONSUMIDOR");
    double icms = 18, base_reduzida = 0;
    double frete = 10, seguro = 5, outras = 2.5;
    int casas = 2;
    int faturas = 0;
    int frete_conta = 2;
    int natureza = 0;        // 0: the fixture's sale nature; -1: none
    int transportadora = -1; // none
    QString adicionais{};
    // -1 leaves the order with no invoice key. HeaderAndCarrier sets 99 to print an order already
    // passed into an invoice.
    int cod_nota = -1;
};

// The carrier row is inserted on the first call only. The function-local static hands the same key
// to every later call.
int transportadora()
{
    static const int cod = dados_teste::insere(
        "insert into transportadoras (nome, placa) values ('TRANSP RAPIDO', 'ABC1234') returning cod_transportadora");
    return cod;
}

// The supplier row is inserted once, in the same way, and shared by every purchase order the tests
// make.
int fornecedor()
{
    static const int cod = dados_teste::insere("insert into fornecedores (nome, email) values ('FORNECE LTDA', "
                                               "'compras@fornece.com.br') returning cod_fornecedor");
    return cod;
}

// An order of either side with two items: 10 x 10.1234 at 10 % IPI and 3 x 2.00 without.
int pedido(bool venda, const Pedido& p)
{
    // Order numbers start at 500 and rise with each call, so every order made in the run has its
    // own number.
    static int numero = 500;
    const dados_teste::Base& b = dados_teste::base();
    // A natureza of 0 picks the fixture's sale nature. Any other value, -1 included, is stored as
    // given.
    const int natureza = p.natureza == 0 ? b.venda : p.natureza;
    // FATURAS takes p.faturas, while all three instalments are always filled: 11 at 100.5, 12 at
    // 200.25, 13 at 300. The printout must hide whatever FATURAS does not reach.
    const QString faturas =
        QStringLiteral("%1, 11, '2009-04-05', 100.5, 12, '2009-05-05', 200.25, 13, '2009-06-05', 300").arg(p.faturas);
    // These columns are shared by the sales and purchase tables. Only the party differs: customer
    // and customer type for a sale, supplier for a purchase.
    const QString comum = QStringLiteral(
        "cod_empresa, num_pedido, data_emissao, cod_natureza, cod_transportadora, placa, estado_placa,"
        " frete, quantidade, especie, marca, numero, peso_bruto, peso_liquido, icms,"
        " base_reduzida_icms, valor_frete, valor_seguro, outras_despesas, casas_decimais, dados_adicionais,"
        " faturas, fatura1_numero, fatura1_venc, fatura1_valor, fatura2_numero, fatura2_venc,"
        " fatura2_valor, fatura3_numero, fatura3_venc, fatura3_valor, cod_nota");
    // Each .arg fills the lowest placeholder left, so the chain must follow %1 to %14 in order.
    // %13 takes the faturas text, which fills all ten instalment columns at once.
    const QString valores = QStringLiteral("%1, %2, '2009-03-05', %3, %4, 'XYZ9876', 'SP', %5, 4, 'CAIXA', 'MVX', 77,"
                                           " 12.5, 11.25, %6, %7, %8, %9, %10, %11, '%12', %13, %14")
                                .arg(b.empresa_a)
                                .arg(numero++)
                                .arg(natureza)
                                .arg(p.transportadora)
                                .arg(p.frete_conta)
                                .arg(p.icms)
                                .arg(p.base_reduzida)
                                .arg(p.frete)
                                .arg(p.seguro)
                                .arg(p.outras)
                                .arg(p.casas)
                                .arg(p.adicionais)
                                .arg(faturas)
                                .arg(p.cod_nota);
    // A sale goes to pedidos with ALFA LTDA and the given tipo_cliente. A purchase goes to
    // pedidos_compras with the shared supplier. %2 receives the whole values list.
    const int cod =
        venda
            ? dados_teste::insere(QStringLiteral("insert into pedidos (%1, cod_cliente, tipo_cliente) values (%2, %3,"
                                                 " '%4') returning cod_pedido")
                                      .arg(comum, valores)
                                      .arg(b.alfa)
                                      .arg(p.tipo_cliente))
            : dados_teste::insere(
                QStringLiteral("insert into pedidos_compras (%1, cod_fornecedor) values (%2, %3) returning cod_pedido")
                    .arg(comum, valores)
                    .arg(fornecedor()));
    // Items go to the side's own item table. Both sides get the same two items, so their printouts
    // can be compared.
    const QString itens = venda ? QStringLiteral("itens_pedidos") : QStringLiteral("itens_pedidos_compras");
    // Item one is 10 × 10.1234 at 10 % IPI and item two is 3 × 2.00 without IPI. That gives
    // products of 107.234 and, with IPI on top, IPI of 10.1234.
    for (const auto& [produto, quantidade, preco, ipi] :
         {std::tuple{b.p1, 10.0, 10.1234, 10.0}, std::tuple{b.p2, 3.0, 2.0, 0.0}})
        dados_teste::insere(
            QStringLiteral("insert into %1 (cod_pedido, cod_produto, quantidade, preco, ipi, medida, cf,"
                           " st, insumos) values (%2, %3, %4, %5, %6, 'UN', '7318', '000', 4)"
                           " returning cod_item")
                .arg(itens)
                .arg(cod)
                .arg(produto)
                .arg(quantidade)
                .arg(preco)
                .arg(ipi));
    // This returns the order's key, not its number.
    return cod;
}

// The field with this caption in the header or the summary (the first one found).
const relatorio::Campo* campo(const relatorio::Dados& d, const QString& secao, const QString& rotulo)
{
    // Header blocks are searched before the summary. An empty secao matches any section, and the
    // first field with the caption wins. The pointer points into d, so it is valid only while d
    // lives.
    for (const QList<relatorio::Bloco>* blocos : {&d.blocos, &d.resumo})
        for (const relatorio::Bloco& b : *blocos)
            for (const relatorio::Secao& s : b.secoes)
                if (secao.isEmpty() || s.titulo == secao)
                    for (const relatorio::Campo& c : s.campos)
                        if (c.rotulo == rotulo)
                            return &c;
    // nullptr means no field has this caption in the given section.
    return nullptr;
}

// secao comes last, so most calls name only the caption.
QVariant valor(const relatorio::Dados& d, const QString& rotulo, const QString& secao = {})
{
    const relatorio::Campo* c = campo(d, secao, rotulo);
    // A missing field fails the test and names the caption. It still returns a null QVariant, so
    // the caller's own checks run on.
    EXPECT_NE(c, nullptr) << rotulo.toStdString();
    return c ? c->valor : QVariant();
}

// The price options while it lives: both sides' prices include IPI, or neither.
struct Opcoes
{
    // This installs one price-option callback per side, each returning com_ipi. The destructor
    // clears them, so the option holds only within the guard's scope.
    explicit Opcoes(bool com_ipi)
    {
        documento::define_opcoes_preco([com_ipi] { return com_ipi; }, [com_ipi] { return com_ipi; });
    }
    // Empty functions put back the unset state, so one test's IPI choice does not carry into the
    // next.
    ~Opcoes() { documento::define_opcoes_preco({}, {}); }
};

// This builds either side's printout data while the Opcoes guard holds the IPI option for the
// whole call.
relatorio::Dados imprime(bool venda, int cod, bool com_ipi = false)
{
    const Opcoes opcoes(com_ipi);
    std::optional<relatorio::Dados> d;
    if (venda)
        d = TQrImp_Pedidos(*DmConexao).dados(cod);
    else
        d = TQrImp_Pedidos_compras(*DmConexao).dados(cod);
    // A missing order fails the test and yields empty Dados, so the checks after it fail rather
    // than crash.
    EXPECT_TRUE(d.has_value());
    return d.value_or(relatorio::Dados{});
}

} // namespace

using ImpressaoPedidos = RelatoriosTest;

// Column k shows instalment k only while FATURAS reaches it.
TEST_F(ImpressaoPedidos, InstalmentColumns)
{
    // FATURAS of 2 shows the first two instalment columns, 0 shows none and 3 shows all three.
    struct Caso
    {
        int faturas;
        QList<bool> mostradas;
    } casos[] = {{2, {true, true, false}}, {0, {false, false, false}}, {3, {true, true, true}}};
    // These are the values pedido stores for instalments 1 to 3.
    const QList<QVariantList> esperadas{
        {11, QDate(2009, 4, 5), 100.5}, {12, QDate(2009, 5, 5), 200.25}, {13, QDate(2009, 6, 5), 300.0}};
    // Values are compared as displayed in these formats, so an int against a double, or a date
    // against a timestamp, does not fail a match.
    const QStringList formatos{"0", "dd/MM/yyyy", "#,##0.00"};
    for (bool venda : {true, false}) {
        for (const Caso& c : casos) {
            // Each case gets a fresh order. The fields not named keep Pedido's defaults.
            const relatorio::Dados d = imprime(venda, pedido(venda, {.faturas = c.faturas}));
            EXPECT_EQ(valor(d, "Faturas:").toInt(), c.faturas);
            for (int k = 0; k < 3; ++k) {
                // Section titles have a space on both sides, as in " Fatura1 ".
                const QString s = QStringLiteral(" Fatura%1 ").arg(k + 1);
                const QVariantList obtida{valor(d, "Nº", s), valor(d, "Vencimento", s), valor(d, "Valor", s)};
                for (int i = 0; i < 3; ++i) {
                    // A hidden column must be null, not zero or empty text, even though the order
                    // stores its values.
                    if (c.mostradas[k])
                        EXPECT_EQ(report::displayText(obtida[i], formatos[i]),
                                  report::displayText(esperadas[k][i], formatos[i]))
                            << c.faturas << " fatura " << k + 1;
                    else
                        EXPECT_TRUE(obtida[i].isNull()) << c.faturas << " fatura " << k + 1;
                }
            }
        }
    }
}

// Products 10 x 10.1234 + 3 x 2 = 107.234 (IPI on top: 10.1234), freight 10, insurance 5,
// other expenses 2.5. A sale to a reseller and a purchase tax the products alone; another
// sale taxes products, IPI and expenses. No reduction and no rate: nothing.
TEST_F(ImpressaoPedidos, IcmsBase)
{
    // tudo = 107.234 + 10.1234 + 10 + 5 + 2.5 = 134.8574.
    const double produtos = 107.234, ipi = 10.1234, tudo = produtos + ipi + 10 + 5 + 2.5;
    // The expected base is produtos for a REVENDA sale and for a purchase, and tudo for other
    // sales, an empty type included. A reduction keeps base_reduzida % of it; 50 on produtos gives
    // 53.617. A 0 % rate gives 0.
    struct Caso
    {
        bool venda;
        QString tipo;
        double icms, base_reduzida;
        double base;
    } casos[] = {
        {true, "REVENDA", 18, 0, produtos},
        {true, "CONSUMIDOR", 18, 0, tudo},
        {true, "", 18, 0, tudo},
        {true, "REVENDA", 18, 50, produtos * 0.5},
        {true, "CONSUMIDOR", 12, 61.111, tudo * 0.61111},
        {true, "CONSUMIDOR", 0, 0, 0},
        {true, "REVENDA", 0, 0, 0},
        {false, "", 18, 0, produtos},
        {false, "", 18, 50, produtos * 0.5},
        {false, "", 0, 0, 0},
    };
    for (const Caso& c : casos) {
        const relatorio::Dados d = imprime(
            c.venda, pedido(c.venda, {.tipo_cliente = c.tipo, .icms = c.icms, .base_reduzida = c.base_reduzida}));
        const std::string caso =
            QStringLiteral("%1 %2 %3/%4").arg(c.venda).arg(c.tipo).arg(c.icms).arg(c.base_reduzida).toStdString();
        // The base is checked within half a cent, since the printout works at two places.
        EXPECT_NEAR(valor(d, "Base de Cálculo do ICMS").toDouble(), c.base, 0.005) << caso;
        // ICMS is base × rate / 100. For example 134.8574 × 0.18 ≈ 24.27, and 0.006 allows the
        // base's rounding carried through.
        EXPECT_NEAR(valor(d, "Valor do ICMS").toDouble(), c.base * c.icms / 100, 0.006) << caso;
        EXPECT_DOUBLE_EQ(valor(d, "Alíquota ICMS (%)").toDouble(), c.icms);
        EXPECT_DOUBLE_EQ(valor(d, "Base Reduzida ICMS (%)").toDouble(), c.base_reduzida);
        // Products and IPI are the same in every ICMS case.
        EXPECT_NEAR(valor(d, "Valor Total dos Produtos").toDouble(), produtos, 0.005);
        EXPECT_NEAR(valor(d, "Valor Total do IPI").toDouble(), ipi, 0.005);
        // The order total is tudo in every case, so ICMS is never added to it.
        EXPECT_NEAR(valor(d, "Valor Total do Pedido").toDouble(), tudo, 0.01) << caso;
    }
}

// The unit price takes the order's places; quantities, totals and the IPI two. A sale
// prints the price net of IPI, a purchase the item's own price.
TEST_F(ImpressaoPedidos, ItemLinesAndPlaces)
{
    // Only the unit price follows the order's places. Valor IPI is the unit's IPI: 1.01234 with
    // IPI on top, 10.1234 × 10/110 ≈ 0.92031 inside. With IPI inside, a sale prints the net 9.2031
    // as unit price. A purchase keeps 10.1234, while its total is still the net 92.031.
    struct Caso
    {
        bool venda, com_ipi;
        int casas;
        QString formato;
        QVariantList primeira;
    } casos[] = {
        {true, false, 4, "#,##0.0000", {"A01", "PARAFUSO", "7318", "000", "UN", 10.0, 10.1234, 101.234, 10.0, 1.01234}},
        {true, false, 2, "#,##0.00", {"A01", "PARAFUSO", "7318", "000", "UN", 10.0, 10.1234, 101.234, 10.0, 1.01234}},
        {true,
         true,
         2,
         "#,##0.00",
         {"A01", "PARAFUSO", "7318", "000", "UN", 10.0, 10.1234 - 10.1234 * 10 / 110,
          (10.1234 - 10.1234 * 10 / 110) * 10, 10.0, 10.1234 * 10 / 110}},
        {false,
         true,
         4,
         "#,##0.0000",
         {"PARAFUSO", "UN", 10.0, 10.1234, (10.1234 - 10.1234 * 10 / 110) * 10, 10.0, 10.1234 * 10 / 110}},
    };
    for (const Caso& c : casos) {
        const relatorio::Dados d = imprime(c.venda, pedido(c.venda, {.casas = c.casas}), c.com_ipi);
        const QStringList titulos =
            c.venda ? QStringList{"Código", "Produto",        "CF",          "ST",  "Unid.",
                                  "Quant.", "Valor Unitário", "Valor Total", "IPI", "Valor IPI"}
                    : QStringList{"Produto", "Unidade", "Quant.", "Valor Unitário", "Valor Total", "IPI", "Valor IPI"};
        // A sale has ten columns, with code, CF and ST. A purchase has seven.
        ASSERT_EQ(d.colunas.size(), titulos.size());
        for (int i = 0; i < titulos.size(); ++i) {
            EXPECT_EQ(d.colunas[i].titulo, titulos[i]);
            // Columns without a format are skipped. Every formatted column except Valor Unitário
            // must use two places.
            if (d.colunas[i].formato.isEmpty())
                continue;
            EXPECT_EQ(d.colunas[i].formato, titulos[i] == "Valor Unitário" ? c.formato : QString("#,##0.00"))
                << titulos[i].toStdString();
        }
        ASSERT_EQ(d.linhas().size(), 2);
        // Only the first line, A01, is compared with the case's values.
        confere_linhas({d.linhas()[0]}, {c.primeira});
    }
}

// The header, the carrier block and the additional data; an order without nature or
// carrier still prints, with those empty. The order is read by its key: one already
// passed into an invoice (which the list's usual search hides) prints too.
TEST_F(ImpressaoPedidos, HeaderAndCarrier)
{
    // Freight account 3, a carrier, additional data and cod_nota 99 make an order already passed
    // into an invoice, which must still print by its key.
    const int cod = pedido(
        true, {.frete_conta = 3, .transportadora = transportadora(), .adicionais = "ENTREGAR CEDO", .cod_nota = 99});
    const relatorio::Dados d = imprime(true, cod);
    EXPECT_EQ(d.titulo, "Impressão do pedido");
    EXPECT_TRUE(d.carta);
    EXPECT_FALSE(d.paisagem);
    EXPECT_EQ(valor(d, "Emp:").toString(), "FIRMA A");
    EXPECT_EQ(valor(d, "Natureza:").toString(), "5101 - VENDA");
    EXPECT_EQ(valor(d, "Cliente:").toString(), "ALFA LTDA");
    EXPECT_EQ(valor(d, "Emissão:").toDate(), QDate(2009, 3, 5));
    EXPECT_EQ(valor(d, "Transp.:").toString(), "TRANSP RAPIDO");
    EXPECT_EQ(valor(d, "Placa:").toString(), "XYZ9876");
    EXPECT_EQ(valor(d, "UF:").toString(), "SP");
    // Account 3 prints Destinatário. In the cases below, 2 prints Emitente and 1 prints an empty
    // text.
    EXPECT_EQ(valor(d, "Frete p/ Conta:").toString(), "Destinatário");
    EXPECT_EQ(valor(d, "Espécie:").toString(), "CAIXA");
    EXPECT_DOUBLE_EQ(valor(d, "Peso Bruto:").toDouble(), 12.5);
    // Net weight is printed with three places.
    EXPECT_EQ(campo(d, {}, "Peso Líquido:")->formato, "#,##0.000");
    // The summary's last block holds the additional data, in its first field.
    ASSERT_EQ(d.resumo.last().titulo, " Dados Adicionais ");
    EXPECT_EQ(d.resumo.last().secoes[0].campos[0].valor.toString(), "ENTREGAR CEDO");

    // First case: a purchase without a nature and with blank additional data prints those fields
    // empty, and the spaces are not kept. Second case: one with the fixture's nature and no
    // carrier prints the nature only.
    struct Caso
    {
        Pedido p;
        QString natureza, transportadora, conta, adicionais;
    } casos[] = {
        {{.frete_conta = 1, .natureza = -1, .adicionais = "   "}, "", "", "", ""},
        {{.frete_conta = 2}, "5101 - VENDA", "", "Emitente", ""},
    };
    for (const Caso& c : casos) {
        const relatorio::Dados e = imprime(false, pedido(false, c.p));
        EXPECT_EQ(e.titulo, "Pedido de compra");
        EXPECT_EQ(valor(e, "Fornecedor:").toString(), "FORNECE LTDA");
        EXPECT_EQ(valor(e, "Natureza:").toString(), c.natureza);
        EXPECT_EQ(valor(e, "Transp.:").toString(), c.transportadora);
        EXPECT_EQ(valor(e, "Frete p/ Conta:").toString(), c.conta);
        EXPECT_EQ(e.resumo.last().secoes[0].campos[0].valor.toString(), c.adicionais);
    }

    // No such order: nothing to print, and the PDF is refused with a reason.
    EXPECT_FALSE(TQrImp_Pedidos(*DmConexao).dados(987654).has_value());
    QString erro;
    QTemporaryDir pasta;
    // The PDF call fails with a message and writes no file.
    EXPECT_FALSE(pdf_pedido_compra(987654, pasta.filePath("x.pdf"), &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(QFile::exists(pasta.filePath("x.pdf")));
}

// The purchase order's PDF (what is e-mailed) and the sales order's spreadsheet, read back.
TEST_F(ImpressaoPedidos, PdfAndSpreadsheet)
{
    QTemporaryDir pasta;
    // Four price places and two instalments make the PDF show 10,1234 and the first two
    // instalments' values, but not the third's.
    const int compra = pedido(false, {.casas = 4, .faturas = 2, .transportadora = transportadora()});
    QString erro;
    const QString pdf = pasta.filePath(QString::number(compra) + ".pdf");
    ASSERT_TRUE(pdf_pedido_compra(compra, pdf, &erro)) << erro.toStdString();
    const QStringList paginas = paginas_pdf(pdf);
    // Everything must fit on one page, as the footer Página 1 de 1 confirms.
    ASSERT_EQ(paginas.size(), 1);
    for (const char* t :
         {"Pedido de compra", "Fornecedor:", "FORNECE LTDA", "Fatura1", "Fatura2", "Fatura3", "Produtos do Pedido",
          "Valor Unitário", "10,1234", "100,50", "05/05/2009", "Base de Cálculo do ICMS", "Valor Total do Pedido",
          "TRANSP RAPIDO", "12,500", "Página 1 de 1"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t))) << t << "\n" << paginas[0].toStdString();
    EXPECT_FALSE(paginas[0].contains("300,00")); // the third instalment is not printed

    // Long additional data wraps within the page and prints whole.
    const QString adicionais = QString("ENTREGAR NO DEPOSITO DOS FUNDOS ").repeated(12) + "FIMDOTEXTO";
    const int longo = pedido(true, {.adicionais = adicionais});
    const QString pdf_longo = pasta.filePath("longo.pdf");
    // The third argument is false here, for the PDF, and true below, for the .xlsx file.
    ASSERT_TRUE(impressao::grava(imprime(true, longo), pdf_longo, false, &erro)) << erro.toStdString();
    const QString texto = paginas_pdf(pdf_longo).join(' ');
    EXPECT_TRUE(texto.contains("FIMDOTEXTO")) << texto.toStdString();
    // Exactly 12 occurrences show that no part of the text was cut off or printed twice.
    EXPECT_EQ(texto.count("DEPOSITO"), 12);

    const relatorio::Dados venda = imprime(true, pedido(true, {.faturas = 1}));
    const QString xlsx = pasta.filePath("pedido.xlsx");
    ASSERT_TRUE(impressao::grava(venda, xlsx, true, &erro)) << erro.toStdString();
    const QMap<QString, QString> c = celulas_xlsx(xlsx);
    EXPECT_EQ(c.value("A1"), "Impressão do pedido");
    EXPECT_EQ(c.value("A2"), "Emp:");
    EXPECT_EQ(c.value("B2"), "FIRMA A");
    // This finds the caption's cell wherever the layout puts it and keeps its row. mid(1) drops a
    // one-letter column, so A17 gives 17.
    QString linha_total;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        if (it.value() == "Valor Total do Pedido")
            linha_total = it.key().mid(1);
    ASSERT_FALSE(linha_total.isEmpty());
    // The expected total is 134.85: products 107.23 + IPI 10.12 + expenses 17.5, at two places.
    EXPECT_NEAR(c.value("B" + linha_total).toDouble(), 107.23 + 10.12 + 17.5, 0.001);

    // Dates are date cells (days since 30/12/1899 with a date format), not the text of
    // the database's timestamp.
    QString emissao;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        if (it.value() == "Emissão:")
            emissao = "B" + it.key().mid(1);
    ASSERT_FALSE(emissao.isEmpty());
    // The cell holds the serial day count from 30/12/1899. For 5 March 2009 that is 39877.
    EXPECT_EQ(c.value(emissao), QString::number(QDate(1899, 12, 30).daysTo(QDate(2009, 3, 5))));
    EXPECT_EQ(formato_xlsx(xlsx, emissao), "dd/mm/yyyy");
}

// Each line's margin is its products less their external cost; the order's gross margin
// also takes off IPI, ICMS, the commission (5 % for ALFA LTDA) and the expenses.
TEST_F(ImpressaoPedidos, GrossMargin)
{
    // The cases are IPI on top and inside at 18 %, a 50 % reduction, and no ICMS.
    struct Caso
    {
        bool com_ipi;
        double icms, base_reduzida;
    } casos[] = {{false, 18, 0}, {true, 18, 0}, {false, 18, 50}, {false, 0, 0}};
    for (const Caso& c : casos) {
        const int cod = pedido(true, {.icms = c.icms, .base_reduzida = c.base_reduzida});
        const Opcoes opcoes(c.com_ipi);
        const std::optional<relatorio::Dados> d = TQrMargem_Pedidos(*DmConexao).dados(cod);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->titulo, "Relatório de margem bruta do pedido");
        EXPECT_TRUE(d->paisagem);
        EXPECT_TRUE(d->parametros.value(1).endsWith("ALFA LTDA"));

        // Items 10 x 10.1234 at 10 % IPI and 3 x 2.00, external cost 4 a unit.
        const double unit = c.com_ipi ? 10.1234 - 10.1234 * 10 / 110 : 10.1234;
        // IPI of the A01 line is 10 × 10.1234 × 10/110 ≈ 9.2031 inside, or 10.1234 on top.
        const double ipi = c.com_ipi ? 10 * 10.1234 * 10 / 110 : 10 * 10.1234 * 0.1;
        // Columns: code, name, quantity, unit price, products, IPI, products with IPI, unit cost,
        // external cost, margin. Margin is products minus external cost, so B02 costs 12 against 6
        // and shows −6.
        confere_linhas(d->linhas(),
                       {{"A01", "PARAFUSO", 10.0, unit, 10 * unit, ipi, 10 * unit + ipi, 4.0, 40.0, 10 * unit - 40},
                        {"B02", "PORCA", 3.0, 2.0, 6.0, 0.0, 6.0, 4.0, 12.0, -6.0}});
        // valor is the order value: products with IPI plus the 17.5 of freight, insurance and
        // other expenses.
        const double total = 10 * unit + 6, valor = total + ipi + 17.5;
        ASSERT_EQ(d->totais.size(), 1);
        EXPECT_EQ(d->totais[0].rotulo, "Totais");
        confere_linhas({d->totais[0].valores}, {{QVariant(), QVariant(), QVariant(), QVariant(), total, ipi,
                                                 total + ipi, QVariant(), 52.0, total - 52}});

        // Here the expected base is the products alone. It is the full total with no reduction,
        // base_reduzida % of it with one, and 0 when both rate and reduction are 0.
        const double base = c.base_reduzida == 0 && c.icms != 0 ? total : c.base_reduzida * total / 100;
        // Commission is 5 % of the order value. With IPI on top, valor = 134.8574, so the
        // commission ≈ 6.74.
        const double icms = c.icms * base / 100, comissao = valor * 5 / 100;
        const double margem = valor - ipi - icms - 52 - comissao - 17.5;
        EXPECT_NEAR(margem, total - 52 - icms - comissao, 1e-9); // the column's total, less ICMS and commission
        // The summary's first section holds four fields: the two formula texts, each followed by
        // its value.
        const QList<relatorio::Campo>& bloco = d->resumo.value(0).secoes.value(0).campos;
        ASSERT_EQ(bloco.size(), 4);
        // Amounts inside the formula texts go through core::texto_valor, as the fixed 10,00 and
        // 2,50 beside them show.
        const auto a = [](double v) { return core::texto_valor(v); };
        EXPECT_EQ(bloco[0].rotulo, "Valor Pedido = ");
        EXPECT_EQ(bloco[0].valor.toString(),
                  QString("Total Produtos com IPI (%1) + Frete (10,00) + Seguro (5,00) + Outras Despesas (2,50)")
                      .arg(a(total + ipi)));
        // Field 1 is the number that field 0's formula describes, and field 3 is the one field 2
        // describes.
        EXPECT_NEAR(bloco[1].valor.toDouble(), valor, 1e-9);
        EXPECT_EQ(bloco[2].rotulo, "Margem Bruta = ");
        EXPECT_EQ(bloco[2].valor.toString(),
                  QString("Valor Pedido (%1) - IPI (%2) - ICMS (%3) - Custos Externos (52,00) - Comissões(%4)"
                          " - Frete(10,00) - Seguro(5,00) - Outras Despesas(2,50)")
                      .arg(a(valor), a(ipi), a(icms), a(comissao)));
        EXPECT_NEAR(bloco[3].valor.toDouble(), margem, 1e-9);
    }
}

// "Imprimir" lists the products as the list shows them (its search and order) and leaves
// the list on the row the user was on.
TEST_F(ImpressaoPedidos, ProductListReturnsToItsRow)
{
    // These are static hooks. imprime routes the frame's button to imprime_produtos, and
    // ao_mostrar captures each preview's data. Both are reset at the end, so other tests find them
    // unset.
    TFrProdutos::imprime = imprime_produtos;
    QList<relatorio::Dados> mostrados;
    TPreviewRelatorio::ao_mostrar = [&](TPreviewRelatorio& p) { mostrados << p.dados(); };
    // A01 gets a fractional quantity and KG, so the Quant. text can be checked below.
    fx->exec("update produtos set quantidade = 1234.5, medida = 'KG' where codigo = 'A01'");
    TFrProdutos frame;
    frame.inicializa();
    ASSERT_TRUE(frame.BtImprimir->isEnabled());
    fb::Query& lista = DmProdutos->Qy_lista;

    // The expected codes come straight from the table, leaving out the product with key -10.
    const QStringList codigos = testsupport::AppFixture::rows("select codigo from produtos where cod_produto <> -10"
                                                              " order by codigo");
    ASSERT_GE(codigos.size(), 4);
    // Row 2 is selected and the grid synced to it, so the checks after printing can tell whether
    // printing moved the query.
    ASSERT_TRUE(lista.moveTo(2));
    frame.Grid->syncFromQuery();
    const int chave = lista.asInt("COD_PRODUTO");
    frame.BtImprimir->click();
    ASSERT_EQ(mostrados.size(), 1);
    // After printing, the query and the grid must be back on the same row and the same record.
    EXPECT_EQ(lista.currentRow(), 2);
    EXPECT_EQ(lista.asInt("COD_PRODUTO"), chave);
    EXPECT_EQ(frame.Grid->currentRow(), 2);
    const relatorio::Dados& d = mostrados[0];
    EXPECT_EQ(d.titulo, "Listagem de Produtos");
    ASSERT_EQ(d.linhas().size(), codigos.size());
    for (int i = 0; i < codigos.size(); ++i)
        EXPECT_EQ(d.linhas()[i][0].toString(), codigos[i]);
    EXPECT_EQ(d.totais.value(0).rotulo, "Total de produtos");
    // Column 1 of the totals row is the count of listed products.
    EXPECT_EQ(d.totais.value(0).valores.value(1).toInt(), codigos.size());

    // Searched and ordered by name: only those, in that order.
    frame.EdNome->setText("P");
    frame.findChild<QRadioButton*>("RbNome")->click();
    frame.atualiza_lista();
    frame.BtImprimir->click();
    ASSERT_EQ(mostrados.size(), 2);
    // The expected names come from the same filter and order in SQL.
    const QStringList nomes = testsupport::AppFixture::rows("select nome from produtos where cod_produto <> -10"
                                                            " and nome containing 'P' order by nome");
    ASSERT_EQ(mostrados[1].linhas().size(), nomes.size());
    for (int i = 0; i < nomes.size(); ++i)
        EXPECT_EQ(mostrados[1].linhas()[i][1].toString(), nomes[i]);
    EXPECT_EQ(mostrados[1].linhas()[0][1].toString(), "PARAFUSO");
    EXPECT_EQ(mostrados[1].linhas()[0][4].toString(), "1.234,50 KG"); // "Quant.": quantity and unit

    TPreviewRelatorio::ao_mostrar = nullptr;
    TFrProdutos::imprime = nullptr;
}

// The printouts from the command line, on the program itself over the fixture's database.
TEST_F(ImpressaoPedidos, CommandLine)
{
    // One sale with two instalments and one purchase with one, printed by the command lines below.
    const int venda = pedido(true, {.faturas = 2});
    const int compra = pedido(false, {.faturas = 1});
    const ProgramaTeste programa(fx->database());
    const auto arquivo = [&](const char* nome) { return programa.arquivo(nome); };
    // Success gives status 0, gravada in the output and the file written. An unknown order gives
    // 1. A non-numeric key or a missing output option gives 2 with the usage. --help gives 0 and
    // lists the options.
    struct Caso
    {
        QStringList args;
        int status;
        QString saida; // in what the program wrote
        QString arquivo;
    } casos[] = {
        {{"--print-order", QString::number(venda), "--pdf", arquivo("v.pdf")}, 0, "gravada", arquivo("v.pdf")},
        {{"--print-order-margin", QString::number(venda), "--xlsx", arquivo("m.xlsx")},
         0,
         "gravada",
         arquivo("m.xlsx")},
        {{"--print-purchase-order", QString::number(compra), "--pdf", arquivo("c.pdf")},
         0,
         "gravada",
         arquivo("c.pdf")},
        {{"--print-products", "--xlsx", arquivo("p.xlsx")}, 0, "gravada", arquivo("p.xlsx")},
        {{"--print-order", "987654", "--pdf", arquivo("x.pdf")}, 1, "Pedido não encontrado: 987654", arquivo("x.pdf")},
        {{"--print-purchase-order", "abc", "--pdf", arquivo("y.pdf")}, 2, "--print-purchase-order", arquivo("y.pdf")},
        {{"--print-order", QString::number(venda)}, 2, "Uso:", {}},
        {{"--help"}, 0, "--print-order-margin", {}},
    };
    // The test's connection stays closed while the program runs on the same database. It is
    // reopened before the results are read back through it.
    DmConexao->Db.close();
    for (const Caso& c : casos) {
        QString out;
        const int status = programa.executa(c.args, &out);
        EXPECT_EQ(status, c.status) << c.args.join(' ').toStdString() << out.toStdString();
        EXPECT_TRUE(out.contains(c.saida)) << out.toStdString();
        if (!c.arquivo.isEmpty()) {
            // An output file must exist exactly when the status is 0.
            EXPECT_EQ(QFile::exists(c.arquivo), c.status == 0) << c.args.join(' ').toStdString();
        }
    }
    DmConexao->Db.open();
    const QStringList v = paginas_pdf(arquivo("v.pdf"));
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(v[0].contains("Impressão do pedido"));
    EXPECT_TRUE(v[0].contains("ALFA LTDA"));
    EXPECT_TRUE(paginas_pdf(arquivo("c.pdf")).value(0).contains("FORNECE LTDA"));
    EXPECT_EQ(celulas_xlsx(arquivo("m.xlsx")).value("A1"), "Relatório de margem bruta do pedido");
    const QMap<QString, QString> p = celulas_xlsx(arquivo("p.xlsx"));
    EXPECT_EQ(p.value("A1"), "Listagem de Produtos");
    // A3 is the first listed product: the smallest code, leaving out key -10.
    EXPECT_EQ(p.value("A3"),
              testsupport::AppFixture::rows("select first 1 codigo from produtos where cod_produto <> -10"
                                            " order by codigo")
                  .value(0));
}

// The lists' buttons hand the selected order's key to the printouts the shell set, and
// do nothing on an empty list; without a printout set they stay disabled.
TEST_F(ImpressaoPedidos, ListButtonsPrintTheSelectedOrder)
{
    {
        // Without a printout hook set, the lists' print buttons start disabled.
        TFrPedidos sem;
        EXPECT_FALSE(sem.BtImprimir->isEnabled());
        EXPECT_FALSE(sem.BtMargem->isEnabled());
        TFrPedidos_Compras sem_compra;
        EXPECT_FALSE(sem_compra.BtImprimir->isEnabled());
    }
    const int venda = pedido(true, {}), compra = pedido(false, {});
    QList<int> impressos, margens, compras;
    // The hooks record the key each button passes; the widget argument is not used.
    TFrPedidos::imprime = [&](QWidget*, int c) { impressos << c; };
    TFrPedidos::margem = [&](QWidget*, int c) { margens << c; };
    TFrPedidos_Compras::imprime = [&](QWidget*, int c) { compras << c; };

    TFrPedidos frame;
    frame.inicializa();
    // locate selects the new order in the list, and syncFromQuery moves the grid there before the
    // click.
    ASSERT_TRUE(DmPedidos->Qy_lista.locate("COD_PEDIDO", venda));
    frame.Grid->syncFromQuery();
    frame.BtImprimir->click();
    frame.BtMargem->click();
    TFrPedidos_Compras frame_compra;
    frame_compra.inicializa();
    ASSERT_TRUE(dmpedidos_compras->Qy_lista.locate("COD_PEDIDO", compra));
    frame_compra.Grid->syncFromQuery();
    frame_compra.BtImprimir->click();
    EXPECT_EQ(impressos, QList<int>{venda});
    EXPECT_EQ(margens, QList<int>{venda});
    EXPECT_EQ(compras, QList<int>{compra});

    // A number no order has leaves both lists empty. The clicks then must call no hook, so the
    // count stays at three.
    for (QLineEdit* numero : {frame.EdNum_Pedido, frame_compra.EdNum_Pedido})
        numero->setText("999999");
    frame.atualiza_lista();
    frame_compra.atualiza_lista();
    frame.BtImprimir->click();
    frame.BtMargem->click();
    frame_compra.BtImprimir->click();
    EXPECT_EQ(impressos.size() + margens.size() + compras.size(), 3);

    // The hooks are cleared, so the buttons of later tests are disabled again.
    TFrPedidos::imprime = nullptr;
    TFrPedidos::margem = nullptr;
    TFrPedidos_Compras::imprime = nullptr;
}

// The previews: the purchase order also offers a web page, which holds the printout's
// texts, escaped; the sales order does not.
TEST_F(ImpressaoPedidos, PurchasePreviewOffersHtml)
{
    // The purchase's additional data carries <, > and &, to check the HTML escaping.
    const int venda = pedido(true, {}), compra = pedido(false, {.adicionais = "ENTREGA <MANHA> & TARDE"});
    QList<bool> html;
    QList<relatorio::Dados> dados;
    TPreviewRelatorio::ao_mostrar = [&](TPreviewRelatorio& p) {
        // The visibility of AcHtml records whether that preview offers the HTML page.
        html << p.AcHtml->isVisible();
        dados << p.dados();
    };
    imprime_pedido(nullptr, venda);
    imprime_pedido_compra(nullptr, compra);
    imprime_pedido_compra(nullptr, 0); // no order selected: nothing
    TPreviewRelatorio::ao_mostrar = nullptr;
    // Two previews open, not three, since key 0 opens none. Only the purchase's offers HTML.
    ASSERT_EQ(html, (QList<bool>{false, true}));

    QTemporaryDir pasta;
    QString erro;
    const QString arquivo = pasta.filePath("pedido.html");
    // dados[1] is the purchase order's data.
    ASSERT_TRUE(relatorio::escreve_html(dados[1], arquivo, &erro)) << erro.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString h = QString::fromUtf8(f.readAll());
    // At the default two places, the unit price reads 10,12 and the total 134,85 (134.8574
    // rounded). The additional text must appear escaped.
    for (const char* t : {"<h1>Pedido de compra</h1>", "<th>Fornecedor:</th><td>FORNECE LTDA</td>",
                          "<th align=\"right\">Valor Unitário</th>", "<td align=\"right\">10,12</td>",
                          "<th>Valor Total do Pedido</th><td>134,85</td>", "ENTREGA &lt;MANHA&gt; &amp; TARDE"})
        EXPECT_TRUE(h.contains(QString::fromUtf8(t))) << t;
    // A path inside a folder that does not exist makes the write fail with a message.
    EXPECT_FALSE(relatorio::escreve_html(dados[1], pasta.filePath("nada/pedido.html"), &erro));
    EXPECT_FALSE(erro.isEmpty());
}
