/*
 * Lays out the DANFE, the printed auxiliary form of an NF-e, as prepared report pages on A4. Every
 * measure is in millimetres, converted to report pixels by px. Desenho plans first: item heights
 * from measured wrapped text, paginacao spreads them over pages, and reparte splits the additional
 * data between its box on page one and a continuation after the last products, adding a page when
 * that continuation does not fit. Each page is then drawn through Folha, which appends frames,
 * lines, bars and texts whose size shrinks or wraps to fit. grava_pdf and visualiza parse the XML
 * with le_nfe and hand the pages to the PDF writer or to the preview.
 */
#include "nfe/danfe/Danfe.h"

#include "core/DocNumber.h"
#include "nfe/danfe/Code128.h"
#include "platform/report/Preview.h"
#include "platform/ui/Msg.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace danfe {

namespace {

// The form's measures, in millimetres from the paper's top-left corner.
constexpr double kEsq = 7, kLargura = 196, kTopo = 6, kBase = 291;
constexpr double kCanhoto = 20;   // the receipt stub and the cut below it
constexpr double kCabecalho = 50; // emitter, DANFE, key, nature, registrations
constexpr double kLinha = 7;      // a row of caption boxes
constexpr double kTitulo = 3;     // a section's title above its boxes
constexpr double kTitulosTabela = 6;
constexpr double kAdicionais = 33; // the additional data at the foot of the first page
constexpr double kDuplicata = 8;
// With kLargura at 196 mm, each instalment box is 28 mm wide.
constexpr int kDuplicatasPorLinha = 7;

// Texts are measured at the report's resolution and painted at the device's, where a
// line may come out a little wider: a text fits when it leaves this share of its box.
constexpr double kFolga = 0.94;

const QString kFonte = QStringLiteral("Liberation Sans");

QFont fonte(double pontos, bool negrito = false)
{
    QFont f(kFonte);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// Every coordinate in this file passes through here, at report::kPixelsPerMm pixels per
// millimetre.
QRectF px(double x, double y, double w, double h)
{
    const double k = report::kPixelsPerMm;
    return {x * k, y * k, w * k, h * k};
}

struct Coluna
{
    const char* titulo;
    double largura;
    Qt::Alignment alinhamento;
};

// The widths add up to 196, kLargura, so the table fills the form exactly; a change to one width
// must be balanced by another. The order must match celulas.
constexpr Coluna kColunas[] = {
    {"CÓDIGO PRODUTO", 16, Qt::AlignLeft},
    {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 50, Qt::AlignLeft},
    {"NCM/SH", 12, Qt::AlignHCenter},
    {"O/CST", 7, Qt::AlignHCenter},
    {"CFOP", 7, Qt::AlignHCenter},
    {"UN", 7, Qt::AlignHCenter},
    {"QUANT.", 14, Qt::AlignRight},
    {"VALOR UNIT.", 15, Qt::AlignRight},
    {"VALOR TOTAL", 15, Qt::AlignRight},
    {"B.CÁLC. ICMS", 15, Qt::AlignRight},
    {"VALOR ICMS", 12, Qt::AlignRight},
    {"VALOR IPI", 12, Qt::AlignRight},
    {"ALÍQ. ICMS", 7, Qt::AlignRight},
    {"ALÍQ. IPI", 7, Qt::AlignRight},
};
// Indices into both kColunas and celulas.
constexpr int kCodigo = 0, kDescricao = 1;
constexpr double kFonteItem = 6;

// Fourteen cells in kColunas order. The unit value keeps at least two decimals.
QStringList celulas(const Item& i)
{
    QString descricao = i.descricao;
    if (!i.info_adicional.isEmpty())
        descricao += QLatin1Char('\n') + i.info_adicional;
    return {i.codigo,
            descricao,
            i.ncm,
            i.cst,
            i.cfop,
            i.unidade,
            decimal(i.quantidade),
            decimal(i.valor_unitario, 2),
            decimal(i.valor_total),
            decimal(i.base_icms),
            decimal(i.valor_icms),
            decimal(i.valor_ipi),
            decimal(i.aliquota_icms),
            decimal(i.aliquota_ipi)};
}

// Wrapped at `largura` millimetres, with the room a painted line may take beyond it.
double altura_quebrada(const QFont& f, const QString& t, double largura)
{
    // The width is reduced by kFolga exactly as Folha::texto reduces it, so the heights planned
    // here match the text drawn later.
    return report::textSize(f, t, largura * report::kPixelsPerMm * kFolga).height() / report::kPixelsPerMm;
}

// The taller of the code and the description at 6 pt, each measured 1 mm narrower than its column
// (texto's 0.5 mm padding on each side), plus 1.2 mm of spacing.
double altura_item(const Item& i)
{
    const QFont f = fonte(kFonteItem);
    const QStringList c = celulas(i);
    const double codigo = altura_quebrada(f, c[kCodigo], kColunas[kCodigo].largura - 1);
    const double descricao = altura_quebrada(f, c[kDescricao], kColunas[kDescricao].largura - 1);
    return std::max(codigo, descricao) + 1.2;
}

// One page of the form being drawn.
class Folha
{
public:
    explicit Folha(report::PreparedPage& p) : p_(p) {}

    void moldura(double x, double y, double w, double h)
    {
        p_.shapes.append({report::PlacedShape::Kind::Frame, px(x, y, w, h), 0.6});
    }
    // px takes width x2-x1 and height y2-y1, so the rectangle runs from start to end; a vertical
    // line has zero width.
    void linha(double x1, double y1, double x2, double y2, bool tracejada = false, QColor cor = Qt::black)
    {
        p_.shapes.append({tracejada ? report::PlacedShape::Kind::DashedLine : report::PlacedShape::Kind::Line,
                          px(x1, y1, x2 - x1, y2 - y1), tracejada ? 0.4 : 0.6, cor});
    }
    void barra(double x, double y, double w, double h)
    {
        p_.shapes.append({report::PlacedShape::Kind::Fill, px(x, y, w, h)});
    }

    // A text in its box at the largest size from `maior` down to `menor` that fits on
    // one line; failing that, wrapped over the box's lines; failing that too, wrapped at
    // the smallest size and cut at the box's last whole line. It never leaves its box.
    void texto(double x, double y, double w, double h, const QString& t, double maior, double menor = 4.5,
               bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft, bool quebra = false,
               QColor cor = Qt::black, bool contorno = false)
    {
        // An empty text or a box with no area draws nothing.
        if (t.isEmpty() || w <= 0 || h <= 0)
            return;
        const QRectF r = px(x, y, w, h);
        const double largura = r.width() * kFolga;
        QFont f = fonte(maior, negrito);
        const auto cabe = [&](bool quebrado) {
            const QSizeF s = quebrado ? report::textSize(f, t, largura) : report::textSize(f, t);
            // A 0.01 px tolerance on height absorbs rounding in the measurement.
            return s.width() <= largura && s.height() <= r.height() + 0.01;
        };
        const auto procura = [&](bool quebrado) {
            // Steps of 0.5 pt downward, for example 8, 7.5 … 4.5. The -0.01 keeps `menor` itself
            // in the search despite floating-point drift.
            for (double pontos = maior; pontos >= menor - 0.01; pontos -= 0.5) {
                f.setPointSizeF(pontos);
                if (cabe(quebrado))
                    return true;
            }
            return false;
        };
        // `quebra` skips the one-line search and goes straight to wrapped sizes. When nothing fits
        // either way, `menor` is kept.
        if ((quebra || !procura(false)) && !procura(true))
            f.setPointSizeF(menor);
        p_.texts.append({QString(), r, t, f, true, false, cor, alinhamento, contorno});
    }

    // A boxed field: its caption small at the top, its value below.
    void caixa(double x, double y, double w, double h, const QString& rotulo, const QString& valor,
               Qt::Alignment alinhamento = Qt::AlignLeft, double maior = 8, bool negrito = false)
    {
        moldura(x, y, w, h);
        // The caption takes a 2.3 mm band at 5 pt down to 4 pt. The value starts 2.6 mm down and
        // gets the rest of the box less 0.2 mm.
        texto(x + 0.6, y + 0.3, w - 1.2, 2.3, rotulo, 5, 4);
        texto(x + 0.6, y + 2.6, w - 1.2, h - 2.8, valor, maior, 4.5, negrito, alinhamento);
    }

    void titulo(double y, const QString& t)
    {
        // A bold title in the kTitulo band above a section, across the form's width.
        texto(kEsq, y + 0.2, kLargura, kTitulo - 0.2, t, 6, 5, true);
    }

    report::PreparedPage& pagina() { return p_; }

private:
    report::PreparedPage& p_;
};

QString documento(const QString& d)
{
    // Eleven characters are formatted as CPF; any other length, empty included, goes to the CNPJ
    // formatter.
    return d.size() == 11 ? core::formatCpf(d) : core::formatCnpj(d);
}

QString cep(const QString& c)
{
    // Eight characters are split 5-3; anything else is shown as it stands.
    return c.size() == 8 ? c.left(5) + u'-' + c.mid(5) : c;
}

QString fone(const QString& f)
{
    // Ten digits give (11) 3333-4444, two-four-four; eleven give two-five-four. Any other length
    // is unchanged.
    if (f.size() == 10)
        return QStringLiteral("(%1) %2-%3").arg(f.left(2), f.mid(2, 4), f.mid(6));
    if (f.size() == 11)
        return QStringLiteral("(%1) %2-%3").arg(f.left(2), f.mid(2, 5), f.mid(7));
    return f;
}

// "000.001.234": the invoice's number in nine digits, grouped.
QString numero_nota(const QString& n)
{
    // More than nine characters are returned unchanged; "1234" becomes "000.001.234".
    if (n.size() > 9)
        return n;
    const QString d = n.rightJustified(9, u'0');
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6);
}

QString serie(const QString& s)
{
    // "1" becomes "001"; longer series are kept.
    return s.rightJustified(3, u'0');
}

QString juntos(const QStringList& partes, const QString& separador)
{
    // Empty parts are dropped so that no separator doubles: {"Rua", "", "B"} with ", " gives "Rua,
    // B".
    QStringList cheias;
    for (const QString& p : partes)
        if (!p.isEmpty())
            cheias << p;
    return cheias.join(separador);
}

QString modalidade_frete(const QString& m)
{
    static const QHash<QString, QString> textos{
        {QStringLiteral("0"), QStringLiteral("0 - Remetente (CIF)")},
        {QStringLiteral("1"), QStringLiteral("1 - Destinatário (FOB)")},
        {QStringLiteral("2"), QStringLiteral("2 - Terceiros")},
        {QStringLiteral("3"), QStringLiteral("3 - Próprio remetente")},
        {QStringLiteral("4"), QStringLiteral("4 - Próprio destinatário")},
        {QStringLiteral("9"), QStringLiteral("9 - Sem transporte")},
    };
    // Codes not in the table are shown as they are.
    return textos.value(m, m);
}

// Sums XML decimals exactly, in units of the last of `casas` decimals; empty when a
// value is not a decimal of at most that many places.
QString soma(const QStringList& valores, int casas)
{
    // Non-negative plain decimals only, up to fifteen integer digits. With casas 3, "1.5" and
    // "2.25" become 1500 and 2250, total 3750, shown as "3.750".
    static const QRegularExpression forma(QStringLiteral(R"(^(\d{1,15})(?:\.(\d+))?$)"));
    long long total = 0;
    bool algum = false;
    for (const QString& v : valores) {
        if (v.isEmpty())
            continue;
        const auto m = forma.match(v);
        // A value with more decimals than `casas`, or in any other form, empties the whole result
        // instead of rounding.
        if (!m.hasMatch() || m.captured(2).size() > casas)
            return {};
        long long unidades = m.captured(1).toLongLong();
        for (int k = 0; k < casas; ++k)
            unidades *= 10;
        total += unidades + m.captured(2).leftJustified(casas, u'0').toLongLong();
        algum = true;
    }
    // All empty gives empty, so the box shows nothing rather than zero.
    if (!algum)
        return {};
    // Padded to casas+1 digits so values below one keep their leading zero: a total of 5 with
    // casas 3 gives "0005", then "0.005".
    QString t = QString::number(total).rightJustified(casas + 1, u'0');
    if (casas > 0)
        t.insert(t.size() - casas, u'.');
    return t;
}

// Distinct non-empty values in first-seen order, reading the member through the pointer `campo`.
QString distintos(const QList<Volume>& volumes, QString Volume::*campo)
{
    QStringList textos;
    for (const Volume& v : volumes)
        if (!(v.*campo).isEmpty() && !textos.contains(v.*campo))
            textos << v.*campo;
    return textos.join(QStringLiteral(", "));
}

// The additional data: the taxpayer's, then the tax authority's.
QString adicionais(const Nota& n)
{
    QStringList partes;
    if (!n.info_complementar.isEmpty())
        partes << n.info_complementar;
    if (!n.info_fisco.isEmpty())
        partes << QStringLiteral("Inf. fisco: ") + n.info_fisco;
    return partes.join(QLatin1Char('\n'));
}

// Splits a text at a word so that its first part fits a box `largura` x `altura` mm
// wrapped in `f`; the rest continues elsewhere.
std::pair<QString, QString> reparte(const QString& t, const QFont& f, double largura, double altura)
{
    // When the whole text fits, there is no rest.
    if (altura_quebrada(f, t, largura) <= altura)
        return {t, QString()};
    // A word ends wherever a space follows a non-space.
    QList<qsizetype> cortes; // where each word ends
    for (qsizetype i = 1; i < t.size(); ++i)
        if (t[i].isSpace() && !t[i - 1].isSpace())
            cortes << i;
    // Binary search for the last word end whose prefix still fits. It relies on a longer prefix
    // never wrapping shorter.
    qsizetype baixo = 0, alto = cortes.size() - 1, melhor = -1;
    while (baixo <= alto) {
        const qsizetype meio = (baixo + alto) / 2;
        if (altura_quebrada(f, t.left(cortes[meio]), largura) <= altura) {
            melhor = meio;
            baixo = meio + 1;
        } else {
            alto = meio - 1;
        }
    }
    // When not even the first word fits, the whole text continues elsewhere and the box stays
    // empty.
    if (melhor < 0)
        return {QString(), t};
    // The rest is trimmed of the whitespace at the cut.
    return {t.left(cortes[melhor]), t.mid(cortes[melhor]).trimmed()};
}

constexpr double kFonteAdicionais = 6;

class Desenho
{
public:
    explicit Desenho(const Nota& n) : n_(n) {}

