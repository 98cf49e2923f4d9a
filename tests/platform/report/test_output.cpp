/*
 * Tests the report output layer by reading its results back with external tools. writePdf turns
 * prepared pages into a PDF, and pdfinfo and pdftotext check its page count, document information,
 * page size and word positions. setDocumentInfo rewrites the information of PDF bytes already in
 * memory. PreviewWindow shows prepared pages with paging, zoom, saving and lazy painting. The
 * helpers start pdftotext and pdfinfo by name, so those programs must be on PATH for the PDF
 * checks to see anything.
 */
#include "platform/report/Output.h"
#include "platform/report/Preview.h"
#include "platform/ui/Msg.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Waits up to 30 seconds and returns only what reached standard output, decoded as UTF-8. A
// program that cannot start or is cut off gives an empty or partial string, not an error, so a
// missing tool shows up as failed expectations.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "word" -> (xMin, yMin) in points, from pdftotext -bbox, for every occurrence.
QList<QPair<QString, QPointF>> words(const QString& pdf)
{
    // With -bbox, pdftotext writes each word as a <word> element carrying its box, and the final
    // "-" sends that page to standard output.
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    QList<QPair<QString, QPointF>> out;
    // The pattern needs xMin and yMin as the first two attributes. It keeps only those and the
    // word's text, and is static so it is compiled once.
    static const QRegularExpression re(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Matches come in document order, so a test's index 0, 1, 2 walks the words page by page
        // in reading order.
        out.append({m.captured(3), QPointF(m.captured(1).toDouble(), m.captured(2).toDouble())});
    }
    return out;
}

QString info(const QString& pdf, const QString& key)
{
    const QString text = run("pdfinfo", {pdf});
    // MultilineOption lets ^ and $ match each line of pdfinfo's "Key: value" output. The key goes
    // into the pattern unescaped, and a missing key gives an empty string.
    const auto m = QRegularExpression("^" + key + ":\\s*(.*)$", QRegularExpression::MultilineOption).match(text);
    return m.captured(1).trimmed();
}

// One millimetre is kPixelsPerMm pixels and 25.4 mm are 72 points, so one pixel is 72 / (25.4 ×
// kPixelsPerMm) points.
constexpr double kPointsPerPixel = 72.0 / (25.4 * kPixelsPerMm);

} // namespace

TEST(Pdf, TextsAtTheirPlacesWithDocumentInformation)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("r.pdf");
    PreparedPage p1, p2;
    // Each text has zero width, so only its left and top matter here. Each holds one word, which
    // gives three words in all.
    p1.texts.append({"a", QRectF(100, 200, 0, 12), "Primeira", QFont("Arial", 10), false});
    p1.texts.append({"b", QRectF(100, 215, 0, 12), "Ação", QFont("Arial", 10), false});
    p2.texts.append({"c", QRectF(50, 50, 0, 12), "Segunda", QFont("Arial", 10), false});
    QString error;
    ASSERT_TRUE(
        writePdf({p1, p2}, {.widthMm = 150, .heightMm = 100}, {"Título", "Merovix", "Nota", "Merovix"}, file, &error))
        << error.toStdString();
    // The four information strings land as Title, Author and Subject from their first, second and
    // third places. The creation date is filled in without being given.
    EXPECT_EQ(info(file, "Pages"), "2");
    EXPECT_EQ(info(file, "Author"), "Merovix");
    EXPECT_EQ(info(file, "Subject"), "Nota");
    EXPECT_EQ(info(file, "Title"), "Título");
    EXPECT_FALSE(info(file, "CreationDate").isEmpty());
    // 150 x 100 mm in whole points.
    EXPECT_EQ(info(file, "Page size"), "425 x 283 pts");

    const auto w = words(file);
    ASSERT_EQ(w.size(), 3);
    EXPECT_EQ(w[1].first, "Ação");
    // A left of 100 px becomes 100 × kPointsPerPixel points, with one point of slack.
    EXPECT_NEAR(w[0].second.x(), 100 * kPointsPerPixel, 1.0);
    // Same font, so the glyph boxes keep the texts' distance exactly.
    EXPECT_NEAR(w[1].second.y() - w[0].second.y(), 15 * kPointsPerPixel, 0.05);
    EXPECT_EQ(w[2].first, "Segunda");
}

