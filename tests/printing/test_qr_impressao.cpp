// The invoice printout built from print model 0: band heights and page from the model's
// measures, one element per object on its band, the suppression table, the binding
// order, the date sample, the additional-information box; checked on the laid-out
// pages and on the PDF (pdftotext -bbox for positions).
#include "app/Frames.h"
#include "db/Dm_Conexao.h"
#include "platform/report/Preview.h"
#include "platform/ui/Msg.h"
#include "printing/Qr_Impressao.h"
#include "printing/dm_Impressao.h"
#include "sales/notas/Fr_Notas.h"
#include "support/AppFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modelo;

namespace {

int insere(const QString& sql)
{
    fb::Query q(DmConexao->Trans_Update, "insere", sql);
    q.execute();
    const int cod = q.value(0).toInt();
    DmConexao->Trans_Update.commit();
    return cod;
}

Objeto objeto(Tipo tipo, int banda, int indice, int left, int top, const QString& texto)
{
    Objeto o;
    o.tipo = tipo;
    o.banda = banda;
    o.indice = indice;
    o.left = left;
    o.top = top;
    o.width = 60;
    o.height = 13;
    o.texto = texto;
    return o;
}

// Words of a PDF with their top-left corner in points, in reading order.
struct Palavra
{
    QString texto;
    double x, y;
};
QList<Palavra> palavras(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<Palavra> out;
    static const QRegularExpression re(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}

QStringList textos(const QList<Palavra>& ps)
{
    QStringList r;
    for (const Palavra& p : ps)
        r << p.texto;
    return r;
}

} // namespace

class QrImpressaoTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_fx = new testsupport::AppFixture("qrimpressao");
        s_empresa = insere("insert into empresas (nome) values ('FIRMA MODELO') returning cod_empresa");
        s_cliente = insere("insert into clientes (nome, cidade, estado) values ('CLIENTE IMPRESSO', 'CAMPINAS', 'SP')"
                           " returning cod_cliente");
        s_transp = insere("insert into transportadoras (nome, placa) values ('TRANSPORTES RAPIDOS', 'CAR1234')"
                          " returning cod_transportadora");
        s_natureza = insere("insert into naturezas (cfop, natureza) values (5101, 'VENDA') returning cod_natureza");
    }
    static void TearDownTestSuite()
    {
        delete s_fx;
        s_fx = nullptr;
    }

protected:
    void SetUp() override { qr = std::make_unique<TQrImpressao>(*DmConexao); }

    // An invoice with n items ("PRODUTO1".."PRODUTOn", quantity 1..n at 10,00), one
    // instalment, nothing chosen as freight (-1), no substitution.
    static int nota(int n, const QString& dados = "OBSERVACOES DA NOTA", int numero = 0)
    {
        static int proximo = 100;
        if (numero == 0)
            numero = proximo++;
        const int cod = insere(
            QStringLiteral("insert into notas (cod_empresa, num_nota, cod_cliente, tipo_cliente, cod_natureza,"
                           " cod_transportadora, placa, data_emissao, dados_adicionais, frete, quantidade, numero,"
                           " peso_bruto, peso_liquido, icms, st, faturas, fatura1_numero, fatura1_venc,"
                           " fatura1_valor, fatura2_numero, fatura2_venc)"
                           " values (%1, %6, %2, 'REVENDA', %3, %4, 'NOT0001', '2009-03-05', '%5', -1, 0, 7, 0, 2.5,"
                           " 18, 'N', 1, 421, '2009-04-05', 100, 422, '2009-05-05') returning cod_nota")
                .arg(s_empresa)
                .arg(s_cliente)
                .arg(s_natureza)
                .arg(s_transp)
                .arg(dados)
                .arg(numero));
        for (int i = 1; i <= n; ++i) {
            const int produto = insere(
                QStringLiteral("insert into produtos (nome, codigo) values ('PRODUTO%1', 'P%1') returning cod_produto")
                    .arg(i));
            insere(QStringLiteral("insert into itens (cod_nota, cod_produto, quantidade, preco, ipi, medida)"
                                  " values (%1, %2, %3, 10, 0, 'UN') returning cod_item")
                       .arg(cod)
                       .arg(produto)
                       .arg(i));
        }
        return cod;
    }

    // A model of the given measures holding `objetos`.
    static void modelo(QList<Objeto> objetos, double header = 7.5, double detail = 1.5, double footer = 3)
    {
        DmImpressao->salva({.pag_largura = 21,
                            .pag_comprimento = 29.7,
                            .margem_esquerda = 1,
                            .margem_direita = 1,
                            .margem_superior = 1,
                            .margem_inferior = 1,
                            .header = header,
                            .detail = detail,
                            .footer = footer,
                            .objetos = std::move(objetos)});
    }

    // Every laid-out text of the invoice's printout, "name=text".
    QStringList impresso(int cod_nota)
    {
        EXPECT_TRUE(qr->abre_nota(cod_nota));
        qr->cria_relatorio();
        QStringList r;
        for (const report::PreparedPage& p : qr->report.prepare())
            for (const report::PlacedText& t : p.texts)
                r << t.name + "=" + t.text;
        return r;
    }

    std::unique_ptr<TQrImpressao> qr;
    static inline testsupport::AppFixture* s_fx = nullptr;
    static inline int s_empresa = 0, s_cliente = 0, s_transp = 0, s_natureza = 0;
};