    QList<report::PreparedPage> paginas()
    {
        // Page one: stub, header, addressee, instalments, taxes, carrier, then products
        // down to the additional data.
        const double itens1 = topo_produtos1() + kTitulo + kTitulosTabela;
        const double adicionais1 = kBase - kAdicionais;
        const double itensN = kTopo + kCabecalho + 1 + kTitulo + kTitulosTabela;
        QList<double> alturas;
        for (const Item& i : n_.itens)
            alturas << altura_item(i);
        // Page one's products run from their titles down to 1 mm above the additional data; later
        // pages run down to kBase.
        const QList<int> contagem = paginacao(alturas, adicionais1 - 1 - itens1, kBase - itensN);

        // The additional data that does not fit its box continues after the products.
        const auto [cabe, resto] = reparte(adicionais(n_), fonte(kFonteAdicionais), 129 - 1.2, kAdicionais - kTitulo - 2.9);
        // These measures match dados_adicionais, a 128.8 mm by 27.1 mm box measured at 6 pt; the
        // two must change together.
        adicionais1_ = cabe;
        continuacao_ = resto;
        // The title, the wrapped text and 1.5 mm. With the 1 mm gap added below, this equals the
        // block continuacao_adicionais draws once the table's end is raised 0.5 mm.
        const double continuacao =
            resto.isEmpty() ? 0 : kTitulo + altura_quebrada(fonte(kFonteAdicionais), resto, kLargura - 1.2) + 1.5;

        // Where each page's products end.
        struct Plano
        {
            int primeiro, quantidade;
            double fim; // of the products drawn
        };
        QList<Plano> planos;
        int primeiro = 0;
        // Each plan's end is its page's first product row plus the heights of its items.
        for (qsizetype p = 0; p < contagem.size(); ++p) {
            double y = p == 0 ? itens1 : itensN;
            for (int i = primeiro; i < primeiro + contagem[p]; ++i)
                y += alturas[i];
            planos.append({primeiro, contagem[p], y});
            primeiro += contagem[p];
        }
        // On a single-page form the continuation must fit above the additional-data box; otherwise
        // it may reach kBase.
        const double limite = planos.size() == 1 ? adicionais1 - 1 : kBase;
        // For example, a 10 mm continuation after products ending at 270 on a later page needs
        // 281, which fits. Ending at 285, it moves to a new page.
        const bool nova = continuacao > 0 && planos.last().fim + 1 + continuacao > limite;
        if (nova)
            planos.append({primeiro, 0, itensN});

        // Set before any page is drawn, because every header prints FOLHA p/total_.
        total_ = int(planos.size());
        QList<report::PreparedPage> paginas(planos.size());
        for (qsizetype p = 0; p < planos.size(); ++p) {
            Folha f(paginas[p]);
            const bool ultima = p == planos.size() - 1;
            const bool com_continuacao = continuacao > 0 && ultima;
            // The watermark is added before anything else on the page.
            marca_dagua(f);
            double y = kTopo;
            if (p == 0) {
                canhoto(f);
                y += kCanhoto;
            }
            cabecalho(f, y, int(p) + 1);
            y += kCabecalho;
            // Only page one has the stub and the boxes. Later pages leave 1 mm below the header,
            // as itensN assumes.
            if (p == 0)
                y = quadros(f, y);
            else
                y += 1;
            double fim = p == 0 ? adicionais1 - 1 : kBase;
            // On the last page with a continuation, the table frame stops 0.5 mm below its last
            // item instead of running to the page's end.
            if (com_continuacao)
                fim = std::min(fim, planos[p].fim + 0.5);
            // The added page draws no table at all. Any other page draws its table even with no
            // items, as page one does for an invoice without products.
            if (planos[p].quantidade > 0 || !(nova && ultima))
                produtos(f, y, fim, planos[p].primeiro, planos[p].quantidade);
            if (p == 0)
                dados_adicionais(f, adicionais1);
            if (com_continuacao)
                continuacao_adicionais(f, nova && planos[p].quantidade == 0 ? y : fim + 1);
        }
        return paginas;
    }

private:
    // Each step mirrors a y advance in quadros, so the planned start of the products matches the
    // drawn one.
    double topo_produtos1() const
    {
        double y = kTopo + kCanhoto + kCabecalho;
        y += kTitulo + 3 * kLinha;         // addressee
        y += altura_fatura();              // instalments
        y += kTitulo + 2 * kLinha;         // taxes
        if (n_.totais.tem_ibs_cbs)
            y += kLinha;
        y += kTitulo + 3 * kLinha;         // carrier and volumes
        return y;
    }