TEST(Pdf, UnwritableFileToldWithReason)
{
    QString error;
    // One empty page and a default page setup are enough to reach the write. A missing folder
    // makes it return false with a non-empty reason.
    EXPECT_FALSE(writePdf({PreparedPage{}}, {}, {}, "/nonexistent-folder/x.pdf", &error));
    EXPECT_FALSE(error.isEmpty());
}

// The writing tells each page as it goes; a progress that throws stops it and the file
// already there stays whole, with no part-written one beside it.
TEST(Pdf, ProgressTellsEachPageAndStopsWithoutTouchingTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("r.pdf");
    QList<PreparedPage> pages(3);
    for (qsizetype i = 0; i < pages.size(); ++i)
        pages[i].texts.append({"a", QRectF(100, 100, 0, 12), QString("Página %1").arg(i + 1), QFont("Arial", 10)});
    QList<QPair<qsizetype, qsizetype>> told;
    QString error;
    // Each call records (pages done, total). The expected {1,3},{2,3},{3,3} shows a call after
    // every page, with the total known from the start.
    const PageProgress tell = [&](qsizetype done, qsizetype count) { told.append({done, count}); };
    ASSERT_TRUE(writePdf(pages, {}, {}, file, &error, tell)) << error.toStdString();
    EXPECT_EQ(told, (QList<QPair<qsizetype, qsizetype>>{{1, 3}, {2, 3}, {3, 3}}));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Keeps the bytes of the finished file to compare after the aborted run.
    const QByteArray before = written.readAll();
    written.close();

    // A type thrown only by this test, so EXPECT_THROW cannot mistake it for anything writePdf
    // itself throws.
    struct Stop
    {
    };
    told.clear();
    EXPECT_THROW(writePdf(pages.mid(0, 2), {}, {}, file, &error,
                          [&](qsizetype done, qsizetype count) {
                              told.append({done, count});
                              if (done == 1)
                                  throw Stop{};
                          }),
                 Stop);
    // A single recorded call shows that writing stopped at the first of the two pages.
    EXPECT_EQ(told.size(), 1);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
    // Only r.pdf is in the folder, so no partial or temporary file was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"r.pdf"});
}

// The information update keeps the file readable by anything reading its last trailer;
// a file without a trailer is left as it was.
TEST(Pdf, DocumentInfoUpdate)
{
    QByteArray bad("%PDF-1.4\nnothing here\n");
    const QByteArray before = bad;
    // Without a trailer the call returns false and leaves every byte as it was.
    EXPECT_FALSE(setDocumentInfo(bad, {"t", "a", "s", "c"}));
    EXPECT_EQ(bad, before);

    QByteArray pdf("%PDF-1.4\n1 0 obj\n<< /CreationDate (D:20090305) >>\nendobj\n"
                   "trailer\n<<\n/Size 5\n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n1234\n%%EOF\n");
    // The new information object takes the old /Size as its number, 5. The new trailer then reads
    // /Size 6 and /Info 5 0 R, keeps /Root, and links back with /Prev 1234.
    ASSERT_TRUE(setDocumentInfo(pdf, {"T", "A", "S", "C"}));
    // lastIndexOf finds the appended trailer rather than the original one.
    const QString tail = QString::fromLatin1(pdf.mid(pdf.lastIndexOf("trailer")));
    EXPECT_TRUE(tail.contains("/Size 6")) << tail.toStdString();
    EXPECT_TRUE(tail.contains("/Info 5 0 R"));
    EXPECT_TRUE(tail.contains("/Root 2 0 R"));
    EXPECT_TRUE(tail.contains("/Prev 1234"));
    // The cross-reference entry points at the new object.
    const auto m = QRegularExpression(R"(5 1\n(\d{10}) 00000 n \n)").match(QString::fromLatin1(pdf));
    // Cross-reference subsection "5 1" holds one entry for object 5. Its ten-digit byte offset
    // into pdf must land on "5 0 obj".
    ASSERT_TRUE(m.hasMatch());
    EXPECT_TRUE(pdf.mid(m.captured(1).toLongLong()).startsWith("5 0 obj"));
    EXPECT_TRUE(pdf.contains("/CreationDate (D:20090305)"));
}