// Header and product line take their millimetres as pixels, the spacer makes up the rest,
// the footer is true to size; margins and paper in whole millimetres, ties to even.
TEST_F(QrImpressaoTest, PageAndBandsFromTheModel)
{
    struct Caso
    {
        double header, detail, footer;
        double h_cab, h_mestre, h_linha, h_rodape;
    } casos[] = {
        {7.5, 0.5, 3.0, 75, 75 * 3.78 - 75, 5, 113},
        {2.25, 0.25, 1.25, 22, 22 * 3.78 - 75, 2, 47}, // 22.5 -> 22, 2.5 -> 2, 47.25 -> 47
        {0, 0, 0, 0, 0, 0, 0},                         // a negative spacer takes no room
    };
    const int cod = nota(0);
    for (const Caso& c : casos) {
        // Half millimetres everywhere, exact in binary: the rounding alone decides.
        DmImpressao->salva({.pag_largura = 21.25,
                            .pag_comprimento = 30.25,
                            .margem_esquerda = 0.25,
                            .margem_direita = 0.75,
                            .margem_superior = 1.25,
                            .margem_inferior = 1.75,
                            .header = c.header,
                            .detail = c.detail,
                            .footer = c.footer,
                            .objetos = {}});
        ASSERT_TRUE(qr->abre_nota(cod));
        qr->cria_relatorio();
        const report::Report& r = qr->report;
        EXPECT_EQ(r.band(report::BandKind::PageHeader)->height, c.h_cab) << c.header;
        EXPECT_NEAR(std::max(0.0, r.band(report::BandKind::MasterData)->height), std::max(0.0, c.h_mestre), 1e-9);
        EXPECT_EQ(r.band(report::BandKind::DetailData)->height, c.h_linha) << c.detail;
        EXPECT_EQ(r.band(report::BandKind::PageFooter)->height, c.h_rodape) << c.footer;
        EXPECT_EQ(r.band(report::BandKind::MasterData)->dataSet, &qr->dataSet_Nota);
        EXPECT_EQ(r.band(report::BandKind::DetailData)->dataSet, &qr->dataSet_Nota);
        EXPECT_EQ(r.page.widthMm, 212);  // 212.5
        EXPECT_EQ(r.page.heightMm, 302); // 302.5
        EXPECT_EQ(r.page.leftMm, 2);     // 2.5
        EXPECT_EQ(r.page.rightMm, 8);    // 7.5
        EXPECT_EQ(r.page.topMm, 12);     // 12.5
        EXPECT_EQ(r.page.bottomMm, 18);  // 17.5
    }
}