    double altura_fatura() const
    {
        if (!n_.duplicatas.isEmpty()) {
            // Rows round up: eight instalments make two rows, 3 + 16 = 19 mm.
            const qsizetype linhas = (n_.duplicatas.size() + kDuplicatasPorLinha - 1) / kDuplicatasPorLinha;
            return kTitulo + linhas * kDuplicata;
        }
        // With no instalments, one invoice row appears when there is a number or a net value;
        // otherwise the section is left out.
        return n_.fatura.isEmpty() && n_.fatura_liquido.isEmpty() ? 0 : kTitulo + kLinha;
    }

    QString motivo() const
    {
        // Any environment other than "1" gets the testing text; environment "1" without fiscal
        // value gets the not-authorised text.
        return n_.ambiente != u"1" ? QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO")
                                   : QStringLiteral("NF-E NÃO AUTORIZADA PELA SEFAZ");
    }

    void marca_dagua(Folha& f) const
    {
        // sem_valor_fiscal decides. Both lines are drawn in translucent grey and outlined.
        if (!n_.sem_valor_fiscal())
            return;
        const QColor cinza(0, 0, 0, 50);
        f.texto(kEsq, 140, kLargura, 24, QStringLiteral("SEM VALOR FISCAL"), 54, 30, true, Qt::AlignHCenter, false,
                cinza, true);
        f.texto(kEsq, 164, kLargura, 10, motivo(), 20, 12, true, Qt::AlignHCenter, false, cinza, true);
    }

