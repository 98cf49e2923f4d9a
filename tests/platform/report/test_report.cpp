#include "platform/report/Report.h"

#include <QDate>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace report;

namespace {

TextElement field(const QString& name, DataSet& data, const QString& column, double left = 0, double top = 0)
{
    TextElement e;
    e.name = name;
    e.left = left;
    e.top = top;
    e.height = 10;
    e.dataSet = &data;
    e.field = column;
    return e;
}

TextElement fixed(const QString& name, const QString& text, double left = 0, double top = 0)
{
    TextElement e;
    e.name = name;
    e.left = left;
    e.top = top;
    e.height = 10;
    e.text = text;
    return e;
}

// Texts of every page named `name`, with their tops.
QList<QPair<int, double>> tops(const QList<PreparedPage>& pages, const QString& name)
{
    QList<QPair<int, double>> out;
    for (int p = 0; p < pages.size(); ++p)
        for (const PlacedText& t : pages[p].texts)
            if (t.name == name)
                out.append({p, t.rect.top()});
    return out;
}

DataSet items(int n)
{
    DataSet d("itens", {"NOME", "PRECO"});
    for (int i = 0; i < n; ++i)
        d.append({QString("P%1").arg(i + 1), 1.5 * (i + 1)});
    return d;
}

} // namespace

