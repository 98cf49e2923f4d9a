// A report as a web page.
#include "reports/Relatorio.h"

namespace relatorio {

namespace {

// Each block becomes an optional h3 title and a one-row table with one cell per section. Each
// section is a nested table: an optional title spanning both columns, then one label/value row per
// field. Values are formatted by report::displayText with the field's own format. All text is
// HTML-escaped, but only titles are trimmed.
QString html_blocos(const QList<Bloco>& blocos)
{
    QString h;
    for (const Bloco& b : blocos) {
        if (!b.titulo.isEmpty())
            h += QStringLiteral("<h3>%1</h3>\n").arg(b.titulo.trimmed().toHtmlEscaped());
        h += QStringLiteral("<table class=\"bloco\"><tr>\n");
        for (const Secao& s : b.secoes) {
            h += QStringLiteral("<td><table>\n");
            if (!s.titulo.isEmpty())
                h += QStringLiteral("<tr><th colspan=\"2\">%1</th></tr>\n").arg(s.titulo.trimmed().toHtmlEscaped());
            for (const Campo& c : s.campos)
                h += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n")
                         .arg(c.rotulo.toHtmlEscaped(), report::displayText(c.valor, c.formato).toHtmlEscaped());
            h += QStringLiteral("</table></td>\n");
        }
        h += QStringLiteral("</tr></table>\n");
    }
    return h;
}

} // namespace

bool escreve_html(const Dados& dados, const QString& arquivo, QString* erro)
{
    // The same escaped title fills both %1 slots, the page's title and its h1.
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n"
                               "<h1>%1</h1>\n")
                    .arg(dados.titulo.toHtmlEscaped());
    for (const QString& p : dados.parametros)
        h += QStringLiteral("<p>%1</p>\n").arg(p.toHtmlEscaped());
    h += html_blocos(dados.blocos);
    // Right-aligned only when i names an existing column marked direita; the totals' caption
    // passes -1 and so stays left-aligned.
    const auto celula = [&](const char* tag, int i, const QString& texto) {
        const bool direita = i >= 0 && i < dados.colunas.size() && dados.colunas[i].direita;
        return QStringLiteral("<%1%2>%3</%1>")
            .arg(QLatin1String(tag), direita ? QStringLiteral(" align=\"right\"") : QString(), texto.toHtmlEscaped());
    };
    if (!dados.colunas.isEmpty()) {
        h += QStringLiteral("<table class=\"linhas\">\n<tr>");
        for (int i = 0; i < dados.colunas.size(); ++i)
            h += celula("th", i, dados.colunas[i].titulo);
        h += QStringLiteral("</tr>\n");
        // dados.linhas() joins every group's rows, so the web page shows no group breaks and no
        // group header lines; a short row gives empty cells, since value(i) yields an invalid
        // variant.
        for (const QVariantList& l : dados.linhas()) {
            h += QStringLiteral("<tr>");
            for (int i = 0; i < dados.colunas.size(); ++i)
                h += celula("td", i, report::displayText(l.value(i), dados.colunas[i].formato));
            h += QStringLiteral("</tr>\n");
        }
        for (const Total& t : dados.totais) {
            // The caption takes the first column's cell and amounts start at column 1, so a
            // total's value at index 0 is not written; a total's own format, when set, wins over
            // the column's.
            h += QStringLiteral("<tr>") + celula("th", -1, t.rotulo);
            for (int i = 1; i < dados.colunas.size(); ++i)
                h += celula("th", i,
                            report::displayText(t.valores.value(i),
                                                t.formato.isEmpty() ? dados.colunas[i].formato : t.formato));
            h += QStringLiteral("</tr>\n");
        }
        h += QStringLiteral("</table>\n");
    }
    h += html_blocos(dados.resumo);
    h += QStringLiteral("</body></html>\n");

    QString motivo;
    // Written as UTF-8 to match the declared charset; on failure the optional erro gets a message
    // naming the file and the reason.
    if (!report::writeFile(arquivo, h.toUtf8(), &motivo)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, motivo);
        return false;
    }
    return true;
}

} // namespace relatorio
