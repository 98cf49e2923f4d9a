#pragma once
// The DANFE, the printed auxiliary document of an electronic invoice, drawn from the
// invoice's XML alone on A4 portrait: receipt stub, emitter, key and barcode, addressee,
// instalments, taxes, carrier, products (continued on further pages) and additional
// data, as boxes of caption and value laid out on the report layer's pages, so that the
// preview, the printer and the PDF show it as they show every report.
#include "nfe/danfe/LeituraNFe.h"
#include "platform/report/Output.h"

class QWidget;

namespace danfe {

report::PageSetup pagina();
report::DocumentInfo informacoes(const Nota& nota);
QList<report::PreparedPage> desenha(const Nota& nota);

// The XML as a PDF file. False with the reason (the XML's or the file's) in *erro.
bool grava_pdf(const QByteArray& xml, const QString& arquivo, QString* erro);
// The XML's DANFE in the reports' preview (print, PDF); a document that cannot be read
// is told in an error box. False when nothing was shown.
bool visualiza(QWidget* parent, const QByteArray& xml);

// The texts of the form, from the XML's own values.
// "3526 1211 ..." : the key in 11 groups of 4 digits.
QString chave_em_grupos(const QString& chave);
// An XML decimal ("2536.64") with Brazilian separators ("2.536,64"), digit for digit;
// with `minimo` at 0 or more, zeros at the end of the decimals go down to that many.
// Text that is not a decimal comes back as it is.
QString decimal(const QString& valor, int minimo = -1);
// "2026-12-10T14:30:00-03:00" -> "10/12/2026" and "14:30:00"; "2027-01-10" -> "10/01/2027".
QString data(const QString& valor);
QString hora(const QString& valor);

// How many items each page takes, in order: the items' heights against the room of the
// first page and of each page after it. An item taller than a page takes one of its own.
QList<int> paginacao(const QList<double>& alturas, double primeira, double demais);

} // namespace danfe