    void canhoto(Folha& f) const
    {
        const double y = kTopo;
        const Destinatario& d = n_.destinatario;
        const Endereco& e = d.endereco;
        const QString recebemos =
            QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA INDICADA AO "
                           "LADO. EMISSÃO: %2 - VALOR TOTAL: R$ %3 - DESTINATÁRIO: %4 - %5")
                .arg(n_.emitente.nome, data(n_.emissao), decimal(n_.totais.nota), d.nome,
                     juntos({juntos({e.logradouro, e.numero, e.complemento}, QStringLiteral(", ")), e.bairro,
                             juntos({e.municipio, e.uf}, QStringLiteral("/"))},
                            QStringLiteral(" - ")));
        f.moldura(kEsq, y, 160, 9);
        // The receipt wraps, from 6.5 pt down to 4.5 pt, inside the 9 mm band.
        f.texto(kEsq + 0.6, y + 0.5, 158.8, 8.2, recebemos, 6.5, 4.5, false, Qt::AlignLeft, true);
        f.caixa(kEsq, y + 9, 40, 7, QStringLiteral("DATA DE RECEBIMENTO"), QString());
        f.caixa(kEsq + 40, y + 9, 120, 7, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), QString());
        f.moldura(kEsq + 160, y, 36, 16);
        f.texto(kEsq + 160.5, y + 0.8, 35, 6, QStringLiteral("NF-e"), 13, 8, true, Qt::AlignHCenter);
        f.texto(kEsq + 160.5, y + 6.8, 35, 4.5, QStringLiteral("Nº ") + numero_nota(n_.numero), 9, 6, true,
                Qt::AlignHCenter);
        f.texto(kEsq + 160.5, y + 11.3, 35, 4.3, QStringLiteral("SÉRIE ") + serie(n_.serie), 9, 6, true,
                Qt::AlignHCenter);
        // The dashed cut line is drawn 2 mm below the 16 mm stub, inside kCanhoto's 20 mm.
        f.linha(kEsq, y + 18, kEsq + kLargura, y + 18, true);
    }

    // Three columns of 78, 34 and 84 mm make kLargura. A 36 mm block plus two kLinha rows make
    // kCabecalho's 50 mm.
    void cabecalho(Folha& f, double y, int folha) const
    {
        // The emitter.
        const Emitente& em = n_.emitente;
        const Endereco& e = em.endereco;
        f.moldura(kEsq, y, 78, 36);
        f.texto(kEsq + 0.6, y + 0.4, 76.8, 2.3, QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), 5, 4, false,
                Qt::AlignHCenter);
        f.texto(kEsq + 1, y + 3.5, 76, 11, em.nome, 10, 6, true, Qt::AlignHCenter, true);
        const QString endereco = juntos(
            {juntos({e.logradouro, e.numero, e.complemento}, QStringLiteral(", ")),
             juntos({e.bairro, e.cep.isEmpty() ? QString() : QStringLiteral("CEP ") + cep(e.cep)}, QStringLiteral(" - ")),
             juntos({e.municipio, e.uf}, QStringLiteral(" - ")),
             e.fone.isEmpty() ? QString() : QStringLiteral("Fone: ") + fone(e.fone)},
            QStringLiteral("\n"));
        f.texto(kEsq + 1, y + 15.5, 76, 20, endereco, 7.5, 4.5, false, Qt::AlignHCenter, true);

        // DANFE, entry or exit, number, series, sheet.
        const double x = kEsq + 78;
        f.moldura(x, y, 34, 36);
        f.texto(x + 0.5, y + 1, 33, 6, QStringLiteral("DANFE"), 14, 10, true, Qt::AlignHCenter);
        f.texto(x + 1, y + 7, 32, 6, QStringLiteral("Documento Auxiliar da Nota Fiscal Eletrônica"), 7, 5, false,
                Qt::AlignHCenter, true);
        f.texto(x + 2, y + 14.2, 20, 3, QStringLiteral("0 - ENTRADA"), 7, 5);
        f.texto(x + 2, y + 17.4, 20, 3, QStringLiteral("1 - SAÍDA"), 7, 5);
        f.moldura(x + 24, y + 14, 6, 6);
        // n_.tipo is shown in the marker box as it stands.
        f.texto(x + 24.2, y + 14.4, 5.6, 5.4, n_.tipo, 12, 6, true, Qt::AlignHCenter);
        f.texto(x + 0.5, y + 21.5, 33, 4, QStringLiteral("Nº ") + numero_nota(n_.numero), 9, 6, true,
                Qt::AlignHCenter);
        f.texto(x + 0.5, y + 25.5, 33, 4, QStringLiteral("SÉRIE ") + serie(n_.serie), 9, 6, true, Qt::AlignHCenter);
        f.texto(x + 0.5, y + 30.5, 33, 4, QStringLiteral("FOLHA %1/%2").arg(folha).arg(total_), 9, 6, true,
                Qt::AlignHCenter);

        // The key, barcode and in groups.
        const double xc = kEsq + 112, wc = kLargura - 112;
        f.moldura(xc, y, wc, 16);
        codigo_barras(f, xc + 1, y + 1.5, wc - 2, 13);
        f.caixa(xc, y + 16, wc, kLinha, QStringLiteral("CHAVE DE ACESSO"), chave_em_grupos(n_.chave), Qt::AlignHCenter,
                8.5, true);
        f.moldura(xc, y + 16 + kLinha, wc, 36 - 16 - kLinha);
        f.texto(xc + 1, y + 16 + kLinha + 1.5, wc - 2, 36 - 16 - kLinha - 2,
                QStringLiteral("Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal ou "
                               "no site da Sefaz Autorizadora"),
                8, 5, false, Qt::AlignHCenter, true);

        // Nature of operation, protocol; registrations.
        y += 36;
        f.caixa(kEsq, y, 112, kLinha, QStringLiteral("NATUREZA DA OPERAÇÃO"), n_.natureza);
        // Without fiscal value the box says so in words too: the mark across the page is
        // drawn, not written.
        QString protocolo;
        if (n_.sem_valor_fiscal())
            protocolo = QStringLiteral("SEM VALOR FISCAL - ") + motivo();
        else if (n_.protocolo)
            protocolo = juntos({n_.protocolo->numero, juntos({data(n_.protocolo->recebimento),
                                                              hora(n_.protocolo->recebimento)},
                                                             QStringLiteral(" "))},
                               QStringLiteral(" - "));
        f.caixa(xc, y, wc, kLinha, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), protocolo, Qt::AlignHCenter, 8,
                true);
        y += kLinha;
        f.caixa(kEsq, y, 65, kLinha, QStringLiteral("INSCRIÇÃO ESTADUAL"), em.ie);
        f.caixa(kEsq + 65, y, 65, kLinha, QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIBUT."), em.iest);
        f.caixa(kEsq + 130, y, kLargura - 130, kLinha, QStringLiteral("CNPJ / CPF"), documento(em.cnpj_cpf));
    }

    // Code 128 C with a quiet zone of ten modules each side, centred in its box.
    void codigo_barras(Folha& f, double x, double y, double w, double h) const
    {
        // A key that code128c rejects gives no symbols, so no bars are drawn.
        const QList<int> larguras = modulos(code128c(n_.chave));
        int total = 0;
        for (const int l : larguras)
            total += l;
        if (total == 0)
            return;
        // 44 digits make 22 pairs, plus start and check: 24 symbols of 11 modules, plus 13 for
        // stop, giving 277 modules. Adding 20 of quiet zone gives 297, so in an 82 mm box a module
        // is about 0.276 mm.
        const double modulo = w / (total + 20);
        double cx = x + 10 * modulo;
        for (qsizetype i = 0; i < larguras.size(); ++i) {
            // Widths alternate bar and space starting with a bar, so even indices are filled.
            if (i % 2 == 0)
                f.barra(cx, y, larguras[i] * modulo, h);
            cx += larguras[i] * modulo;
        }
    }

    // Addressee, instalments, taxes, carrier: returns where the products start.
    double quadros(Folha& f, double y) const
    {
        const Destinatario& d = n_.destinatario;
        const Endereco& e = d.endereco;
        f.titulo(y, QStringLiteral("DESTINATÁRIO / REMETENTE"));
        y += kTitulo;
        f.caixa(kEsq, y, 120, kLinha, QStringLiteral("NOME / RAZÃO SOCIAL"), d.nome);
        f.caixa(kEsq + 120, y, 46, kLinha, QStringLiteral("CNPJ / CPF"), documento(d.cnpj_cpf));
        f.caixa(kEsq + 166, y, 30, kLinha, QStringLiteral("DATA DA EMISSÃO"), data(n_.emissao), Qt::AlignHCenter);
        y += kLinha;
        f.caixa(kEsq, y, 95, kLinha, QStringLiteral("ENDEREÇO"),
                juntos({e.logradouro, e.numero, e.complemento}, QStringLiteral(", ")));
        f.caixa(kEsq + 95, y, 45, kLinha, QStringLiteral("BAIRRO / DISTRITO"), e.bairro);
        f.caixa(kEsq + 140, y, 26, kLinha, QStringLiteral("CEP"), cep(e.cep), Qt::AlignHCenter);
        f.caixa(kEsq + 166, y, 30, kLinha, QStringLiteral("DATA DA SAÍDA/ENTRADA"), data(n_.saida), Qt::AlignHCenter);
        y += kLinha;
        f.caixa(kEsq, y, 80, kLinha, QStringLiteral("MUNICÍPIO"), e.municipio);
        f.caixa(kEsq + 80, y, 36, kLinha, QStringLiteral("FONE / FAX"), fone(e.fone));
        f.caixa(kEsq + 116, y, 10, kLinha, QStringLiteral("UF"), e.uf, Qt::AlignHCenter);
        f.caixa(kEsq + 126, y, 40, kLinha, QStringLiteral("INSCRIÇÃO ESTADUAL"), d.ie);
        f.caixa(kEsq + 166, y, 30, kLinha, QStringLiteral("HORA DA SAÍDA/ENTRADA"), hora(n_.saida), Qt::AlignHCenter);
        y += kLinha;

        if (altura_fatura() > 0) {
            f.titulo(y, QStringLiteral("FATURA / DUPLICATAS"));
            y += kTitulo;
            if (n_.duplicatas.isEmpty()) {
                const QString fatura =
                    juntos({n_.fatura.isEmpty() ? QString() : QStringLiteral("Número: ") + n_.fatura,
                            QStringLiteral("Valor original: R$ ") + decimal(n_.fatura_original),
                            QStringLiteral("Desconto: R$ ") + decimal(n_.fatura_desconto),
                            QStringLiteral("Valor líquido: R$ ") + decimal(n_.fatura_liquido)},
                           QStringLiteral("   "));
                f.caixa(kEsq, y, kLargura, kLinha, QStringLiteral("FATURA"), fatura);
                y += kLinha;
            } else {
                // Instalment i goes to column i % 7 and row i / 7, each box 28 mm wide.
                const double w = kLargura / kDuplicatasPorLinha;
                for (qsizetype i = 0; i < n_.duplicatas.size(); ++i) {
                    const Duplicata& dup = n_.duplicatas[i];
                    const double x = kEsq + (i % kDuplicatasPorLinha) * w;
                    const double yd = y + (i / kDuplicatasPorLinha) * kDuplicata;
                    f.moldura(x, yd, w, kDuplicata);
                    f.texto(x + 0.6, yd + 0.4, w - 1.2, kDuplicata - 0.6,
                            QStringLiteral("Núm.: %1\nVenc.: %2\nValor: R$ %3")
                                .arg(dup.numero, data(dup.vencimento), decimal(dup.valor)),
                            6, 4, false, Qt::AlignLeft, true);
                }
                // Integer division before multiplying rounds up to whole rows, matching
                // altura_fatura.
                y += (n_.duplicatas.size() + kDuplicatasPorLinha - 1) / kDuplicatasPorLinha * kDuplicata;
            }
        }

        const Totais& t = n_.totais;
        f.titulo(y, QStringLiteral("CÁLCULO DO IMPOSTO"));
        y += kTitulo;
        const auto linha_valores = [&](double yl, const QList<std::pair<QString, QString>>& campos) {
            // The fields share the width evenly, and the last one in each row is bold.
            const double w = kLargura / campos.size();
            for (qsizetype i = 0; i < campos.size(); ++i)
                f.caixa(kEsq + i * w, yl, w, kLinha, campos[i].first, decimal(campos[i].second), Qt::AlignRight, 8,
                        i == campos.size() - 1);
        };
        linha_valores(y, {{QStringLiteral("BASE DE CÁLCULO DO ICMS"), t.base_icms},
                          {QStringLiteral("VALOR DO ICMS"), t.valor_icms},
                          {QStringLiteral("BASE DE CÁLC. ICMS S.T."), t.base_icms_st},
                          {QStringLiteral("VALOR DO ICMS SUBST."), t.valor_icms_st},
                          {QStringLiteral("VALOR TOTAL DOS PRODUTOS"), t.produtos}});
        y += kLinha;
        linha_valores(y, {{QStringLiteral("VALOR DO FRETE"), t.frete},
                          {QStringLiteral("VALOR DO SEGURO"), t.seguro},
                          {QStringLiteral("DESCONTO"), t.desconto},
                          {QStringLiteral("OUTRAS DESPESAS"), t.outras},
                          {QStringLiteral("VALOR TOTAL DO IPI"), t.ipi},
                          {QStringLiteral("VALOR TOTAL DA NOTA"), t.nota}});
        y += kLinha;
        // This optional row is the extra kLinha that topo_produtos1 adds.
        if (t.tem_ibs_cbs) {
            linha_valores(y, {{QStringLiteral("BASE DE CÁLCULO DO IBS/CBS"), t.base_ibs_cbs},
                              {QStringLiteral("VALOR DO IBS UF"), t.ibs_uf},
                              {QStringLiteral("VALOR DO IBS MUNICIPAL"), t.ibs_municipio},
                              {QStringLiteral("VALOR TOTAL DO IBS"), t.ibs},
                              {QStringLiteral("VALOR TOTAL DA CBS"), t.cbs}});
            y += kLinha;
        }

        const Transporte& tr = n_.transporte;
        f.titulo(y, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
        y += kTitulo;
        f.caixa(kEsq, y, 70, kLinha, QStringLiteral("NOME / RAZÃO SOCIAL"), tr.nome);
        f.caixa(kEsq + 70, y, 30, kLinha, QStringLiteral("FRETE POR CONTA"), modalidade_frete(tr.modalidade));
        f.caixa(kEsq + 100, y, 20, kLinha, QStringLiteral("CÓDIGO ANTT"), tr.rntc);
        f.caixa(kEsq + 120, y, 22, kLinha, QStringLiteral("PLACA DO VEÍCULO"), tr.placa, Qt::AlignHCenter);
        f.caixa(kEsq + 142, y, 10, kLinha, QStringLiteral("UF"), tr.uf_placa, Qt::AlignHCenter);
        f.caixa(kEsq + 152, y, 44, kLinha, QStringLiteral("CNPJ / CPF"), documento(tr.cnpj_cpf));
        y += kLinha;
        f.caixa(kEsq, y, 90, kLinha, QStringLiteral("ENDEREÇO"), tr.endereco);
        f.caixa(kEsq + 90, y, 52, kLinha, QStringLiteral("MUNICÍPIO"), tr.municipio);
        f.caixa(kEsq + 142, y, 10, kLinha, QStringLiteral("UF"), tr.uf, Qt::AlignHCenter);
        f.caixa(kEsq + 152, y, 44, kLinha, QStringLiteral("INSCRIÇÃO ESTADUAL"), tr.ie);
        y += kLinha;
        QStringList quantidades, liquidos, brutos;
        for (const Volume& v : tr.volumes) {
            quantidades << v.quantidade;
            liquidos << v.peso_liquido;
            brutos << v.peso_bruto;
        }
        const auto peso = [](const QStringList& pesos) {
            const QString s = soma(pesos, 3);
            // If the sum fails but there is only one volume, its text is passed on raw, so decimal
            // can still format or echo it.
            return s.isEmpty() && pesos.size() == 1 ? pesos[0] : s;
        };
        // Quantities are summed with no decimals, so any fractional quantity empties the box.
        f.caixa(kEsq, y, 25, kLinha, QStringLiteral("QUANTIDADE"), soma(quantidades, 0), Qt::AlignRight);
        f.caixa(kEsq + 25, y, 35, kLinha, QStringLiteral("ESPÉCIE"), distintos(tr.volumes, &Volume::especie));
        f.caixa(kEsq + 60, y, 35, kLinha, QStringLiteral("MARCA"), distintos(tr.volumes, &Volume::marca));
        f.caixa(kEsq + 95, y, 35, kLinha, QStringLiteral("NUMERAÇÃO"), distintos(tr.volumes, &Volume::numeracao));
        f.caixa(kEsq + 130, y, 33, kLinha, QStringLiteral("PESO BRUTO"), decimal(peso(brutos)), Qt::AlignRight);
        f.caixa(kEsq + 163, y, 33, kLinha, QStringLiteral("PESO LÍQUIDO"), decimal(peso(liquidos)), Qt::AlignRight);
        return y + kLinha;
    }

    // The products table from y to fim: its title, the column titles, the items.
    void produtos(Folha& f, double y, double fim, int primeiro, int quantidade) const
    {
        f.titulo(y, QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"));
        y += kTitulo;
        // Two frames: the band of column titles and the whole table down to `fim`.
        f.moldura(kEsq, y, kLargura, kTitulosTabela);
        f.moldura(kEsq, y, kLargura, fim - y);
        double x = kEsq;
        for (const Coluna& c : kColunas) {
            f.texto(x + 0.4, y + 0.5, c.largura - 0.8, kTitulosTabela - 0.6, QString::fromUtf8(c.titulo), 5, 4, true,
                    Qt::AlignHCenter, true);
            // Dividers run from the table's top to `fim`, skipping the left edge, which the frame
            // already draws.
            if (x > kEsq)
                f.linha(x, y, x, fim);
            x += c.largura;
        }
        y += kTitulosTabela;
        const QColor cinza(160, 160, 160);
        for (int k = primeiro; k < primeiro + quantidade; ++k) {
            const Item& item = n_.itens[k];
            const double h = altura_item(item);
            const QStringList c = celulas(item);
            double xc = kEsq;
            for (qsizetype i = 0; i < c.size(); ++i) {
                const Coluna& col = kColunas[i];
                // The description wraps at the item's size; the others shrink first (a
                // long code with nothing to break it at is more likely to fit smaller).
                const bool descricao = i == kDescricao;
                // The description wraps at 6 pt. The other cells shrink from 6 pt to 4 pt before
                // wrapping.
                f.texto(xc + 0.5, y + 0.4, col.largura - 1, h - 0.4, c[i], kFonteItem, descricao ? kFonteItem : 4,
                        false, col.alinhamento, descricao);
                xc += col.largura;
            }
            y += h;
            // Grey separators go only between items, not below the last.
            if (k < primeiro + quantidade - 1)
                f.linha(kEsq, y, kEsq + kLargura, y, false, cinza);
        }
    }

    void dados_adicionais(Folha& f, double y) const
    {
        f.titulo(y, QStringLiteral("DADOS ADICIONAIS"));
        y += kTitulo;
        const double h = kAdicionais - kTitulo;
        f.caixa(kEsq, y, 130, h, QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), QString());
        // Starts at 7 pt and shrinks to 6 pt, the size reparte measured, so the part kept for this
        // box fits.
        f.texto(kEsq + 0.6, y + 2.7, 128.8, h - 2.9, adicionais1_, kFonteAdicionais + 1, kFonteAdicionais, false,
                Qt::AlignLeft, true);
        f.caixa(kEsq + 130, y, kLargura - 130, h, QStringLiteral("RESERVADO AO FISCO"), QString());
    }

    void continuacao_adicionais(Folha& f, double y) const
    {
        f.titulo(y, QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)"));
        y += kTitulo;
        // The same measure paginas used to decide whether the continuation fits.
        const double h = altura_quebrada(fonte(kFonteAdicionais), continuacao_, kLargura - 1.2) + 1;
        f.moldura(kEsq, y, kLargura, h);
        f.texto(kEsq + 0.6, y + 0.5, kLargura - 1.2, h - 0.5, continuacao_, kFonteAdicionais, kFonteAdicionais, false,
                Qt::AlignLeft, true);
    }

    const Nota& n_;
    int total_ = 1;
    QString adicionais1_, continuacao_;
};

} // namespace

