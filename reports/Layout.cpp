// A report laid out on the banded layer's pages.
#include "reports/Relatorio.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace relatorio {

// Starts from PageSetup's default size, replaced by letter (215.9 × 279.4 mm) when carta;
// landscape swaps the two, so letter landscape is 279.4 wide by 215.9 high. Every margin is 10 mm.
report::PageSetup pagina(const Dados& dados)
{
    report::PageSetup p;
    if (dados.carta) {
        p.widthMm = 215.9;
        p.heightMm = 279.4;
    }
    if (dados.paisagem)
        std::swap(p.widthMm, p.heightMm);
    p.leftMm = p.rightMm = p.topMm = p.bottomMm = 10;
    return p;
}

// The title, a fixed name in the second and fourth fields, and the parameters joined by " - " as
// the third.
report::DocumentInfo informacoes(const Dados& dados)
{
    return {dados.titulo, QStringLiteral("Merovix"), dados.parametros.join(QStringLiteral(" - ")),
            QStringLiteral("Merovix")};
}

namespace {

// These are in the banded layer's units, the same as the printable width computed from
// kPixelsPerMm below.
constexpr double kLinha = 15;   // a detail line
constexpr double kEspaco = 6;   // between columns
constexpr double kRotulo = 190; // the caption of a total line, before the first amount

QFont fonte(int pontos, bool negrito = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// Every element starts one detail line high; the width is left to the element's defaults unless a
// caller sets it.
report::TextElement texto(const QString& nome, const QString& t, double left, double top, const QFont& f)
{
    report::TextElement e;
    e.name = nome;
    e.text = t;
    e.left = left;
    e.top = top;
    e.height = kLinha;
    e.font = f;
    return e;
}

// Left edges of the columns.
QList<double> posicoes(const Dados& dados)
{
    // Each column starts after the previous one plus a kEspaco gap: widths 100 and 50 give left
    // edges 0 and 106.
    QList<double> x;
    double left = 0;
    for (const Coluna& c : dados.colunas) {
        x.append(left);
        left += c.largura + kEspaco;
    }
    return x;
}

// A fixed-width cell of its column's width and alignment, formatting its value with the column's
// format.
report::TextElement celula(const Coluna& c, double left, double top, const QFont& f)
{
    report::TextElement e = texto(QString(), QString(), left, top, f);
    e.width = c.largura;
    e.autoWidth = false;
    e.alignment = c.direita ? Qt::AlignRight : Qt::AlignLeft;
    e.displayFormat = c.formato;
    e.fit = true; // a long name stays within its column
    return e;
}

// The blocks of a document's header or summary from `y` down, across `largura`; returns
// the y under them. A value wraps within its section and the line grows to hold it.
double poe_blocos(report::Band& banda, const QList<Bloco>& blocos, double y, double largura)
{
    // Sections split the width equally: 700 across two sections gives each 350, the second at x =
    // 350. Within a section, values start after the widest label, enlarged by 1.15 and one gap.
    const QFont normal = fonte(7), negrito = fonte(7, true);
    for (const Bloco& b : blocos) {
        if (!b.titulo.isEmpty()) {
            banda.elements.append(texto(QStringLiteral("Bloco"), b.titulo, 0, y, negrito));
            y += kLinha;
        }
        const double w = b.secoes.isEmpty() ? largura : largura / double(b.secoes.size());
        double fim = y;
        for (int i = 0; i < b.secoes.size(); ++i) {
            const Secao& s = b.secoes[i];
            const double x = i * w;
            double sy = y;
            if (!s.titulo.isEmpty()) {
                banda.elements.append(texto(QStringLiteral("Secao"), s.titulo, x, sy, negrito));
                sy += kLinha;
            }
            double rotulos = 0;
            for (const Campo& c : s.campos)
                if (!c.rotulo.isEmpty())
                    // Printed glyphs run wider than the screen's hinted measure.
                    rotulos = std::max(rotulos, report::textSize(negrito, c.rotulo).width() * 1.15 + kEspaco);
            for (const Campo& c : s.campos) {
                if (!c.rotulo.isEmpty())
                    banda.elements.append(texto(QStringLiteral("Rotulo"), c.rotulo, x, sy, negrito));
                report::TextElement v =
                    texto(QStringLiteral("Valor"), report::displayText(c.valor, c.formato), x + rotulos, sy, normal);
                v.autoWidth = false;
                // The value takes the rest of the section less a gap, never under kEspaco. Its
                // height is the wrapped text's height plus 2, never under one line, and the next
                // field starts below it.
                v.width = std::max(kEspaco, w - rotulos - kEspaco);
                v.height = std::max(kLinha, std::ceil(report::textSize(normal, v.text, v.width).height()) + 2);
                banda.elements.append(v);
                sy += v.height;
            }
            fim = std::max(fim, sy);
        }
        // The next block starts under the tallest section plus a third of a line.
        y = fim + kLinha / 3;
    }
    return y;
}

// One group's pages: the page header (title, parameters, the group's lines, column
// titles), a detail line per row, and, on the last group, the totals. `anteriores` pages come
// before them, for the progress of the run.
QList<report::PreparedPage> paginas_grupo(const Dados& dados, const Grupo& grupo, bool com_totais, qsizetype anteriores)
{
    report::Report r;
    r.page = pagina(dados);
    const QList<double> x = posicoes(dados);
    const QFont normal = fonte(7), titulo = fonte(11, true), negrito = fonte(7, true);

    const QList<int> fins = fins_acima(dados);
    const bool acima = !fins.isEmpty();
    // Title, one line per parameter and group line, two for the half-line gap and the column
    // titles, and one more when an "acima" row exists; the blocks' height is added after they are
    // placed.
    const int linhas_cabecalho = 1 + int(dados.parametros.size() + grupo.cabecalho.size()) + 2 + (acima ? 1 : 0);
    report::Band& cab = r.addBand(report::BandKind::PageHeader, 6 + kLinha * linhas_cabecalho);
    cab.elements.append(texto(QStringLiteral("Titulo"), dados.titulo, 0, 0, titulo));
    double y = kLinha + 6;
    for (const QString& p : dados.parametros + grupo.cabecalho) {
        cab.elements.append(texto(QStringLiteral("Parametro"), p, 0, y, normal));
        y += kLinha;
    }
    // The printable width in millimetres converted to the layer's units, shared by the header
    // blocks and the summary blocks.
    const double largura = (r.page.widthMm - r.page.leftMm - r.page.rightMm) * report::kPixelsPerMm;
    const double antes = y;
    y = poe_blocos(cab, dados.blocos, y, largura);
    cab.height += y - antes;
    y += kLinha / 2;
    if (acima) {
        // Centred over all its columns: over the first alone it would seem to head the
        // pair before the next one.
        for (int i = 0; i < dados.colunas.size(); ++i) {
            if (fins[i] < 0)
                continue;
            report::TextElement e = celula(dados.colunas[i], x[i], y, negrito);
            e.name = QStringLiteral("Acima");
            e.text = dados.colunas[i].acima;
            // The caption spans from column i's left edge to the right edge of column fins[i],
            // e.g. from column 1 through column 2.
            e.width = x[fins[i]] + dados.colunas[fins[i]].largura - x[i];
            e.alignment = Qt::AlignHCenter;
            cab.elements.append(e);
        }
        y += kLinha;
    }
    for (int i = 0; i < dados.colunas.size(); ++i) {
        report::TextElement e = celula(dados.colunas[i], x[i], y, negrito);
        e.name = QStringLiteral("Coluna");
        e.text = dados.colunas[i].titulo;
        cab.elements.append(e);
    }

    // Columns are named "0", "1", ..., so each detail cell reads its row value by index.
    report::DataSet linhas(QStringLiteral("linhas"));
    for (int i = 0; i < dados.colunas.size(); ++i)
        linhas.columns.append(QString::number(i));
    for (const QVariantList& l : grupo.linhas)
        linhas.append(l);
    report::Band& detalhe = r.addBand(report::BandKind::DetailData, kLinha, &linhas);
    for (int i = 0; i < dados.colunas.size(); ++i) {
        report::TextElement e = celula(dados.colunas[i], x[i], 0, normal);
        e.name = QStringLiteral("Detalhe");
        e.dataSet = &linhas;
        e.field = QString::number(i);
        detalhe.elements.append(e);
    }

    if (com_totais && (!dados.totais.isEmpty() || !dados.resumo.isEmpty())) {
        // One line per total plus one; when summary blocks follow, the height becomes the y
        // returned under them.
        report::Band& resumo = r.addBand(report::BandKind::Summary, kLinha * (dados.totais.size() + 1));
        double ty = kLinha / 2;
        for (const Total& t : dados.totais) {
            resumo.elements.append(texto(QStringLiteral("Total"), t.rotulo, 0, ty, negrito));
            for (int i = 0; i < dados.colunas.size() && i < t.valores.size(); ++i) {
                if (t.valores[i].isNull())
                    continue;
                Coluna c = dados.colunas[i];
                if (!t.formato.isEmpty())
                    c.formato = t.formato;
                // A total under the first columns would overwrite its caption.
                const double left = std::max(x[i], kRotulo);
                c.largura = std::max(0.0, x[i] + c.largura - left);
                report::TextElement e = celula(c, left, ty, negrito);
                e.name = QStringLiteral("Total");
                e.text = report::displayText(t.valores[i], c.formato);
                resumo.elements.append(e);
            }
            ty += kLinha;
        }
        if (!dados.resumo.isEmpty())
            resumo.height = poe_blocos(resumo, dados.resumo, ty, largura);
    }
    // Progress counts this group's pages on top of the `anteriores` before it, with 0 given as the
    // total.
    return r.prepare([anteriores](qsizetype feitas, qsizetype) { paginas(anteriores + feitas, 0); });
}

} // namespace

// Scanning right to left, each captioned column spans up to the column before the next captioned
// one, or to the last column. With five columns captioned at 1 and 3, the result is [-1, 2, -1, 4,
// -1]. With no captions the list is empty.
QList<int> fins_acima(const Dados& dados)
{
    QList<int> fins(dados.colunas.size(), -1);
    bool algum = false;
    for (int i = int(dados.colunas.size()) - 1, fim = i; i >= 0; --i) {
        if (dados.colunas[i].acima.isEmpty())
            continue;
        fins[i] = fim;
        fim = i - 1;
        algum = true;
    }
    return algum ? fins : QList<int>();
}

QList<report::PreparedPage> layout(const Dados& dados)
{
    etapa(QStringLiteral("Montando as páginas..."));
    QList<report::PreparedPage> paginas;
    // With no groups, one empty group still yields a page with the header and the totals.
    QList<Grupo> grupos = dados.grupos;
    if (grupos.isEmpty())
        grupos.append(Grupo{});
    // Each group gets its own pages with totals only on the last; otherwise all rows are merged
    // into one group, whose header lines are empty.
    if (dados.pagina_por_grupo) {
        for (int i = 0; i < grupos.size(); ++i)
            paginas += paginas_grupo(dados, grupos[i], i == grupos.size() - 1, paginas.size());
    } else {
        Grupo um;
        for (const Grupo& g : grupos)
            um.linhas += g.linhas;
        paginas = paginas_grupo(dados, um, true, 0);
    }
    // Numbering runs after all groups are joined, so "de %2" counts the whole document.
    report::numberPages(paginas, pagina(dados), QStringLiteral("Página %1 de %2"), fonte(7), 0);
    return paginas;
}

bool escreve_pdf(const QList<report::PreparedPage>& paginas, const Dados& dados, const QString& arquivo, QString* erro)
{
    etapa(QStringLiteral("Gravando o PDF..."));
    return report::writePdf(paginas, pagina(dados), informacoes(dados), arquivo, erro,
                            [](qsizetype feitas, qsizetype total) { relatorio::paginas(feitas, total); });
}

} // namespace relatorio