// A field on the product line of an invoice with 12 items prints 12 values, each
// DETAIL x 10 pixels below the previous, the first HEADER x 47.8 - 75 pixels below the
// top margin; header and footer fields once.
TEST_F(QrImpressaoTest, ProductLinesOnThePdf)
{
    modelo({objeto(Tipo::Banco, kDetalhe, 0, 20, 3, "<Produto>"),
            objeto(Tipo::Banco, kCabecalho, 1, 30, 10, "<Cliente>"),
            objeto(Tipo::Banco, kRodape, 2, 40, 5, "<Total Nota>")});
    const int cod = nota(12);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("nota.pdf");
    QString erro;
    ASSERT_TRUE(qr->grava_pdf(cod, pdf, &erro)) << erro.toStdString();

    const QList<Palavra> ps = palavras(pdf);
    QList<Palavra> linhas;
    for (const Palavra& p : ps)
        if (p.texto.startsWith("PRODUTO"))
            linhas << p;
    ASSERT_EQ(linhas.size(), 12);
    const double pt = 72.0 / (25.4 * 3.78); // points per report pixel
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(linhas[i].texto, QString("PRODUTO%1").arg(i + 1));
        EXPECT_NEAR(linhas[i].x, (10 * 3.78 + 20) * pt, 1.0);
        if (i > 0) {
            EXPECT_NEAR(linhas[i].y - linhas[i - 1].y, 15 * pt, 0.05) << i;
        }
    }
    // The first line's glyphs start a little below their element's top, as the header's do.
    Palavra cliente = ps.value(textos(ps).indexOf("CLIENTE"));
    EXPECT_NEAR(linhas[0].y - cliente.y, (7.5 * 47.8 - 75 + 3 - 10) * pt, 0.05);
    EXPECT_EQ(textos(ps).count("CLIENTE"), 1);
    // 12 items of 10,00 x 1..12, no IPI, nothing else: 780,00.
    EXPECT_TRUE(textos(ps).contains("780,00"));
}

// Items that do not fit go on to a next page, which repeats the header and the footer;
// an invoice without items prints only the header and footer.
TEST_F(QrImpressaoTest, PageBreaksRepeatHeaderAndFooter)
{
    modelo({objeto(Tipo::Banco, kDetalhe, 0, 0, 0, "<Produto>"), objeto(Tipo::Texto, kCabecalho, 0, 0, 0, "CABECALHO"),
            objeto(Tipo::Texto, kRodape, 1, 0, 0, "RODAPE")},
           7.5, 15, 3);
    // 150 px per line between 283.5 px (first page) or 75 px (the others) and the footer
    // at 1047 - 113 px: 4 lines on the first page, 5 on the next, the last one on a third.
    const QStringList com = impresso(nota(10));
    EXPECT_EQ(com.count("Texto0=CABECALHO"), 3);
    EXPECT_EQ(com.count("Texto1=RODAPE"), 3);
    EXPECT_EQ(com.filter("Banco0=PRODUTO").size(), 10);
    const QList<report::PreparedPage> paginas = qr->report.prepare();
    ASSERT_EQ(paginas.size(), 3);
    EXPECT_EQ(paginas[0].texts.size(), 4 + 2);
    EXPECT_EQ(paginas[1].texts.size(), 5 + 2);

    const QStringList sem = impresso(nota(0));
    EXPECT_EQ(sem, (QStringList{"Texto0=CABECALHO", "Texto1=RODAPE"}));
}

