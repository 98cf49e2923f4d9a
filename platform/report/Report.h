#pragma once
// A small banded report: a page of a given size and margins, bands laid out down the
// page (page header, title, master and detail data bands run over data rows, summary,
// page footer) and text elements on them, fixed or bound to a column of a data set.
// Laying out (prepare) turns it into pages of placed texts, which are painted on any
// paint device: the preview, a printer, a PDF file.
//
// Lengths are in report pixels, 3.78 per millimetre, measured from the band's top-left
// corner; page measures are in millimetres.
#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>

class QPaintDevice;
class QPainter;

namespace report {

inline constexpr double kPixelsPerMm = 3.78;

// Rows of named columns with a cursor, as the bands read them. Column names compare
// without case. Past the last row every value is null.
class DataSet
{
public:
    explicit DataSet(QString name = {}, QStringList columns = {});

    QString name;
    QStringList columns;
    QList<QVariantList> rows;

    // Appends a row in the order of `columns` (missing trailing values are null).
    void append(QVariantList row);
    int columnIndex(const QString& column) const; // -1 when absent

    void first() { current_ = 0; }
    void next();
    bool eof() const { return current_ >= rows.size(); }
    int current() const { return current_; }
    QVariant value(const QString& column) const;

private:
    int current_ = 0;
};

// A value as text: numbers through core::formatNumber pictures ("#,##0.00", "0000"),
// dates and times through Qt's date patterns ("dd/MM/yyyy", "hh:mm"); without a
// format, as Qt writes it. Null is empty.
QString displayText(const QVariant& value, const QString& format);

struct TextElement
{
    QString name{};
    double left = 0, top = 0, width = 0, height = 0;
    // On: the element is as wide as its text and never clipped. Off: the text wraps
    // within width and is clipped to width x height.
    bool autoWidth = true;
    QFont font{};
    QColor color = Qt::black;
    QString text{};             // printed when not bound
    DataSet* dataSet = nullptr; // bound: the current row's `field`
    QString field{};
    QString displayFormat{};
    int tag = 0;
    // Within width, when autoWidth is off (amounts align right under their caption).
    Qt::Alignment alignment = Qt::AlignLeft;
    // With autoWidth off: one line that never passes width. A longer text is printed
    // smaller, down to kMenorFonte of its size, then cut with "…" to what fits; a clip
    // alone would hide the rest on paper but leave it in a PDF's text, under the next
    // column.
    bool fit = false;
};

inline constexpr double kMenorFonte = 0.7;

enum class BandKind { PageHeader, Title, MasterData, DetailData, Summary, PageFooter };

struct Band
{
    BandKind kind{};
    double height = 0;
    DataSet* dataSet = nullptr; // the rows of a data band
    QList<TextElement> elements{};
};

struct PageSetup
{
    double widthMm = 210, heightMm = 297;
    double leftMm = 0, rightMm = 0, topMm = 0, bottomMm = 0;
};

// One text as laid out: its rectangle in pixels from the paper's top-left corner.
struct PlacedText
{
    QString name;
    QRectF rect;
    QString text;
    QFont font;
    bool clip = false;    // wrapped and clipped to rect (autoWidth off)
    bool oneLine = false; // not wrapped: fitted to rect's width (TextElement::fit)
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Drawn as the outline of its letters, one line, not as text: a mark across the page
    // that text extraction and copying do not mix into the lines it crosses.
    bool outline = false;
};

// A frame, a filled rectangle or a line as laid out, in pixels from the paper's top-left
// corner: the boxes of a printed form and the bars of a barcode, drawn as vectors so that
// they stay sharp at any resolution.
struct PlacedShape
{
    enum class Kind { Frame, Fill, Line, DashedLine };
    Kind kind = Kind::Frame;
    QRectF rect{}; // a line runs from the rectangle's top-left to its bottom-right corner
    double pen = 0.5; // line width of frames and lines, in report pixels
    QColor color = Qt::black;
};

struct PreparedPage
{
    QList<PlacedText> texts;
    QList<PlacedShape> shapes{}; // painted before the texts
};

// Told after each page is laid out or written: the pages done and how many there are (0
// while laying out, when the count is not known yet). It may throw to stop the work.
using PageProgress = std::function<void(qsizetype done, qsizetype count)>;

class Report
{
public:
    PageSetup page;
    QString title, author, subject, creator;

    // Adds a band; at most one of each kind (a second one replaces the first). The
    // reference stays valid until clear().
    Band& addBand(BandKind kind, double height, DataSet* dataSet = nullptr);
    Band* band(BandKind kind);
    const Band* band(BandKind kind) const;
    void clear();

    // Lays the report out. Every page carries the page header at its top and the page
    // footer at its bottom; the title follows the first page header. Each row of the
    // master band's data set yields the master band and then, for each row of the
    // detail band's data set, the detail band; a band that does not fit above the
    // footer goes to a new page. A detail band over the same data set as its master
    // leaves that set at its end, so the master comes once, before the first detail.
    // The data sets' cursors are moved.
    QList<PreparedPage> prepare(const PageProgress& progress = {}) const;

private:
    std::deque<Band> bands_;
};

// Writes `format` with %1 the page's number and %2 the count ("Página %1 de %2") on
// every page, right-aligned to the page's right margin, `top` pixels below the top
// margin.
void numberPages(QList<PreparedPage>& pages, const PageSetup& page, const QString& format, const QFont& font,
                 double top);

// The size of a text at the report's resolution: one line as wide as the text, or with a
// width, the text wrapped within it as a clipped element prints it.
QSizeF textSize(const QFont& font, const QString& text, double width = 0);

// Paints one prepared page onto the painter's device, whose origin must be the paper's
// top-left corner (no margins of its own).
void paintPage(QPainter& painter, const PreparedPage& page);

// Pixels of a device per report pixel.
double deviceScale(const QPaintDevice& device);

} // namespace report