TEST(DisplayText, FormatsByType)
{
    struct Case
    {
        QVariant value;
        QString format;
        QString expected;
    } cases[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {7, "0000", "0007"},
        {18.0, "##%", "18%"},
        {QDate(2009, 3, 5), "dd/MM/yyyy", "05/03/2009"},
        {QDateTime(QDate(2009, 3, 5), QTime(8, 7)), "hh:mm", "08:07"},
        {QString("texto"), "0000", "texto"},
        {QVariant(), "#,##0.00", ""},
        {2.5, "", "2,5"},
        {42, "", "42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayText(c.value, c.format), c.expected) << c.value.toString().toStdString();
}

TEST(DataSet, CursorAndColumnsWithoutCase)
{
    DataSet d("d", {"COD", "Nome"});
    d.append({1});
    d.append({2, "b"});
    d.first();
    EXPECT_EQ(d.value("cod").toInt(), 1);
    EXPECT_TRUE(d.value("NOME").isNull()); // short row filled with nulls
    EXPECT_TRUE(d.value("absent").isNull());
    d.next();
    EXPECT_EQ(d.value("nome").toString(), "b");
    d.next();
    d.next(); // stays at the end
    EXPECT_TRUE(d.eof());
    EXPECT_TRUE(d.value("COD").isNull());
}

// A detail band over the master's own rows: the master comes once as a spacer, then one
// line per row, each the band's height below the previous; header and footer on every
// page, the footer at the bottom above the bottom margin. Each page is told as it ends,
// with no count yet.
TEST(Layout, MasterOnceDetailPerRowWithPageBreaks)
{
    DataSet rows = items(12);
    Report r;
    r.page = {.widthMm = 100, .heightMm = 100, .leftMm = 10, .rightMm = 5, .topMm = 20, .bottomMm = 10};
    r.addBand(BandKind::PageHeader, 30).elements.append(fixed("cab", "Cabeçalho", 5, 2));
    r.addBand(BandKind::MasterData, 40, &rows).elements.append(fixed("mestre", "M"));
    r.addBand(BandKind::DetailData, 20, &rows).elements.append(field("linha", rows, "NOME", 3, 1));
    r.addBand(BandKind::PageFooter, 25).elements.append(fixed("rod", "Rodapé", 0, 4));

    QList<QPair<qsizetype, qsizetype>> told;
    const QList<PreparedPage> pages =
        r.prepare([&](qsizetype done, qsizetype count) { told.append({done, count}); });
    EXPECT_EQ(told, (QList<QPair<qsizetype, qsizetype>>{{1, 0}, {2, 0}}));
    const double top = 20 * kPixelsPerMm;
    const double footerTop = (100 - 20 - 10) * kPixelsPerMm - 25; // 239.6
    // Page 1: 30 header + 40 master, lines at 70, 90, ... while y + 20 <= 239.6: 8 lines.
    // Page 2: lines from 30 on: the other 4.
    const auto lines = tops(pages, "linha");
    ASSERT_EQ(lines.size(), 12);
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < 12; ++i) {
        const int page = i < 8 ? 0 : 1;
        const double y = i < 8 ? 70 + 20 * i : 30 + 20 * (i - 8);
        EXPECT_EQ(lines[i].first, page) << i;
        EXPECT_DOUBLE_EQ(lines[i].second, top + y + 1) << i;
    }
    EXPECT_EQ(tops(pages, "mestre").size(), 1);
    EXPECT_EQ(tops(pages, "cab"), (QList<QPair<int, double>>{{0, top + 2}, {1, top + 2}}));
    EXPECT_EQ(tops(pages, "rod"), (QList<QPair<int, double>>{{0, top + footerTop + 4}, {1, top + footerTop + 4}}));
    EXPECT_DOUBLE_EQ(pages[0].texts[0].rect.left(), 10 * kPixelsPerMm + 5);
    QStringList names;
    for (const PlacedText& t : pages[1].texts)
        if (t.name == "linha")
            names << t.text;
    EXPECT_EQ(names, (QStringList{"P9", "P10", "P11", "P12"}));
}

TEST(Layout, EmptyDataPrintsHeaderAndFooterOnly)
{
    DataSet rows = items(0);
    Report r;
    r.addBand(BandKind::PageHeader, 30).elements.append(fixed("cab", "C"));
    r.addBand(BandKind::MasterData, 40, &rows).elements.append(fixed("mestre", "M"));
    r.addBand(BandKind::DetailData, 20, &rows).elements.append(field("linha", rows, "NOME"));
    r.addBand(BandKind::PageFooter, 25).elements.append(fixed("rod", "R"));
    const auto pages = r.prepare();
    ASSERT_EQ(pages.size(), 1);
    QStringList names;
    for (const PlacedText& t : pages[0].texts)
        names << t.name;
    EXPECT_EQ(names, (QStringList{"cab", "rod"}));
}

// Master rows of their own: each master row brings all its detail rows; title and
// summary come once.
TEST(Layout, MasterAndDetailOverDifferentSetsTitleAndSummary)
{
    DataSet groups("g", {"G"});
    groups.append({"A"});
    groups.append({"B"});
    DataSet rows = items(2);
    Report r;
    r.addBand(BandKind::Title, 10).elements.append(fixed("titulo", "T"));
    r.addBand(BandKind::MasterData, 10, &groups).elements.append(field("grupo", groups, "G"));
    r.addBand(BandKind::DetailData, 10, &rows).elements.append(field("linha", rows, "NOME"));
    r.addBand(BandKind::Summary, 10).elements.append(fixed("soma", "S"));
    const auto pages = r.prepare();
    ASSERT_EQ(pages.size(), 1);
    QStringList texts;
    for (const PlacedText& t : pages[0].texts)
        texts << t.text + "@" + QString::number(t.rect.top());
    EXPECT_EQ(texts, (QStringList{"T@0", "A@10", "P1@20", "P2@30", "B@40", "P1@50", "P2@60", "S@70"}));
}

// A band taller than the room between header and footer still prints, one per page,
// instead of looping.
TEST(Layout, BandTallerThanPageTakesAPageEach)
{
    DataSet rows = items(3);
    Report r;
    r.page = {.widthMm = 50, .heightMm = 50};
    r.addBand(BandKind::DetailData, 1000, &rows).elements.append(field("linha", rows, "NOME"));
    EXPECT_EQ(r.prepare().size(), 3);
}

TEST(Layout, AutoWidthGrowsWithTextFixedWidthClips)
{
    Report r;
    Band& b = r.addBand(BandKind::PageHeader, 100);
    TextElement a = fixed("auto", "um texto bem comprido para medir");
    a.font = QFont("Arial", 10);
    TextElement box = a;
    box.name = "caixa";
    box.autoWidth = false;
    box.width = 30;
    box.height = 20;
    b.elements = {a, box};
    const auto pages = r.prepare();
    ASSERT_EQ(pages[0].texts.size(), 2);
    EXPECT_GT(pages[0].texts[0].rect.width(), 100);
    EXPECT_FALSE(pages[0].texts[0].clip);
    EXPECT_EQ(pages[0].texts[1].rect.size(), QSizeF(30, 20));
    EXPECT_TRUE(pages[0].texts[1].clip);
}

TEST(Layout, PagesNumberedAtTheRightMarginAndAlignmentKept)
{
    Report r;
    r.page = PageSetup{.widthMm = 100, .heightMm = 60, .leftMm = 10, .rightMm = 5, .topMm = 10, .bottomMm = 10};
    DataSet data("d", {"v"});
    for (int i = 0; i < 20; ++i)
        data.append({i});
    Band& detail = r.addBand(BandKind::DetailData, 20, &data);
    TextElement e = field("valor", data, "v");
    e.autoWidth = false;
    e.width = 50;
    e.alignment = Qt::AlignRight;
    detail.elements.append(e);
    QList<PreparedPage> pages = r.prepare();
    ASSERT_GT(pages.size(), 2);
    numberPages(pages, r.page, "Página %1 de %2", QFont(), 4);
    for (int i = 0; i < pages.size(); ++i) {
        const PlacedText& n = pages[i].texts.last();
        EXPECT_EQ(n.text, QString("Página %1 de %2").arg(i + 1).arg(pages.size()));
        EXPECT_EQ(n.alignment, Qt::AlignRight);
        EXPECT_NEAR(n.rect.right(), 95 * kPixelsPerMm, 1e-9);
        EXPECT_NEAR(n.rect.top(), 10 * kPixelsPerMm + 4, 1e-9);
        EXPECT_EQ(pages[i].texts.first().alignment, Qt::AlignRight);
    }
}

// A fixed box shows whole lines only: one a line and a half high shows its first line
// and nothing of the wrapped second, one three lines high shows both.
TEST(Paint, FixedBoxShowsWholeLinesOnly)
{
    const QFont font("Arial", 10);
    QImage probe(10, 10, QImage::Format_RGB32);
    const double linha = QFontMetricsF(font, &probe).height() / deviceScale(probe);
    const auto tinta = [&](double altura) {
        PreparedPage page;
        page.texts.append({"t", QRectF(0, 0, 60, altura), "PRIMEIRA SEGUNDA", font, true});
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            paintPage(p, page);
        }
        // The lowest row with ink.
        const double s = deviceScale(img);
        for (int y = img.height() - 1; y >= 0; --y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    return y / s;
        return -1.0;
    };
    EXPECT_LT(tinta(linha * 1.5), linha);
    EXPECT_GT(tinta(linha * 3), linha);
}

// Frames, fills and lines land where the page puts them: a filled bar is ink through,
// a frame is ink on its edge and paper inside, a line is ink along its run only.
TEST(Paint, ShapesAtTheirPlaces)
{
    PreparedPage page;
    page.shapes.append({PlacedShape::Kind::Fill, QRectF(10, 10, 4, 50)});
    page.shapes.append({PlacedShape::Kind::Frame, QRectF(40, 10, 60, 50), 2});
    page.shapes.append({PlacedShape::Kind::Line, QRectF(120, 30, 60, 0), 2});
    QImage img(200, 100, QImage::Format_RGB32);
    img.setDotsPerMeterX(int(kPixelsPerMm * 1000));
    img.setDotsPerMeterY(int(kPixelsPerMm * 1000));
    img.fill(Qt::white);
    {
        QPainter p(&img);
        paintPage(p, page);
    }
    const auto tinta = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    EXPECT_TRUE(tinta(12, 30));
    EXPECT_FALSE(tinta(16, 30));
    EXPECT_TRUE(tinta(40, 30));
    EXPECT_TRUE(tinta(70, 10));
    EXPECT_FALSE(tinta(70, 30));
    EXPECT_TRUE(tinta(150, 30));
    EXPECT_FALSE(tinta(150, 40));
    EXPECT_FALSE(tinta(190, 30));
}