// Each suppressed token creates no element at all; the others do, bound or not, and
// every element keeps a name of its own.
TEST_F(QrImpressaoTest, SuppressionTable)
{
    struct Caso
    {
        QString ajuste; // set clause applied to the invoice
        QString token;
        bool impresso;
    } casos[] = {
        {"faturas = 1", "<Valor Fatura1>", true},
        {"faturas = 1", "<Valor Fatura2>", false},
        {"faturas = 1", "<Num Fatura2>", true},
        {"faturas = 1", "<Venc. Fatura2>", true},
        {"faturas = 2", "<Valor Fatura2>", true},
        {"faturas = 2", "<Valor Fatura3>", false},
        {"faturas = 3", "<Valor Fatura3>", true},
        {"frete = -1", "<Frete Transp.>", false},
        {"frete = 0", "<Frete Transp.>", false},
        {"frete = 1", "<Frete Transp.>", true},
        {"quantidade = 0", "<Quant. Transp.>", false},
        {"quantidade = 3", "<Quant. Transp.>", true},
        {"numero = 0", "<Número Transp.>", false},
        {"numero = 9", "<NÚMERO TRANSP.>", true}, // upper case: not suppressed, binds nothing
        {"peso_bruto = 0", "<Peso Bruto Transp.>", false},
        {"peso_liquido = 0", "<Peso Líquido Transp.>", false},
        {"peso_liquido = 0", "<peso líquido transp.>", false}, // compared in upper case
        {"peso_liquido = 1.5", "<Peso Líquido Transp.>", true},
        {"st = 'N'", "<Valor ICMS ST>", false},
        {"st = 'N'", "<Base ICMS ST>", false},
        {"st = 'S'", "<Valor ICMS ST>", true},
        {"st = null", "<Base ICMS ST>", true},
        {"st = ''", "<Base ICMS ST>", true},
    };
    const int cod = nota(0);
    for (const Caso& c : casos) {
        s_fx->exec(QStringLiteral("update notas set %1 where cod_nota = %2").arg(c.ajuste).arg(cod));
        modelo({objeto(Tipo::Banco, kCabecalho, 0, 0, 0, "<Cliente>"),
                objeto(Tipo::Banco, kCabecalho, 1, 0, 20, c.token),
                objeto(Tipo::Banco, kRodape, 2, 0, 0, "<Nº Nota >")});
        ASSERT_TRUE(qr->abre_nota(cod));
        qr->cria_relatorio();
        QStringList nomes;
        for (const report::Band* b :
             {qr->report.band(report::BandKind::PageHeader), qr->report.band(report::BandKind::PageFooter)})
            for (const report::TextElement& e : b->elements)
                nomes << e.name;
        const QStringList esperado =
            c.impresso ? QStringList{"Banco0", "Banco1", "Banco2"} : QStringList{"Banco0", "Banco1"};
        EXPECT_EQ(nomes, esperado) << c.ajuste.toStdString() << " " << c.token.toStdString();
        EXPECT_EQ(qr->num_bancos, c.impresso ? 3 : 2);
    }
}

