/*
 * Holds the report's data sets and bands, lays the bands down pages as placed texts, and paints
 * prepared pages on any paint device. Report::prepare builds a Layout, which walks the bands in a
 * fixed order. For each bound element it reads the data set's current row through displayText.
 * Clipped elements marked fit are shrunk or cut using cached unhinted metrics at the report's own
 * resolution. numberPages adds texts to pages already laid out, and paintPage scales report pixels
 * to the device through deviceScale. Layout moves the cursors of the data sets it reads, so a set
 * bound to both the master and the detail band is used up by the first detail loop.
 */
#include "platform/report/Report.h"

#include "core/Format.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace report {

DataSet::DataSet(QString name, QStringList columns) : name(std::move(name)), columns(std::move(columns)) {}

void DataSet::append(QVariantList row)
{
    // Pads short rows with nulls so every column index is in range. A longer row is kept as it is.
    while (row.size() < columns.size())
        row.append(QVariant());
    rows.append(std::move(row));
}

int DataSet::columnIndex(const QString& column) const
{
    // The search is linear and ignores case. When two columns share a name, the first one wins.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataSet::next()
{
    // The cursor never passes rows.size(), so eof() stays true after any further next().
    if (!eof())
        ++current_;
}

QVariant DataSet::value(const QString& column) const
{
    const int i = columnIndex(column);
    // Returns null for an unknown column, past the last row, or for a row shorter than the column
    // list (rows can also be filled directly).
    if (i < 0 || eof() || i >= rows[current_].size())
        return {};
    return rows[current_][i];
}

QString displayText(const QVariant& value, const QString& format)
{
    // An invalid or null value prints nothing, so an empty bound cell leaves no text.
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return format.isEmpty() ? value.toDate().toString("dd/MM/yyyy") : value.toDate().toString(format);
    case QMetaType::QDateTime:
        return format.isEmpty() ? value.toDateTime().toString("dd/MM/yyyy hh:mm:ss")
                                : value.toDateTime().toString(format);
    case QMetaType::QTime:
        return format.isEmpty() ? value.toTime().toString("hh:mm:ss") : value.toTime().toString(format);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        // When a picture is given, integers and floating values alike go through it as doubles.
        if (!format.isEmpty())
            return core::formatNumber(value.toDouble(), format);
        // Without a picture, floating values go through a fixed picture instead of Qt's own text.
        // Integers keep Qt's text.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return core::formatNumber(value.toDouble(), "0.##########");
        return value.toString();
    default:
        return value.toString();
    }
}

Band& Report::addBand(BandKind kind, double height, DataSet* dataSet)
{
    // A second band of the same kind is overwritten in place, with its elements dropped, so bands_
    // keeps one band of each kind.
    if (Band* b = band(kind)) {
        *b = Band{kind, height, dataSet, {}};
        return *b;
    }
    // deque::emplace_back never moves the bands already held, which keeps earlier returned
    // references valid.
    return bands_.emplace_back(Band{kind, height, dataSet, {}});
}

Band* Report::band(BandKind kind)
{
    for (Band& b : bands_)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

const Band* Report::band(BandKind kind) const
{
    // Shares the lookup with the non-const overload and hands the result back as const.
    return const_cast<Report*>(this)->band(kind);
}

void Report::clear()
{
    bands_.clear();
}

namespace {

// Texts are measured at the report's own resolution, whatever the screen's.
const QImage& measure()
{
    // A 1x1 mono image whose dots per metre give kPixelsPerMm. For example, 3.78 x 1000 = 3780
    // dots per metre, which is about 96 dpi.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_Mono);
        i.setDotsPerMeterX(int(kPixelsPerMm * 1000));
        i.setDotsPerMeterY(int(kPixelsPerMm * 1000));
        return i;
    }();
    return image;
}

} // namespace

QSizeF textSize(const QFont& font, const QString& text, double width)
{
    const QFontMetricsF m(font, &measure());
    // With zero or negative width the text is one line, sized by its advance and the font's
    // height.
    if (width <= 0)
        return {m.horizontalAdvance(text), m.height()};
    // The very tall rectangle lets word wrap grow downward without limit, so the height of the
    // result counts the wrapped lines.
    return m.boundingRect(QRectF(0, 0, width, 1e9), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text).size();
}

