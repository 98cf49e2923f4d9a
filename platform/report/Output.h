#pragma once
// A laid-out report onto paper or into a PDF file, and the document information a PDF
// carries.
#include "platform/report/Report.h"

#include <QByteArray>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

namespace report {

struct DocumentInfo
{
    QString title, author, subject, creator;
};

// Writes the pages into a PDF file of the page's size, with the document information.
// On failure returns false with the reason in *error. A progress that throws stops the
// writing before anything reaches the file.
bool writePdf(const QList<PreparedPage>& pages, const PageSetup& page, const DocumentInfo& info,
              const QString& fileName, QString* error, const PageProgress& progress = {});

// Writes `data` as the file `fileName`. A new name or a regular file is written aside and
// renamed over it, so a failure leaves no part-written file and the old one whole; a name
// that is something else (a device, a pipe) is written in place, never replaced by a
// file, and a folder is refused. On failure returns false with the reason in *error.
bool writeFile(const QString& fileName, const QByteArray& data, QString* error);

// The paper of the page's size, the whole sheet drawable: the report's margins are its
// own. The PDF and the printer (platform/report/Print.h) take it alike.
QPageLayout paperLayout(const PageSetup& page);

// Paints the pages one a sheet on `device`, telling each to `progress`.
void paintAll(const QList<PreparedPage>& pages, QPagedPaintDevice& device, QPainter& painter,
              const PageProgress& progress = {});

// Gives a PDF (a complete file with a classic cross-reference table) a new document
// information dictionary by an incremental update, keeping its creation date. Returns
// false, leaving pdf untouched, when its trailer cannot be read.
bool setDocumentInfo(QByteArray& pdf, const DocumentInfo& info);

} // namespace report