// Tokens bind in the order items, values, carrier, invoice row, nature: <ICMS> to the
// invoice's rate with "##%", <Placa Transp.> to the carrier's plate, <TIPO_CLIENTE> to the
// values; a label keeps its trailing blank; an unknown token prints nothing.
TEST_F(QrImpressaoTest, BindingOrderAndFormats)
{
    struct Caso
    {
        QString token;
        QString conjunto; // empty: unbound
        QString texto;
    } casos[] = {
        {"<ICMS>", "dataSet_Valores", "18%"},
        {"<Placa Transp.>", "dataSet_Transportadora", "CAR1234"},
        {"<UF Placa Transp.>", "dataSet_lista", ""},
        {"<TIPO_CLIENTE>", "dataSet_Valores", "REVENDA"},
        {"<Nº Nota >", "dataSet_lista", "0042"},
        {"<Nº Nota>", "", ""},
        {"<D. Emissão>", "dataSet_lista", "05/03/2009"},
        {"<Venc. Fatura1>", "dataSet_lista", "05/04/2009"},
        {"<Valor Fatura1>", "dataSet_lista", "100,00"},
        {"<Data Saida>", "dataSet_lista", " "},
        {"<Total Nota>", "dataSet_Valores", "30,00"},
        {"<Preço Unit.>", "dataSet_Nota", "10,00"}, // the header comes before the lines: the first item
        {"<CFOP>", "dataSet_Natureza", "5101"},
        {"<Transportadora>", "dataSet_Transportadora", "TRANSPORTES RAPIDOS"},
        {"<Empresa>", "dataSet_lista", "FIRMA MODELO"},
        {"<cliente>", "", ""},
    };
    QList<Objeto> objetos;
    for (int i = 0; i < int(std::size(casos)); ++i)
        objetos << objeto(Tipo::Banco, kCabecalho, i, 0, 15 * i, casos[i].token);
    modelo(objetos);
    const int cod = nota(2, "", 42);
    const QStringList textos = impresso(cod);
    const QList<report::TextElement>& elementos = qr->report.band(report::BandKind::PageHeader)->elements;
    ASSERT_EQ(elementos.size(), qsizetype(std::size(casos)));
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso& c = casos[i];
        EXPECT_EQ(elementos[i].name, QString("Banco%1").arg(i));
        EXPECT_EQ(elementos[i].dataSet ? elementos[i].dataSet->name : QString(), c.conjunto) << c.token.toStdString();
        EXPECT_EQ(textos.value(i), QString("Banco%1=%2").arg(i).arg(c.texto)) << c.token.toStdString();
    }
}