report::PageSetup pagina()
{
    // A4 portrait.
    return {.widthMm = 210, .heightMm = 297};
}

report::DocumentInfo informacoes(const Nota& nota)
{
    return {.title = QStringLiteral("DANFE %1").arg(nota.chave),
            .author = nota.emitente.nome,
            .subject = QStringLiteral("NF-e %1 série %2").arg(nota.numero, nota.serie),
            .creator = QStringLiteral("Merovix")};
}

QList<report::PreparedPage> desenha(const Nota& nota)
{
    return Desenho(nota).paginas();
}

bool grava_pdf(const QByteArray& xml, const QString& arquivo, QString* erro)
{
    const std::optional<Nota> nota = le_nfe(xml, erro);
    if (!nota)
        return false;
    // When parsing fails, `erro` holds le_nfe's reason.
    return report::writePdf(desenha(*nota), pagina(), informacoes(*nota), arquivo, erro);
}

bool visualiza(QWidget* parent, const QByteArray& xml)
{
    QString erro;
    const std::optional<Nota> nota = le_nfe(xml, &erro);
    if (!nota) {
        ui::error(parent, erro);
        return false;
    }
    report::PreviewWindow preview(parent);
    preview.setObjectName("PreviewDanfe");
    preview.setWindowTitle(QStringLiteral("DANFE - NF-e %1").arg(numero_nota(nota->numero)));
    preview.setDocument(desenha(*nota), pagina(), informacoes(*nota));
    preview.exibe();
    return true;
}