TEST(Preview, PagesNavigationAndPdf)
{
    QList<PreparedPage> pages(3);
    for (int i = 0; i < 3; ++i)
        pages[i].texts.append({"t", QRectF(10, 10, 0, 12), QString("Página%1").arg(i + 1), QFont("Arial", 10), false});
    PreviewWindow w;
    w.setDocument(pages, {.widthMm = 100, .heightMm = 100}, {"Doc", "Merovix", "Nota", "Merovix"});
    w.show();
    // currentPage counts from 1, and the label shows it with a space on each side.
    EXPECT_EQ(w.Preview->pageCount(), 3);
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(w.LbPagina->text(), " Página 1 de 3 ");
    w.AcUltima->trigger();
    EXPECT_EQ(w.currentPage(), 3);
    // Next on the last page clamps rather than wrapping.
    w.AcProxima->trigger(); // stays on the last
    EXPECT_EQ(w.currentPage(), 3);
    w.AcAnterior->trigger();
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_EQ(w.LbPagina->text(), " Página 2 de 3 ");
    w.AcPrimeira->trigger();
    EXPECT_EQ(w.currentPage(), 1);
    w.AcMais->trigger();
    EXPECT_GT(w.Preview->zoomFactor(), 1.0);
    w.Ac100->trigger();
    EXPECT_DOUBLE_EQ(w.Preview->zoomFactor(), 1.0);

    QTemporaryDir dir;
    ASSERT_TRUE(w.savePdf(dir.filePath("p.pdf")));
    EXPECT_EQ(info(dir.filePath("p.pdf"), "Pages"), "3");
    // The hook records message boxes instead of showing them, so savePdf's one failure report can
    // be checked.
    ui::MsgHook hook;
    EXPECT_FALSE(w.savePdf("/nonexistent-folder/p.pdf"));
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_TRUE(hook.shown[0].text.startsWith("Não foi possível gravar o arquivo /nonexistent-folder/p.pdf"));

    // New pages replace the old ones.
    w.setDocument({pages[0]}, {.widthMm = 100, .heightMm = 100}, {});
    EXPECT_EQ(w.Preview->pageCount(), 1);
}

// A long report opens without painting its pages: only those in sight are drawn, and
// paging moves what is drawn with it.
TEST(Preview, PaintsOnlyThePagesInSight)
{
    QList<PreparedPage> pages(1000);
    for (int i = 0; i < pages.size(); ++i)
        pages[i].texts.append({"t", QRectF(10, 10, 0, 12), QString::number(i + 1), QFont("Arial", 10), false});
    PreviewWindow w;
    w.resize(800, 600);
    w.setDocument(pages, {.widthMm = 210, .heightMm = 297}, {});
    w.show();
    w.fitToPage();
    // grab() forces a real paint of the viewport, so paintedRange reflects what was actually
    // drawn.
    w.Preview->viewport()->grab();
    // paintedRange is a 0-based inclusive pair. After fitting one page, only index 0 was drawn.
    EXPECT_EQ(w.Preview->paintedRange(), qMakePair(0, 0));
    EXPECT_EQ(w.LbPagina->text(), " Página 1 de 1000 ");

    w.Preview->setCurrentPage(500);
    w.Preview->viewport()->grab();
    // setCurrentPage takes the 1-based number 500, which paints index 499.
    EXPECT_EQ(w.Preview->paintedRange(), qMakePair(499, 499));
    EXPECT_EQ(w.LbPagina->text(), " Página 500 de 1000 ");

    // At 100 % a page is taller than the view: still the one page asked for, at the top.
    w.Ac100->trigger();
    EXPECT_EQ(w.currentPage(), 500);
    w.AcUltima->trigger();
    w.Preview->viewport()->grab();
    // Only the end of the range is checked, since at 100 % more than one page may be in sight.
    EXPECT_EQ(w.Preview->paintedRange().second, 999);
    EXPECT_EQ(w.LbPagina->text(), " Página 1000 de 1000 ");
    w.AcAnterior->trigger();
    EXPECT_EQ(w.currentPage(), 999);
}
