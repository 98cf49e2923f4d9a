#pragma once
// Code 128 barcodes in code set C, which packs two digits in each symbol: the access key
// of an electronic invoice (44 digits) as its printed auxiliary document carries it.
#include <QList>
#include <QString>

namespace danfe {

// The symbol values of an even count of digits: start C (105), one value per pair of
// digits, the check symbol (the start plus each value times its position, modulo 103)
// and stop (106). Empty when the text is empty, odd in length or holds anything else.
QList<int> code128c(const QString& digitos);

// The widths, in modules, of the bars and spaces of a run of symbol values, bar first:
// six per symbol (eleven modules), seven for stop (thirteen, ending on a bar).
QList<int> modulos(const QList<int>& simbolos);

} // namespace danfe