// "Dia 10 de abril de 2006" becomes today's date in Portuguese, in every text that holds
// it exactly; a text differing only in case prints as typed. Empty texts print empty.
TEST_F(QrImpressaoTest, DateSample)
{
    struct Caso
    {
        QDate dia;
        QString texto;
    } casos[] = {
        {QDate(2009, 3, 5), "Dia 05 de março de 2009"},
        {QDate(2026, 12, 31), "Dia 31 de dezembro de 2026"},
        {QDate(2010, 1, 1), "Dia 01 de janeiro de 2010"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TQrImpressao::texto_data(c.dia), c.texto);

    modelo({objeto(Tipo::Texto, kCabecalho, 0, 10, 10, "Dia 10 de abril de 2006"),
            objeto(Tipo::Texto, kRodape, 1, 10, 10, "Dia 10 de abril de 2006"),
            objeto(Tipo::Texto, kCabecalho, 2, 10, 40, "dia 10 de abril de 2006"),
            objeto(Tipo::Texto, kCabecalho, 3, 10, 70, "")});
    qr->hoje = QDate(2009, 3, 5);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("data.pdf");
    QString erro;
    ASSERT_TRUE(qr->grava_pdf(nota(0), pdf, &erro)) << erro.toStdString();
    const QString todo = textos(palavras(pdf)).join(' ');
    EXPECT_EQ(todo.count("Dia 05 de março de 2009"), 2) << todo.toStdString();
    EXPECT_EQ(todo.count("dia 10 de abril de 2006"), 1);
    EXPECT_FALSE(todo.contains("Dia 10 de abril"));
    const QList<report::TextElement>& cab = qr->report.band(report::BandKind::PageHeader)->elements;
    ASSERT_EQ(cab.size(), 3);
    EXPECT_EQ(cab[2].text, "");
    EXPECT_EQ(cab[2].tag, 5);
    EXPECT_EQ(cab[0].width, 0); // the header's texts keep no width of their own
    EXPECT_EQ(qr->report.band(report::BandKind::PageFooter)->elements[0].width, 141);
}

// The box of additional information prints the invoice's text inside its stored width and
// height, clipped, whatever the text's length.
TEST_F(QrImpressaoTest, AdditionalInformationBox)
{
    Objeto caixa = objeto(Tipo::Espaco, kRodape, 0, 30, 20, kTextoEspaco);
    caixa.width = 227;
    caixa.height = 20;
    modelo({caixa});
    const QString longo = "PRIMEIRA LINHA DO TEXTO QUE E BEM MAIS COMPRIDA QUE A CAIXA E CONTINUA ULTIMAPALAVRA";
    const int cod = nota(0, longo);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("laudo.pdf");
    QString erro;
    ASSERT_TRUE(qr->grava_pdf(cod, pdf, &erro)) << erro.toStdString();
    const QList<report::TextElement>& rod = qr->report.band(report::BandKind::PageFooter)->elements;
    ASSERT_EQ(rod.size(), 1);
    EXPECT_EQ(rod[0].text, longo);
    EXPECT_FALSE(rod[0].autoWidth);
    EXPECT_EQ(rod[0].width, 227);
    EXPECT_EQ(rod[0].height, 20);
    const QStringList ps = textos(palavras(pdf));
    EXPECT_TRUE(ps.contains("PRIMEIRA"));
    EXPECT_FALSE(ps.contains("ULTIMAPALAVRA")); // wrapped below the box, clipped
}

TEST_F(QrImpressaoTest, UnknownInvoiceWritesNothing)
{
    modelo({});
    QTemporaryDir dir;
    QString erro;
    EXPECT_FALSE(qr->grava_pdf(999999, dir.filePath("x.pdf"), &erro));
    EXPECT_EQ(erro, "Nota 999999 não encontrada.");
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
}

// merovix --print-invoice COD_NOTA --pdf FILE, run as a script runs it: from a program
// folder with its config.ini, no display. An unknown invoice is told and writes nothing.
TEST_F(QrImpressaoTest, CommandLine)
{
    modelo({objeto(Tipo::Banco, kDetalhe, 0, 20, 3, "<Produto>"),
            objeto(Tipo::Banco, kCabecalho, 1, 30, 10, "<Cliente>")});
    const int cod = nota(3);
    QTemporaryDir pasta;
    ASSERT_TRUE(QFile::copy(MVX_PROGRAM, pasta.filePath("merovix")));
    QFile config(pasta.filePath("config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write((s_fx->database() + "\n" + pasta.path() + "/\n" + pasta.path() + "/\n").toUtf8());
    config.close();

    struct Caso
    {
        QStringList args;
        int status;
        QString saida; // start of stdout (status 0) or stderr
        bool arquivo;
    } casos[] = {
        {{"--print-invoice", QString::number(cod), "--pdf", pasta.filePath("nota.pdf")},
         0,
         "Nota " + QString::number(cod) + " gravada em ",
         true},
        {{"--print-invoice", "999999", "--pdf", pasta.filePath("nenhuma.pdf")},
         1,
         "Nota 999999 não encontrada.",
         false},
        {{"--print-invoice", "abc", "--pdf", pasta.filePath("uso.pdf")}, 2, "Uso: merovix --print-invoice", false},
        {{"--print-invoice", QString::number(cod)}, 2, "Uso: merovix --print-invoice", false},
    };
    // The program opens the database file itself: this process lets go of it meanwhile.
    DmConexao->Db.close();
    for (const Caso& c : casos) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(pasta.filePath("merovix"), c.args);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out =
            QString::fromLocal8Bit(c.status == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.status) << c.args.join(' ').toStdString() << out.toStdString();
        EXPECT_TRUE(out.contains(c.saida)) << out.toStdString();
        EXPECT_EQ(QFile::exists(c.args.value(3)), c.arquivo) << c.args.join(' ').toStdString();
    }
    DmConexao->Db.open();
    const QStringList ps = textos(palavras(pasta.filePath("nota.pdf")));
    EXPECT_EQ(ps.filter(QRegularExpression("^PRODUTO\\d+$")).size(), 3);
    EXPECT_TRUE(ps.contains("CLIENTE"));
}

// "Im&primir" on the invoice list prints the current invoice through the callback the
// shell hands in; the shell's printout shows it in the preview.
TEST_F(QrImpressaoTest, InvoiceListPrintButton)
{
    modelo({objeto(Tipo::Banco, kCabecalho, 0, 30, 10, "<Cliente>")});
    const int cod = nota(1);
    const auto anterior = TFrNotas::imprime;
    QList<int> impressas;
    TFrNotas::imprime = [&](QWidget*, int c) { impressas << c; };
    {
        TFrNotas frame;
        frame.inicializa();
        EXPECT_TRUE(frame.BtImprimir->isEnabled());
        frame.EdNum_Nota->setText(
            testsupport::AppFixture::rows(QString("select num_nota from notas where cod_nota = %1").arg(cod)).value(0));
        frame.atualiza_lista();
        ASSERT_EQ(frame.chave_atual(), cod);
        frame.BtImprimir->click();
        EXPECT_EQ(impressas, QList<int>{cod});
    }
    TFrNotas::imprime = nullptr;
    {
        TFrNotas frame;
        EXPECT_FALSE(frame.BtImprimir->isEnabled());
    }
    TFrNotas::imprime = anterior;

    // The shell's own callback: the preview opens on the invoice's single page.
    app::frameDefs();
    ASSERT_TRUE(bool(TFrNotas::imprime));
    int paginas = -1;
    QString rotulo;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget());
        if (!w)
            return;
        paginas = w->pageCount();
        rotulo = w->LbPagina->text();
        w->close();
    });
    TFrNotas::imprime(nullptr, cod);
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(rotulo, " Página 1 de 1 ");
    // A key not above 0 prints nothing.
    paginas = -1;
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget())) {
            paginas = w->pageCount();
            w->close();
        }
    });
    TFrNotas::imprime(nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(paginas, -1);
}

