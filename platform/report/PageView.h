#pragma once
// The pages of a laid-out report one under the other, as a scrolled view. Only the pages
// in sight are painted, each time they come into sight, so a report of a thousand pages
// opens as fast as one of a single page and costs no memory beyond its laid-out texts.
#include "platform/report/Report.h"

#include <QAbstractScrollArea>

namespace report {

class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPages(QList<PreparedPage> pages, const PageSetup& page);
    int pageCount() const { return int(pages_.size()); }

    // The page at the top of the view, or the one last asked for, from 1 (0 without pages).
    int currentPage() const { return lastPage_; }
    // Scrolls the page's top to the top of the view.
    void setCurrentPage(int number);

    double zoomFactor() const { return zoom_; }
    // A fixed zoom (1.0 = the paper's size on the screen); leaves the fit-to-page mode.
    void setZoomFactor(double factor);
    void zoomIn();
    void zoomOut();
    // The whole page in the view, and kept so as the view is resized.
    void fitToPage();

    // The pages (from 0) that the last paint drew, for checking that only what is in
    // sight is painted.
    QPair<int, int> paintedRange() const { return painted_; }

signals:
    void currentPageChanged(int number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int pageAtTop() const;
    QSizeF pageSize() const; // on the screen at zoom 1
    double pageStep() const; // a page and the gap below it, at the zoom
    void updateScrollBars();
    double fitZoom() const;

    QList<PreparedPage> pages_;
    PageSetup page_;
    double zoom_ = 1.0;
    bool fit_ = false;
    int lastPage_ = 0;
    QPair<int, int> painted_{-1, -1};
};

} // namespace report
