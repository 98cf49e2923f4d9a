/*
 * Draws a report's pages one under another on a grey backdrop, with the scroll values in screen
 * pixels. All geometry comes from pageStep(), a page's height at the zoom plus the gap, so page
 * i's top sits at kGap + i * step; pageAtTop, setCurrentPage, updateScrollBars and paintEvent all
 * use this same formula. The zoom is either fixed or fit-to-page, which resizeEvent keeps up to
 * date. lastPage_ holds the page number last reported through currentPageChanged.
 */
#include "platform/report/PageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace report {

namespace {

constexpr double kGap = 12; // screen pixels around and between pages
constexpr double kMinZoom = 0.1, kMaxZoom = 8.0, kZoomStep = 1.25;

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(viewport()->backgroundRole(), QColor(128, 128, 128));
    viewport()->setPalette(p);
    // Vertical scrolling repaints and reports the top page only when it changes; horizontal
    // scrolling only repaints.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        viewport()->update();
        const int page = pageAtTop();
        if (page != lastPage_) {
            lastPage_ = page;
            emit currentPageChanged(page);
        }
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void PageView::setPages(QList<PreparedPage> pages, const PageSetup& page)
{
    pages_ = std::move(pages);
    page_ = page;
    // In fit mode the zoom follows the new paper size before the scroll range is computed.
    if (fit_)
        zoom_ = fitZoom();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    lastPage_ = pageAtTop();
    viewport()->update();
    // Emitted even when the number stays the same, so a listener also learns of the new page
    // count.
    emit currentPageChanged(lastPage_);
}

QSizeF PageView::pageSize() const
{
    // Millimetres become pixels through the logical DPI; at 96 dpi a 210 mm width is about 794 px.
    // A side under 1 mm counts as 1, as in paperLayout, so pageStep is never zero.
    const double dpmm = logicalDpiX() / 25.4;
    return {std::max(page_.widthMm, 1.0) * dpmm, std::max(page_.heightMm, 1.0) * dpmm};
}

double PageView::pageStep() const
{
    return pageSize().height() * zoom_ + kGap;
}

int PageView::pageAtTop() const
{
    if (pages_.isEmpty())
        return 0;
    // The page whose area holds the point a little below the view's top.
    const double y = verticalScrollBar()->value() + kGap / 2 + 1;
    // With a step of 1000 and scroll value 2000, y is 2007 and index 2, so page 3; the clamp keeps
    // the last page when the view is scrolled into the bottom gap.
    const int index = int(std::floor(y / pageStep()));
    return std::clamp(index, 0, int(pages_.size()) - 1) + 1;
}

void PageView::setCurrentPage(int number)
{
    if (pages_.isEmpty())
        return;
    number = std::clamp(number, 1, int(pages_.size()));
    // Page n's top lies at (n - 1) * step; the scroll bar clamps a value past its maximum.
    verticalScrollBar()->setValue(int(std::lround((number - 1) * pageStep())));
    // At the end of the scroll range the top page may be an earlier one; the page asked
    // for is the one meant.
    if (lastPage_ != number) {
        lastPage_ = number;
        emit currentPageChanged(number);
    }
}

void PageView::setZoomFactor(double factor)
{
    fit_ = false;
    // The page is read before the zoom changes and restored after, so zooming keeps the same page
    // at the top rather than the same pixel offset.
    const int page = currentPage();
    zoom_ = std::clamp(factor, kMinZoom, kMaxZoom);
    updateScrollBars();
    setCurrentPage(page);
    viewport()->update();
}

void PageView::zoomIn()
{
    setZoomFactor(zoom_ * kZoomStep);
}

void PageView::zoomOut()
{
    setZoomFactor(zoom_ / kZoomStep);
}

double PageView::fitZoom() const
{
    const QSizeF s = pageSize();
    const QSize v = viewport()->size();
    // A gap is kept on both sides. A viewport of 800x600 and a page of 794x1123 px give zx about
    // 0.98 and zy about 0.51, so the height decides.
    const double zx = (v.width() - 2 * kGap) / s.width();
    const double zy = (v.height() - 2 * kGap) / s.height();
    return std::clamp(std::min(zx, zy), kMinZoom, kMaxZoom);
}

void PageView::fitToPage()
{
    const int page = currentPage();
    fit_ = true;
    zoom_ = fitZoom();
    updateScrollBars();
    setCurrentPage(page);
    viewport()->update();
}

void PageView::updateScrollBars()
{
    const QSizeF s = pageSize() * zoom_;
    const QSize v = viewport()->size();
    // Each page with the gap below it, plus the gap above the first page.
    const double height = pages_.size() * pageStep() + kGap;
    // Scrolling a page at a time pages through the report, as the buttons do.
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(height)) - v.height()));
    verticalScrollBar()->setPageStep(std::max(1, int(pageStep())));
    // A scroll-arrow step is a twentieth of a page at the current zoom.
    verticalScrollBar()->setSingleStep(std::max(1, int(s.height() / 20)));
    // The width covers the page and a gap on each side; when that fits, the range is 0 and
    // paintEvent centres the page.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(s.width() + 2 * kGap)) - v.width()));
    horizontalScrollBar()->setPageStep(std::max(1, v.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, int(s.width() / 20)));
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // In fit mode a resize changes the zoom, so the current page is put back at the top.
    if (fit_) {
        const int page = currentPage();
        zoom_ = fitZoom();
        updateScrollBars();
        setCurrentPage(page);
    } else {
        updateScrollBars();
    }
}

void PageView::paintEvent(QPaintEvent* event)
{
    // Reset first, so a paint with no pages reports none drawn.
    painted_ = {-1, -1};
    if (pages_.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF s = pageSize() * zoom_;
    const double step = pageStep();
    const double top = verticalScrollBar()->value();
    const QRect area = event->rect();
    // Centred when narrower than the view, else scrolled sideways.
    const double left = s.width() + 2 * kGap <= viewport()->width() ? (viewport()->width() - s.width()) / 2
                                                                    : kGap - horizontalScrollBar()->value();
    // Only pages whose rows meet the area to repaint are visited: with step 1000, scroll 2500 and
    // an area from 0 to 600, first is floor(2488 / 1000) = 2 and last is floor(3100 / 1000) = 3.
    const int first = std::max(0, int(std::floor((top + area.top() - kGap) / step)));
    const int last = std::min(int(pages_.size()) - 1, int(std::floor((top + area.bottom()) / step)));
    for (int i = first; i <= last; ++i) {
        const QRectF sheet(left, kGap + i * step - top, s.width(), s.height());
        if (!sheet.intersects(area))
            continue;
        // The shadow is offset by 3 px and drawn before the sheet, so only its right and bottom
        // edges show.
        painter.fillRect(sheet.translated(3, 3), QColor(64, 64, 64));
        painter.fillRect(sheet, Qt::white);
        painter.save();
        // The clip keeps anything a page draws past its sheet off the gap; the page is painted
        // from the sheet's corner, scaled by the zoom.
        painter.setClipRect(sheet);
        painter.translate(sheet.topLeft());
        painter.scale(zoom_, zoom_);
        paintPage(painter, pages_[i]);
        painter.restore();
        if (painted_.first < 0)
            painted_.first = i;
        painted_.second = i;
    }
}

} // namespace report
