// The sales and purchase order printouts: instalment columns, the ICMS base of each side,
// the unit price's places, the order read by its key, and the printout as PDF and
// spreadsheet.
#include "Relatorios.h"

#include "db/Dm_Conexao.h"
#include "reports/impressao_pedidos/Qr_Imp_Pedidos.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

struct Pedido
{
    QString tipo_cliente = QStringLiteral("CONSUMIDOR");
    double icms = 18, base_reduzida = 0;
    double frete = 10, seguro = 5, outras = 2.5;
    int casas = 2;
    int faturas = 0;
    int frete_conta = 2;
    int natureza = 0;         // 0: the fixture's sale nature; -1: none
    int transportadora = -1;  // none
    QString adicionais{};
    int cod_nota = -1;
};

int transportadora()
{
    static const int cod = dados_teste::insere(
        "insert into transportadoras (nome, placa) values ('TRANSP RAPIDO', 'ABC1234') returning cod_transportadora");
    return cod;
}

int fornecedor()
{
    static const int cod = dados_teste::insere(
        "insert into fornecedores (nome, email) values ('FORNECE LTDA', 'compras@fornece.com.br') returning cod_fornecedor");
    return cod;
}

// An order of either side with two items: 10 x 10.1234 at 10 % IPI and 3 x 2.00 without.
int pedido(bool venda, const Pedido& p)
{
    static int numero = 500;
    const dados_teste::Base& b = dados_teste::base();
    const int natureza = p.natureza == 0 ? b.venda : p.natureza;
    const QString faturas =
        QStringLiteral("%1, 11, '2009-04-05', 100.5, 12, '2009-05-05', 200.25, 13, '2009-06-05', 300").arg(p.faturas);
    const QString comum =
        QStringLiteral("cod_empresa, num_pedido, data_emissao, cod_natureza, cod_transportadora, placa, estado_placa,"
                       " frete, quantidade, especie, marca, numero, peso_bruto, peso_liquido, icms,"
                       " base_reduzida_icms, valor_frete, valor_seguro, outras_despesas, casas_decimais, dados_adicionais,"
                       " faturas, fatura1_numero, fatura1_venc, fatura1_valor, fatura2_numero, fatura2_venc,"
                       " fatura2_valor, fatura3_numero, fatura3_venc, fatura3_valor, cod_nota");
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
    const int cod =
        venda ? dados_teste::insere(QStringLiteral("insert into pedidos (%1, cod_cliente, tipo_cliente) values (%2, %3,"
                                                   " '%4') returning cod_pedido")
                                        .arg(comum, valores)
                                        .arg(b.alfa)
                                        .arg(p.tipo_cliente))
              : dados_teste::insere(
                    QStringLiteral("insert into pedidos_compras (%1, cod_fornecedor) values (%2, %3) returning cod_pedido")
                        .arg(comum, valores)
                        .arg(fornecedor()));
    const QString itens = venda ? QStringLiteral("itens_pedidos") : QStringLiteral("itens_pedidos_compras");
    for (const auto& [produto, quantidade, preco, ipi] :
         {std::tuple{b.p1, 10.0, 10.1234, 10.0}, std::tuple{b.p2, 3.0, 2.0, 0.0}})
        dados_teste::insere(QStringLiteral("insert into %1 (cod_pedido, cod_produto, quantidade, preco, ipi, medida, cf,"
                                           " st, insumos) values (%2, %3, %4, %5, %6, 'UN', '7318', '000', 4)"
                                           " returning cod_item")
                                .arg(itens)
                                .arg(cod)
                                .arg(produto)
                                .arg(quantidade)
                                .arg(preco)
                                .arg(ipi));
    return cod;
}

// The field with this caption in the header or the summary (the first one found).
const relatorio::Campo* campo(const relatorio::Dados& d, const QString& secao, const QString& rotulo)
{
    for (const QList<relatorio::Bloco>* blocos : {&d.blocos, &d.resumo})
        for (const relatorio::Bloco& b : *blocos)
            for (const relatorio::Secao& s : b.secoes)
                if (secao.isEmpty() || s.titulo == secao)
                    for (const relatorio::Campo& c : s.campos)
                        if (c.rotulo == rotulo)
                            return &c;
    return nullptr;
}

QVariant valor(const relatorio::Dados& d, const QString& rotulo, const QString& secao = {})
{
    const relatorio::Campo* c = campo(d, secao, rotulo);
    EXPECT_NE(c, nullptr) << rotulo.toStdString();
    return c ? c->valor : QVariant();
}