QString chave_em_grupos(const QString& chave)
{
    QStringList grupos;
    // Groups of four: 44 digits make eleven groups, and a short last group is kept.
    for (qsizetype i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

QString decimal(const QString& valor, int minimo)
{
    // An optional minus, digits and an optional fraction; anything else is returned unchanged. A
    // negative `minimo` keeps every decimal; otherwise trailing zeros are dropped down to
    // `minimo`. decimal("1234.500", 2) gives "1.234,50".
    static const QRegularExpression forma(QStringLiteral(R"(^(-?)(\d+)(?:\.(\d+))?$)"));
    const auto m = forma.match(valor);
    if (!m.hasMatch())
        return valor;
    QString inteiro = m.captured(2), casas = m.captured(3);
    if (minimo >= 0)
        while (casas.size() > minimo && casas.endsWith(u'0'))
            casas.chop(1);
    // Dots are inserted from the right every three digits.
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    return m.captured(1) + inteiro + (casas.isEmpty() ? QString() : QLatin1Char(',') + casas);
}

QString data(const QString& valor)
{
    // Only the leading date of an ISO date or date-time, as day/month/year. Any other text is
    // returned unchanged.
    static const QRegularExpression forma(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2}))"));
    const auto m = forma.match(valor);
    return m.hasMatch() ? m.captured(3) + u'/' + m.captured(2) + u'/' + m.captured(1) : valor;
}

QString hora(const QString& valor)
{
    static const QRegularExpression forma(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T(\d{2}:\d{2}:\d{2}))"));
    const auto m = forma.match(valor);
    // Only from a full ISO date-time; a bare date or other text gives empty.
    return m.hasMatch() ? m.captured(1) : QString();
}

// Greedy: item counts per page, always with at least one entry, so no items gives {0}.
QList<int> paginacao(const QList<double>& alturas, double primeira, double demais)
{
    QList<int> paginas{0};
    double livre = primeira;
    for (const double h : alturas) {
        // A page that holds nothing yet keeps an item that fits nowhere, but the first page
        // passes on one that the next pages can hold.
        if (h > livre + 1e-9 && (paginas.last() > 0 || (paginas.size() == 1 && h <= demais))) {
            paginas.append(0);
            livre = demais;
        }
        ++paginas.last();
        // `livre` may go negative after an oversized item, which sends the next item to a new
        // page.
        livre -= h;
    }
    return paginas;
}

} // namespace danfe