// A damaged object is left out of the printout and named to the user before the preview;
// the model's other objects still print.
TEST_F(QrImpressaoTest, DamagedObjectToldAndLeftOut)
{
    modelo(
        {objeto(Tipo::Banco, kCabecalho, 0, 30, 10, "<Cliente>"), objeto(Tipo::Texto, kCabecalho, 0, 30, 40, "FIXO")});
    {
        fb::Query q(DmConexao->Trans_Update, "estragado",
                    "insert into obejetos_modelos (cod_modelo, tipo, cod_banda, ini) values (0, 'TEXTO', 1, :ini)");
        q.setBlobBytes("ini", QByteArray("TPF0\x06TLabel\x06Texto1\x04Left\x06\xff", 25));
        q.execute();
        DmConexao->Trans_Update.commit();
    }
    const int cod = nota(1);
    ui::MsgHook hook;
    int paginas = -1;
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget())) {
            paginas = w->pageCount();
            w->close();
        }
    });
    qr->visualiza(nullptr, cod);
    EXPECT_EQ(paginas, 1);
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_TRUE(hook.shown[0].text.contains("Texto1")) << hook.shown[0].text.toStdString();
    const QStringList todos = impresso(cod);
    EXPECT_EQ(todos, (QStringList{"Texto0=FIXO", "Banco0=CLIENTE IMPRESSO"}));
}

// An invoice whose carrier and nature do not exist prints their fields empty; the
// elements are there all the same.
TEST_F(QrImpressaoTest, MissingCarrierAndNaturePrintEmpty)
{
    modelo({objeto(Tipo::Banco, kCabecalho, 0, 0, 0, "<Transportadora>"),
            objeto(Tipo::Banco, kCabecalho, 1, 0, 15, "<CFOP>"),
            objeto(Tipo::Banco, kCabecalho, 2, 0, 30, "<Cliente>")});
    const int cod = nota(1);
    s_fx->exec(
        QStringLiteral("update notas set cod_transportadora = -1, cod_natureza = -1 where cod_nota = %1").arg(cod));
    EXPECT_EQ(impresso(cod), (QStringList{"Banco0=", "Banco1=", "Banco2=CLIENTE IMPRESSO"}));
}