namespace {

// The width a line takes in print. Hinting rounds the screen's advances; a PDF keeps the
// glyphs' own, and a little room covers what measuring at another resolution moves.
struct PrintedFont
{
    // Unhinted metrics taken on the measuring image, so widths follow the glyphs' own advances.
    QFontMetricsF metrics;
    // Widths already measured: a long report repeats the same few texts ("0", a month's
    // figures) in thousands of cells, and shaping each again was most of its layout.
    QHash<QString, double> widths{};
};
// Once a font's cache holds this many texts, further widths are measured on each call and not
// stored.
constexpr qsizetype kWidthsKept = 8192; // per font: bounded, whatever the report

PrintedFont& printedFont(const QFont& font)
{
    // A report has a few fonts and many cells: the metrics are made once per font, and
    // the font of the cell before is nearly always the font of this one.
    thread_local std::unordered_map<QString, std::unique_ptr<PrintedFont>> fonts;
    // The cache is per thread, so layouts running on other threads never share it.
    thread_local QFont last;
    thread_local PrintedFont* lastFont = nullptr;
    // Fast path: the same font as the previous call skips the key and the hash lookup.
    if (lastFont && font == last)
        return *lastFont;
    const QString key = font.key();
    auto it = fonts.find(key);
    // Metrics are built once per key. They are held in unique_ptr so the PrintedFont's address,
    // kept in lastFont and returned by reference, survives rehashing.
    if (it == fonts.end()) {
        QFont unhinted(font);
        unhinted.setHintingPreference(QFont::PreferNoHinting);
        it = fonts.emplace(key, std::make_unique<PrintedFont>(PrintedFont{QFontMetricsF(unhinted, &measure())})).first;
    }
    last = font;
    lastFont = it->second.get();
    return *lastFont;
}

const QFontMetricsF& printedMetrics(const QFont& font)
{
    return printedFont(font).metrics;
}

double printedWidth(const QFont& font, const QString& text)
{
    PrintedFont& f = printedFont(font);
    if (auto it = f.widths.constFind(text); it != f.widths.constEnd())
        return *it;
    // Adds 5 % over the raw advance: an advance of 40 px counts as 42 px.
    const double width = f.metrics.horizontalAdvance(text) * 1.05;
    if (f.widths.size() < kWidthsKept)
        f.widths.insert(text, width);
    return width;
}

void fit(PlacedText& t)
{
    // oneLine is set even when the text already fits, so paintPage never wraps a fit element.
    t.oneLine = true;
    const double room = t.rect.width();
    // Empty texts and texts that already fit keep their font and their text.
    if (t.text.isEmpty() || printedWidth(t.font, t.text) <= room)
        return;
    QFont f = t.font;
    const double size = f.pointSizeF();
    // A font sized in pixels reports a point size of -1, so it skips shrinking and goes straight
    // to eliding.
    if (size > 0) {
        // Steps down a quarter point at a time toward kMenorFonte of the size. From 10 pt it tries
        // 9.75, 9.5 and so on down to about 7.
        for (double p = size - 0.25; p >= size * kMenorFonte; p -= 0.25) {
            f.setPointSizeF(p);
            if (printedWidth(f, t.text) <= room) {
                t.font = f;
                return;
            }
        }
        // When no size fits, the smallest size is kept and the text is cut at that size.
        f.setPointSizeF(size * kMenorFonte);
    }
    t.font = f;
    // Elides within room / 1.05 because printedWidth adds 5 %, so the cut text, measured again,
    // stays within room.
    t.text = printedMetrics(f).elidedText(t.text, Qt::ElideRight, room / 1.05);
}

// Lays the bands down the pages; y counts from the top margin.
class Layout
{
public:
    Layout(const Report& r, const PageProgress& progress) : report_(r), progress_(progress)
    {
        const PageSetup& p = r.page;
        // Converts the margins to report pixels: a 10 mm left margin is 37.8 px.
        left_ = p.leftMm * kPixelsPerMm;
        top_ = p.topMm * kPixelsPerMm;
        const Band* footer = r.band(BandKind::PageFooter);
        // A negative footer height counts as zero.
        footerHeight_ = footer ? std::max(0.0, footer->height) : 0.0;
        // footerTop_ counts from the top margin, like y_. On A4 with 10 mm top and bottom margins
        // and a 50 px footer it is (297 - 20) x 3.78 - 50 = 997.06 px.
        footerTop_ = (p.heightMm - p.topMm - p.bottomMm) * kPixelsPerMm - footerHeight_;
    }

