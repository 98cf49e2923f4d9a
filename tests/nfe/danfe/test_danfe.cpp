// The DANFE drawn from the XML: what pdftotext reads on each page, the barcode zbarimg
// reads back from each page at 300 dpi, the pages of a long invoice, the watermark, texts
// that never run into each other, and the preview.
#include "Fixtures.h"
#include "nfe/danfe/Danfe.h"
#include "platform/report/Preview.h"
#include "platform/ui/Msg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace danfe;

namespace {

QString roda(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page (or all, with 0) as pdftotext -layout lays it out.
QString texto(const QString& pdf, int pagina = 0)
{
    QStringList args{"-layout"};
    if (pagina > 0)
        args << "-f" << QString::number(pagina) << "-l" << QString::number(pagina);
    return roda("pdftotext", args << pdf << "-");
}

int paginas(const QString& pdf)
{
    const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(roda("pdfinfo", {pdf}));
    return m.captured(1).toInt();
}

QString pdf_de(const QTemporaryDir& dir, const QByteArray& xml, const QString& nome)
{
    const QString arquivo = dir.filePath(nome);
    QString erro;
    EXPECT_TRUE(grava_pdf(xml, arquivo, &erro)) << erro.toStdString();
    return arquivo;
}

// Each item's row shows the item's NCM with its CFOP and quantity on the same line.
void itens_nas_linhas(const QString& pdf, const Nota& nota)
{
    const QStringList linhas = texto(pdf).split('\n');
    for (const Item& i : nota.itens) {
        bool achou = false;
        for (const QString& l : linhas)
            if (l.contains(" " + i.ncm + " ")) {
                achou = true;
                EXPECT_TRUE(l.contains(" " + i.cfop + " ")) << l.toStdString();
                EXPECT_TRUE(l.contains(" " + decimal(i.quantidade) + " ")) << l.toStdString();
            }
        EXPECT_TRUE(achou) << i.ncm.toStdString();
    }
}

// Two texts of a page overlap when their boxes share more than a hair; the watermark lies
// across the page on purpose.
void sem_sobreposicao(const QList<report::PreparedPage>& pags)
{
    const QRectF papel(0, 0, 210 * report::kPixelsPerMm, 297 * report::kPixelsPerMm);
    for (qsizetype p = 0; p < pags.size(); ++p) {
        QList<report::PlacedText> t;
        for (const report::PlacedText& x : pags[p].texts)
            if (!x.outline)
                t << x;
        for (qsizetype i = 0; i < t.size(); ++i) {
            EXPECT_TRUE(t[i].clip) << t[i].text.toStdString();
            EXPECT_TRUE(papel.contains(t[i].rect)) << t[i].text.toStdString();
            for (qsizetype j = i + 1; j < t.size(); ++j) {
                const QRectF r = t[i].rect.intersected(t[j].rect);
                EXPECT_FALSE(r.width() > 0.1 && r.height() > 0.1)
                    << "page " << p + 1 << ": \"" << t[i].text.toStdString() << "\" over \""
                    << t[j].text.toStdString() << "\"";
            }
        }
    }
}

} // namespace

TEST(Danfe, HomologationInvoiceOnPaper)
{
    QTemporaryDir dir;
    const QString pdf = pdf_de(dir, fixtures::homologacao(), "h.pdf");
    const QString t = texto(pdf);
    EXPECT_EQ(paginas(pdf), 1);
    EXPECT_TRUE(t.contains("3526 1211 2223 3300 0181 5500 1000 0012 3411 2345 6784")) << t.toStdString();
    EXPECT_TRUE(t.contains("SEM VALOR FISCAL"));
    EXPECT_TRUE(t.contains(QStringLiteral("SEM VALOR FISCAL - EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO")));
    EXPECT_TRUE(t.contains("FOLHA 1/1"));
    EXPECT_TRUE(t.contains(QStringLiteral("Nº 000.001.234")));
    EXPECT_TRUE(t.contains(QStringLiteral("SÉRIE 001")));
    EXPECT_TRUE(t.contains("2.536,64"));
    EXPECT_TRUE(t.contains("11.222.333/0001-81"));
    EXPECT_TRUE(t.contains("1.268,32"));
    EXPECT_TRUE(t.contains("10/02/2027"));
    EXPECT_TRUE(t.contains("250,5000"));
    EXPECT_TRUE(t.contains(QStringLiteral("ÓLEO")));
    EXPECT_TRUE(t.contains("LOTE 2026-118"));
    EXPECT_TRUE(t.contains(QStringLiteral("ENTREGA NO PERÍODO DA MANHÃ.")));
    itens_nas_linhas(pdf, *le_nfe(fixtures::homologacao(), nullptr));
}

TEST(Danfe, AuthorisedInvoiceShowsItsProtocolAndNoWatermark)
{
    QTemporaryDir dir;
    const QString pdf = pdf_de(dir, fixtures::producao(), "p.pdf");
    const QString t = texto(pdf);
    EXPECT_TRUE(t.contains("135260000123456 - 10/12/2026 15:02:11")) << t.toStdString();
    EXPECT_TRUE(t.contains("3526 1211 2223 3300 0181 5500 1000 0043 2118 7654 3219"));
    EXPECT_FALSE(t.contains("SEM VALOR FISCAL"));
    EXPECT_TRUE(t.contains("1.331,50"));
    EXPECT_TRUE(t.contains("1.592,50"));
    EXPECT_TRUE(t.contains("77889900"));
    EXPECT_TRUE(t.contains("123.456.789-09"));
    // The reform's totals when the invoice has them.
    EXPECT_TRUE(t.contains("VALOR TOTAL DA CBS"));
    EXPECT_TRUE(t.contains("9,00"));
    EXPECT_TRUE(t.contains("Inf. fisco: ICMS RETIDO"));
    itens_nas_linhas(pdf, *le_nfe(fixtures::producao(), nullptr));
    EXPECT_FALSE(texto(pdf_de(dir, fixtures::homologacao(), "h.pdf")).contains("VALOR TOTAL DA CBS"));
}

// Sixty items run over several pages, each with its sheet number, the key in groups and
// a barcode that reads back as the key at 300 dpi.
TEST(Danfe, LongInvoiceOverSeveralPagesEachWithBarcode)
{
    QTemporaryDir dir;
    const QByteArray xml = fixtures::muitos_itens(60);
    const std::optional<Nota> nota = le_nfe(xml, nullptr);
    ASSERT_TRUE(nota);
    ASSERT_EQ(nota->itens.size(), 60);
    const QString pdf = pdf_de(dir, xml, "m.pdf");
    const int n = paginas(pdf);
    ASSERT_GE(n, 2);
    ASSERT_EQ(roda("pdftoppm", {"-r", "300", "-gray", "-png", pdf, dir.filePath("pg")}), QString());
    const QStringList imagens = QDir(dir.path()).entryList({"pg*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(imagens.size(), n);
    for (int p = 1; p <= n; ++p) {
        const QString t = texto(pdf, p);
        EXPECT_TRUE(t.contains(QStringLiteral("FOLHA %1/%2").arg(p).arg(n))) << p;
        EXPECT_TRUE(t.contains("3526 1211 2223 3300 0181 5500 1000 0012 3411 2345 6784")) << p;
        EXPECT_TRUE(t.contains("SEM VALOR FISCAL")) << p;
        const QString lido = roda("zbarimg", {"--raw", "-q", "-Scode128.enable", dir.filePath(imagens[p - 1])});
        EXPECT_EQ(lido.trimmed(), fixtures::kChaveHomologacao) << "page " << p;
    }
    itens_nas_linhas(pdf, *nota);
    for (int i = 1; i <= 60; ++i)
        EXPECT_TRUE(texto(pdf).contains(fixtures::ncm(i))) << i;
}

// Long names, long codes and additional data longer than its box: texts shrink or wrap
// within their boxes, and what the box cannot hold continues after the products.
TEST(Danfe, TextsNeverOverlap)
{
    QByteArray longa = fixtures::producao();
    const QString palavras = QStringLiteral("PALAVRA ").repeated(560) + QStringLiteral("FIMDOTEXTO");
    longa.replace("<infCpl>MERCADORIA ENTREGUE EM 2 PALETES.</infCpl>", "<infCpl>" + palavras.toUtf8() + "</infCpl>");
    longa.replace("<xNome>HIDRÁULICA CARIOCA COMÉRCIO DE MATERIAIS LTDA</xNome>",
                  QStringLiteral("<xNome>%1</xNome>").arg(QStringLiteral("NOME MUITO COMPRIDO ").repeated(3)).toUtf8());
    longa.replace("<cProd>VL-050</cProd>", "<cProd>CODIGO-DE-PRODUTO-MUITO-LONGO-SEM-ESPACOS-0123456789</cProd>");
    for (const QByteArray& xml : {fixtures::homologacao(), fixtures::producao(), fixtures::muitos_itens(60), longa}) {
        const std::optional<Nota> nota = le_nfe(xml, nullptr);
        ASSERT_TRUE(nota);
        sem_sobreposicao(desenha(*nota));
    }
    QTemporaryDir dir;
    const QString t = texto(pdf_de(dir, longa, "l.pdf"));
    EXPECT_TRUE(t.contains(QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)")));
    EXPECT_TRUE(t.contains("FIMDOTEXTO"));
    EXPECT_EQ(t.count("PALAVRA"), 560);
}

TEST(Danfe, Pagination)
{
    const struct
    {
        QList<double> alturas;
        double primeira, demais;
        QList<int> paginas;
    } casos[] = {
        {{}, 100, 200, {0}},
        {{10, 10, 10}, 30, 200, {3}},
        {{10, 10, 10, 10}, 30, 200, {3, 1}},
        {{10, 10, 10, 10, 10}, 15, 20, {1, 2, 2}},
        // An item the first page cannot hold waits for the next; one no page holds takes
        // a page of its own.
        {{50, 10}, 40, 100, {0, 2}},
        {{10, 150, 10}, 40, 100, {1, 1, 1}},
        {{150}, 40, 100, {1}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(paginacao(c.alturas, c.primeira, c.demais), c.paginas);
}

TEST(Danfe, TextsOfTheForm)
{
    EXPECT_EQ(chave_em_grupos(fixtures::kChaveProducao), "3526 1211 2223 3300 0181 5500 1000 0043 2118 7654 3219");
    const struct
    {
        QString xml;
        int minimo;
        QString texto;
    } numeros[] = {
        {"2536.64", -1, "2.536,64"},
        {"0.00", -1, "0,00"},
        {"1234567890123.45", -1, "1.234.567.890.123,45"},
        {"100.0000", -1, "100,0000"},
        {"0.4500000000", 2, "0,45"},
        {"12.3333333333", 2, "12,3333333333"},
        {"8.0000000000", 2, "8,00"},
        {"12", 2, "12"},
        {"-5.10", -1, "-5,10"},
        {"", -1, ""},
        {"1e5", -1, "1e5"},
        {"12.", -1, "12."},
    };
    for (const auto& c : numeros)
        EXPECT_EQ(decimal(c.xml, c.minimo), c.texto) << c.xml.toStdString();
    EXPECT_EQ(data("2026-12-10T14:30:00-03:00"), "10/12/2026");
    EXPECT_EQ(hora("2026-12-10T14:30:00-03:00"), "14:30:00");
    EXPECT_EQ(data("2027-01-10"), "10/01/2027");
    EXPECT_EQ(hora("2027-01-10"), "");
    EXPECT_EQ(data("ontem"), "ontem");
}

TEST(Danfe, BadXmlGivesReasonAndNoFile)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("x.pdf");
    QString erro;
    EXPECT_FALSE(grava_pdf("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe", arquivo, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível ler o XML da NF-e"))) << erro.toStdString();
    EXPECT_FALSE(QFileInfo::exists(arquivo));
}

// The preview is the reports' own (print, PDF); a document that cannot be read is told.
TEST(Danfe, PreviewOrError)
{
    int mostradas = 0;
    QString titulo;
    report::PreviewWindow::aoExibir = [&](report::PreviewWindow& w) {
        mostradas = w.pageCount();
        titulo = w.windowTitle();
        EXPECT_TRUE(w.AcImprimir->isEnabled());
        EXPECT_TRUE(w.AcPdf->isEnabled());
    };
    EXPECT_TRUE(visualiza(nullptr, fixtures::muitos_itens(60)));
    EXPECT_GE(mostradas, 2);
    EXPECT_EQ(titulo, QStringLiteral("DANFE - NF-e 000.001.234"));

    mostradas = 0;
    ui::MsgHook hook;
    EXPECT_FALSE(visualiza(nullptr, "lixo"));
    report::PreviewWindow::aoExibir = nullptr;
    EXPECT_EQ(mostradas, 0);
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_TRUE(hook.shown[0].text.contains("mal formado"));
}

// Not a timed test: the figure is printed for the record.
TEST(Danfe, ThirtyItemsToPdfTime)
{
    QTemporaryDir dir;
    const QByteArray xml = fixtures::muitos_itens(30);
    QString erro;
    ASSERT_TRUE(grava_pdf(xml, dir.filePath("aquece.pdf"), &erro));
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_TRUE(grava_pdf(xml, dir.filePath("t.pdf"), &erro));
    const qint64 ms = relogio.elapsed();
    std::printf("DANFE of 30 items to PDF: %lld ms\n", static_cast<long long>(ms));
    RecordProperty("ms", int(ms));
}
