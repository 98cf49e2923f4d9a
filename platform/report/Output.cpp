/*
 * Turns prepared report pages into paper or a PDF file. writePdf paints every page through
 * paintAll into a PDF held in memory, then setDocumentInfo appends an incremental update with the
 * document information, and writeFile puts the finished bytes on disk in one step. paperLayout
 * gives the PDF writer, and the printer, a sheet of the page's size with no margins, so the
 * report's own layout decides every position.
 */
#include "platform/report/Output.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace report {

QPageLayout paperLayout(const PageSetup& page)
{
    // A sheet of no size cannot be drawn on: the smallest one stands in.
    const QSizeF size(std::max(page.widthMm, 1.0), std::max(page.heightMm, 1.0));
    return QPageLayout(QPageSize(size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

// A paged device already stands on its first sheet when painting begins, so only the pages after
// the first call newPage(); calling it for page 0 would leave a blank sheet. progress gets pages
// done and the total, e.g. (1, 3), (2, 3), (3, 3) for three pages.
void paintAll(const QList<PreparedPage>& pages, QPagedPaintDevice& device, QPainter& painter,
              const PageProgress& progress)
{
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, pages[i]);
        if (progress)
            progress(i + 1, pages.size());
    }
}

namespace {

// A PDF text string in UTF-16 with its byte-order mark, as hex: any character is safe.
QByteArray pdfText(const QString& text)
{
    // Each UTF-16 unit goes high byte first, after the mark, so "A" becomes FEFF0041 once
    // hex-encoded; as hex, parentheses and backslashes in the text need no escaping.
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

} // namespace

bool writePdf(const QList<PreparedPage>& pages, const PageSetup& page, const DocumentInfo& info,
              const QString& fileName, QString* error, const PageProgress& progress)
{
    // The PDF is built in memory so that setDocumentInfo can append to its tail, and so that a
    // progress callback that throws leaves the target file untouched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        writer.setPageLayout(paperLayout(page));
        QPainter painter(&writer);
        // The painter is declared after the writer, so it is destroyed first; ending it finishes
        // the PDF, and the trailer exists in the buffer only once this scope closes.
        paintAll(pages, writer, painter, progress);
    }
    QByteArray pdf = buffer.data();
    // A false result is ignored: the file is then written with the information the writer set
    // itself.
    setDocumentInfo(pdf, info);
    return writeFile(fileName, pdf, error);
}

bool writeFile(const QString& fileName, const QByteArray& data, QString* error)
{
    const QFileInfo target(fileName);
    if (target.isDir()) {
        if (error)
            *error = QStringLiteral("%1 é uma pasta.").arg(fileName);
        return false;
    }
    if (target.exists() && !target.isFile()) {
        // A rename would put a file where the device was.
        QFile file(fileName);
        // The flush is checked along with the byte count, and close()'s own error afterwards,
        // because the last buffered write can fail only when it reaches the device.
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()) {
            if (error)
                *error = file.errorString();
            return false;
        }
        file.close();
        if (file.error() != QFileDevice::NoError) {
            if (error)
                *error = file.errorString();
            return false;
        }
        return true;
    }
    // QSaveFile writes a temporary file beside the target and commit() renames it over the name;
    // on a failed write or commit the temporary is dropped and any old file stays as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool setDocumentInfo(QByteArray& pdf, const DocumentInfo& info)
{
    // The last trailer and the cross-reference offset after it.
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    const qsizetype start = pdf.lastIndexOf("startxref");
    // The update is appended rather than edited in, so every byte offset already in the file stays
    // valid. With /Size 12, objects 0 to 11 exist; the new dictionary becomes object 12, and the
    // new trailer says /Size 13 with /Prev pointing at the old table.
    if (trailer < 0 || start < trailer)
        return false;
    // Only the text from the last trailer on is searched, so values of an earlier trailer are not
    // picked up; Latin-1 maps each byte to one character, so binary bytes do not break the match.
    const QString tail = QString::fromLatin1(pdf.mid(trailer));
    const auto size = QRegularExpression(R"(/Size\s+(\d+))").match(tail);
    const auto root = QRegularExpression(R"(/Root\s+(\d+\s+\d+)\s+R)").match(tail);
    const auto xref = QRegularExpression(R"(startxref\s+(\d+))").match(tail);
    if (!size.hasMatch() || !root.hasMatch() || !xref.hasMatch())
        return false;
    bool ok = false;
    const qint64 objects = size.captured(1).toLongLong(&ok);
    if (!ok || objects <= 0)
        return false;

    QByteArray created;
    // The whole file is searched because the writer's own information dictionary is an earlier
    // object; only a date written as a literal string in parentheses is carried over.
    const auto date = QRegularExpression(R"(/CreationDate\s*(\([^)]*\)))").match(QString::fromLatin1(pdf));
    if (date.hasMatch())
        created = date.captured(1).toLatin1();

    QByteArray update;
    // A newline first puts the new object on a line of its own; infoOffset counts it.
    if (!pdf.endsWith('\n'))
        update += '\n';
    const qint64 infoOffset = pdf.size() + update.size();
    update += QByteArray::number(objects) + " 0 obj\n<<\n";
    update += "/Title " + pdfText(info.title) + "\n";
    update += "/Author " + pdfText(info.author) + "\n";
    update += "/Subject " + pdfText(info.subject) + "\n";
    update += "/Creator " + pdfText(info.creator) + "\n";
    update += "/Producer " + pdfText(info.creator) + "\n";
    if (!created.isEmpty())
        update += "/CreationDate " + created + "\n";
    update += ">>\nendobj\n";
    const qint64 xrefOffset = pdf.size() + update.size();
    // Cross-reference entries are fixed at 20 bytes each, hence offsets of ten digits and the
    // trailing space; object 0 heads the free list.
    update += "xref\n0 1\n0000000000 65535 f \n";
    update += QByteArray::number(objects) + " 1\n";
    // An offset of 5321 is written as 0000005321.
    update += QByteArray::number(infoOffset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(objects + 1) + "\n/Info " + QByteArray::number(objects)
              + " 0 R\n/Root " + root.captured(1).toLatin1() + " R\n/Prev " + xref.captured(1).toLatin1() + "\n>>\n";
    update += "startxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    pdf += update;
    return true;
}

} // namespace report