    QList<PreparedPage> run()
    {
        // The first page and its header exist before any band is placed, so the title lands under
        // the header.
        startPage();
        place(report_.band(BandKind::Title));
        const Band* master = report_.band(BandKind::MasterData);
        const Band* detail = report_.band(BandKind::DetailData);
        // Without a master band or its data set, the detail rows run once on their own.
        if (master && master->dataSet) {
            DataSet& rows = *master->dataSet;
            // Each master row calls details, which rewinds the detail set, so a separate detail
            // set is printed whole under every master row.
            for (rows.first(); !rows.eof(); rows.next()) {
                place(master);
                details(detail);
            }
        } else {
            details(detail);
        }
        place(report_.band(BandKind::Summary));
        // Closes the last page with its footer. Even a report with no data bands yields one page.
        endPage();
        return pages_;
    }

private:
    void details(const Band* detail)
    {
        // A detail band without a data set places nothing.
        if (!detail || !detail->dataSet)
            return;
        DataSet& rows = *detail->dataSet;
        for (rows.first(); !rows.eof(); rows.next())
            place(detail);
    }

    void startPage()
    {
        pages_.append(PreparedPage{});
        y_ = 0;
        // A fresh page counts as empty, so the first band on it is always placed, however tall it
        // is.
        empty_ = true;
        if (const Band* header = report_.band(BandKind::PageHeader)) {
            put(*header, 0);
            // y_ restarts below the header, using the header's height clamped at zero.
            y_ = std::max(0.0, header->height);
        }
    }

    void endPage()
    {
        // The footer is put at footerTop_ when the page closes, so it sits at the bottom whatever
        // the bands used.
        if (const Band* footer = report_.band(BandKind::PageFooter))
            put(*footer, footerTop_);
        // The count is 0 because the total is not known while laying out. A throw from progress
        // unwinds out of prepare.
        if (progress_)
            progress_(pages_.size(), 0);
    }

    // A band that does not fit goes to the next page, unless the page holds nothing
    // but its header (it would fit nowhere).
    void place(const Band* band)
    {
        if (!band)
            return;
        const double height = std::max(0.0, band->height);
        // Only a page that already holds a band breaks. A band taller than all the room still goes
        // on a fresh page and runs past footerTop_.
        if (!empty_ && y_ + height > footerTop_) {
            endPage();
            startPage();
        }
        put(*band, y_);
        y_ += height;
        empty_ = false;
    }

    void put(const Band& band, double y)
    {
        for (const TextElement& e : band.elements) {
            PlacedText t;
            t.name = e.name;
            t.font = e.font;
            t.color = e.color;
            // Bound elements read the data set's current row at placement time, so the cursor
            // position during run() decides the value.
            t.text = e.dataSet ? displayText(e.dataSet->value(e.field), e.displayFormat) : e.text;
            double width = e.width;
            // autoWidth widens the element to its one-line text width but never narrows it below
            // the width it was given.
            if (e.autoWidth)
                width = std::max(width, textSize(e.font, t.text).width());
            // Element offsets are relative to the band. Adding the margins and the band's y turns
            // them into paper coordinates.
            t.rect = QRectF(left_ + e.left, top_ + y + e.top, width, e.height);
            t.clip = !e.autoWidth;
            t.alignment = e.alignment;
            // Fitting applies only to clipped elements. An autoWidth element is already as wide as
            // its text.
            if (t.clip && e.fit)
                fit(t);
            pages_.last().texts.append(t);
        }
    }

    const Report& report_;
    // Held by reference, so a Layout must not outlive the callable given to prepare.
    const PageProgress& progress_;
    QList<PreparedPage> pages_;
    double left_ = 0, top_ = 0, footerHeight_ = 0, footerTop_ = 0, y_ = 0;
    bool empty_ = true;
};

} // namespace

QList<PreparedPage> Report::prepare(const PageProgress& progress) const
{
    return Layout(*this, progress).run();
}

void numberPages(QList<PreparedPage>& pages, const PageSetup& page, const QString& format, const QFont& font,
                 double top)
{
    // The right edge of the printable area. For example, 210 mm wide with a 10 mm right margin
    // gives 200 x 3.78 = 756 px.
    const double right = (page.widthMm - page.rightMm) * kPixelsPerMm;
    const double height = QFontMetricsF(font).height();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        PlacedText t;
        t.name = QStringLiteral("Pagina");
        // %1 takes the page number and %2 the count: the third of five pages with "Página %1 de
        // %2" reads "Página 3 de 5".
        t.text = format.arg(i + 1).arg(pages.size());
        t.font = font;
        t.clip = true;
        t.alignment = Qt::AlignRight;
        // The box spans from the left margin to the right one, and right alignment puts the text
        // against the right margin.
        const double width = right - page.leftMm * kPixelsPerMm;
        t.rect = QRectF(right - width, page.topMm * kPixelsPerMm + top, width, height);
        pages[i].texts.append(t);
    }
}

