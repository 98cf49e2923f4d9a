/*
 * Both functions read the invoice's stored NF-e XML from DmNotas and pass it to the danfe module.
 * visualiza_danfe shows it in the preview and reports errors in a box; gravaDanfe writes a PDF,
 * prints the outcome and returns an exit status.
 */
#include "app/DanfeNota.h"

#include "nfe/danfe/Danfe.h"
#include "platform/ui/Msg.h"
#include "sales/notas/Dm_Notas.h"

#include <cstdio>

namespace app {

namespace {

const QString kSemXml = QStringLiteral("A nota %1 não tem XML de NF-e.");

void diz(FILE* saida, const QString& texto)
{
    std::fputs(texto.toLocal8Bit().constData(), saida);
    std::fputc('\n', saida);
}

} // namespace

void visualiza_danfe(QWidget* parent, int cod_nota)
{
    const QByteArray xml = DmNotas->xml_nfe(cod_nota);
    if (xml.isEmpty()) {
        ui::error(parent, kSemXml.arg(cod_nota));
        return;
    }
    danfe::visualiza(parent, xml);
}

int gravaDanfe(int cod_nota, const QString& arquivo)
{
    const QByteArray xml = DmNotas->xml_nfe(cod_nota);
    // The error text starts as the missing-XML message, which is what an empty XML prints;
    // otherwise erro is handed to grava_pdf for its own reason.
    QString erro = kSemXml.arg(cod_nota);
    if (xml.isEmpty() || !danfe::grava_pdf(xml, arquivo, &erro)) {
        diz(stderr, erro);
        return 1;
    }
    diz(stdout, QStringLiteral("DANFE da nota %1 gravado em %2").arg(cod_nota).arg(arquivo));
    return 0;
}

} // namespace app