relatorio::Dados imprime(bool venda, int cod, bool com_ipi = false)
{
    std::optional<relatorio::Dados> d;
    if (venda)
        d = TQrImp_Pedidos(*DmConexao).dados(cod, com_ipi);
    else
        d = TQrImp_Pedidos_compras(*DmConexao).dados(cod, com_ipi);
    EXPECT_TRUE(d.has_value());
    return d.value_or(relatorio::Dados{});
}

} // namespace

using ImpressaoPedidos = RelatoriosTest;

// Column k shows instalment k only while FATURAS reaches it.
TEST_F(ImpressaoPedidos, InstalmentColumns)
{
    struct Caso
    {
        int faturas;
        QList<bool> mostradas;
    } casos[] = {{2, {true, true, false}}, {0, {false, false, false}}, {3, {true, true, true}}};
    const QList<QVariantList> esperadas{{11, QDate(2009, 4, 5), 100.5}, {12, QDate(2009, 5, 5), 200.25},
                                        {13, QDate(2009, 6, 5), 300.0}};
    const QStringList formatos{"0", "dd/MM/yyyy", "#,##0.00"};
    for (bool venda : {true, false}) {
        for (const Caso& c : casos) {
            const relatorio::Dados d = imprime(venda, pedido(venda, {.faturas = c.faturas}));
            EXPECT_EQ(valor(d, "Faturas:").toInt(), c.faturas);
            for (int k = 0; k < 3; ++k) {
                const QString s = QStringLiteral(" Fatura%1 ").arg(k + 1);
                const QVariantList obtida{valor(d, "Nº", s), valor(d, "Vencimento", s), valor(d, "Valor", s)};
                for (int i = 0; i < 3; ++i) {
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
    const double produtos = 107.234, ipi = 10.1234, tudo = produtos + ipi + 10 + 5 + 2.5;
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
        const relatorio::Dados d =
            imprime(c.venda, pedido(c.venda, {.tipo_cliente = c.tipo, .icms = c.icms, .base_reduzida = c.base_reduzida}));
        const std::string caso = QStringLiteral("%1 %2 %3/%4").arg(c.venda).arg(c.tipo).arg(c.icms).arg(c.base_reduzida).toStdString();
        EXPECT_NEAR(valor(d, "Base de Cálculo do ICMS").toDouble(), c.base, 0.005) << caso;
        EXPECT_NEAR(valor(d, "Valor do ICMS").toDouble(), c.base * c.icms / 100, 0.006) << caso;
        EXPECT_DOUBLE_EQ(valor(d, "Alíquota ICMS (%)").toDouble(), c.icms);
        EXPECT_DOUBLE_EQ(valor(d, "Base Reduzida ICMS (%)").toDouble(), c.base_reduzida);
        EXPECT_NEAR(valor(d, "Valor Total dos Produtos").toDouble(), produtos, 0.005);
        EXPECT_NEAR(valor(d, "Valor Total do IPI").toDouble(), ipi, 0.005);
        EXPECT_NEAR(valor(d, "Valor Total do Pedido").toDouble(), tudo, 0.01) << caso;
    }
}

// The unit price takes the order's places; quantities, totals and the IPI two. A sale
// prints the price net of IPI, a purchase the item's own price.
TEST_F(ImpressaoPedidos, ItemLinesAndPlaces)
{
    struct Caso
    {
        bool venda, com_ipi;
        int casas;
        QString formato;
        QVariantList primeira;
    } casos[] = {
        {true, false, 4, "#,##0.0000", {"A01", "PARAFUSO", "7318", "000", "UN", 10.0, 10.1234, 101.234, 10.0, 1.01234}},
        {true, false, 2, "#,##0.00", {"A01", "PARAFUSO", "7318", "000", "UN", 10.0, 10.1234, 101.234, 10.0, 1.01234}},
        {true, true, 2, "#,##0.00",
         {"A01", "PARAFUSO", "7318", "000", "UN", 10.0, 10.1234 - 10.1234 * 10 / 110, (10.1234 - 10.1234 * 10 / 110) * 10,
          10.0, 10.1234 * 10 / 110}},
        {false, true, 4, "#,##0.0000",
         {"PARAFUSO", "UN", 10.0, 10.1234, (10.1234 - 10.1234 * 10 / 110) * 10, 10.0, 10.1234 * 10 / 110}},
    };
    for (const Caso& c : casos) {
        const relatorio::Dados d = imprime(c.venda, pedido(c.venda, {.casas = c.casas}), c.com_ipi);
        const QStringList titulos = c.venda ? QStringList{"Código", "Produto", "CF", "ST", "Unid.", "Quant.",
                                                          "Valor Unitário", "Valor Total", "IPI", "Valor IPI"}
                                            : QStringList{"Produto", "Unidade", "Quant.", "Valor Unitário",
                                                          "Valor Total", "IPI", "Valor IPI"};
        ASSERT_EQ(d.colunas.size(), titulos.size());
        for (int i = 0; i < titulos.size(); ++i) {
            EXPECT_EQ(d.colunas[i].titulo, titulos[i]);
            if (d.colunas[i].formato.isEmpty())
                continue;
            EXPECT_EQ(d.colunas[i].formato, titulos[i] == "Valor Unitário" ? c.formato : QString("#,##0.00"))
                << titulos[i].toStdString();
        }
        ASSERT_EQ(d.linhas().size(), 2);
        confere_linhas({d.linhas()[0]}, {c.primeira});
    }
}

// The header, the carrier block and the additional data; an order without nature or
// carrier still prints, with those empty. The order is read by its key: one already
// passed into an invoice (which the list's usual search hides) prints too.
TEST_F(ImpressaoPedidos, HeaderAndCarrier)
{
    const int cod = pedido(true, {.frete_conta = 3, .transportadora = transportadora(), .adicionais = "ENTREGAR CEDO",
                                  .cod_nota = 99});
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
    EXPECT_EQ(valor(d, "Frete p/ Conta:").toString(), "Destinatário");
    EXPECT_EQ(valor(d, "Espécie:").toString(), "CAIXA");
    EXPECT_DOUBLE_EQ(valor(d, "Peso Bruto:").toDouble(), 12.5);
    EXPECT_EQ(campo(d, {}, "Peso Líquido:")->formato, "#,##0.000");
    ASSERT_EQ(d.resumo.last().titulo, " Dados Adicionais ");
    EXPECT_EQ(d.resumo.last().secoes[0].campos[0].valor.toString(), "ENTREGAR CEDO");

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
    EXPECT_FALSE(TQrImp_Pedidos(*DmConexao).dados(987654, false).has_value());
    QString erro;
    QTemporaryDir pasta;
    EXPECT_FALSE(pdf_pedido_compra(987654, pasta.filePath("x.pdf"), &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(QFile::exists(pasta.filePath("x.pdf")));
}

// The purchase order's PDF (what is e-mailed) and the sales order's spreadsheet, read back.
TEST_F(ImpressaoPedidos, PdfAndSpreadsheet)
{
    QTemporaryDir pasta;
    const int compra = pedido(false, {.casas = 4, .faturas = 2, .transportadora = transportadora()});
    QString erro;
    const QString pdf = pasta.filePath(QString::number(compra) + ".pdf");
    ASSERT_TRUE(pdf_pedido_compra(compra, pdf, &erro)) << erro.toStdString();
    const QStringList paginas = paginas_pdf(pdf);
    ASSERT_EQ(paginas.size(), 1);
    for (const char* t : {"Pedido de compra", "Fornecedor:", "FORNECE LTDA", "Fatura1", "Fatura2", "Fatura3",
                          "Produtos do Pedido", "Valor Unitário", "10,1234", "100,50", "05/05/2009",
                          "Base de Cálculo do ICMS", "Valor Total do Pedido", "TRANSP RAPIDO", "12,500",
                          "Página 1 de 1"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t))) << t << "\n" << paginas[0].toStdString();
    EXPECT_FALSE(paginas[0].contains("300,00")); // the third instalment is not printed

    const relatorio::Dados venda = imprime(true, pedido(true, {.faturas = 1}));
    const QString xlsx = pasta.filePath("pedido.xlsx");
    ASSERT_TRUE(impressao::grava(venda, xlsx, &erro)) << erro.toStdString();
    const QMap<QString, QString> c = celulas_xlsx(xlsx);
    EXPECT_EQ(c.value("A1"), "Impressão do pedido");
    EXPECT_EQ(c.value("A2"), "Emp:");
    EXPECT_EQ(c.value("B2"), "FIRMA A");
    QString linha_total;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        if (it.value() == "Valor Total do Pedido")
            linha_total = it.key().mid(1);
    ASSERT_FALSE(linha_total.isEmpty());
    EXPECT_NEAR(c.value("B" + linha_total).toDouble(), 107.23 + 10.12 + 17.5, 0.001);
}