double deviceScale(const QPaintDevice& device)
{
    // The device's dpi over the report's 25.4 x 3.78, about 96. A 600 dpi printer gives about 6.25
    // device pixels per report pixel.
    return device.logicalDpiX() / (25.4 * kPixelsPerMm);
}

void paintPage(QPainter& painter, const PreparedPage& page)
{
    const double s = deviceScale(*painter.device());
    const auto scaled = [s](const QRectF& r) { return QRectF(r.left() * s, r.top() * s, r.width() * s, r.height() * s); };
    // Shapes are painted first, so texts lie over frames and fills.
    for (const PlacedShape& shape : page.shapes) {
        const QRectF r = scaled(shape.rect);
        if (shape.kind == PlacedShape::Kind::Fill) {
            painter.fillRect(r, shape.color);
            continue;
        }
        // The width is scaled to the device and kept non-negative. A width of 0 is Qt's cosmetic
        // one-device-pixel pen.
        QPen pen(shape.color, std::max(shape.pen * s, 0.0));
        if (shape.kind == PlacedShape::Kind::DashedLine)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (shape.kind == PlacedShape::Kind::Frame)
            painter.drawRect(r);
        else
            painter.drawLine(r.topLeft(), r.bottomRight());
    }
    // The line height of the font last met: the texts of a page share a few fonts.
    QFont linhaDe;
    // 0 means that no font has been measured yet on this page.
    double linha = 0;
    for (const PlacedText& t : page.texts) {
        // Empty texts are skipped before any font or pen is set.
        if (t.text.isEmpty())
            continue;
        painter.setFont(t.font);
        painter.setPen(t.color);
        const QRectF r = scaled(t.rect);
        // Outlines are placed by hand. addText takes a baseline, so the box's top plus the ascent
        // puts the letters at the top of the box.
        if (t.outline) {
            QFont f = t.font;
            // Pixel size comes from points at 96 dpi times the device scale. 12 pt is 16 report
            // pixels, and about 100 device pixels on a 600 dpi printer.
            f.setPixelSize(std::max(1, qRound(t.font.pointSizeF() * 96.0 / 72.0 * s)));
            const QFontMetricsF m(f);
            const double largura = m.horizontalAdvance(t.text);
            double x = r.left();
            if (t.alignment & Qt::AlignHCenter)
                x += (r.width() - largura) / 2;
            else if (t.alignment & Qt::AlignRight)
                x += r.width() - largura;
            QPainterPath path;
            path.addText(x, r.top() + m.ascent(), f, t.text);
            painter.fillPath(path, t.color);
            continue;
        }
        if (t.clip) {
            // The line height is measured again only when the font changes. It is measured on the
            // painter's device, as drawText lays the text out.
            if (linha == 0 || !(t.font == linhaDe)) {
                linhaDe = t.font;
                linha = QFontMetricsF(t.font, painter.device()).height();
            }
            // Only whole lines show: a box a line and a half high shows its first line,
            // not the top of the wrapped second one.
            const double linhas = std::max(1.0, std::floor(r.height() / linha));
            // save and restore keep this clip from reaching the texts after it.
            painter.save();
            // The clip height is rounded down to whole lines, with at least one line or the box's
            // height. With 20 px lines, a 30 px box clips at 20 px and a 15 px box keeps 15 px.
            painter.setClipRect(QRectF(r.left(), r.top(), r.width(), std::min(r.height(), linhas * linha)));
            // Fitted texts never wrap, and the others wrap within the width. Vertical alignment is
            // always top, whatever the element asked for.
            painter.drawText(r,
                             (t.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop
                                 | (t.oneLine ? Qt::TextSingleLine : Qt::TextWordWrap),
                             t.text);
            painter.restore();
        } else {
            // As wide as its text, and drawn whole even beyond its band.
            painter.drawText(QRectF(r.left(), r.top(), std::max(r.width(), 1.0), std::max(r.height(), 1.0)),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t.text);
        }
    }
}

} // namespace report
