#include "reports/Relatorio.h"

#include "core/Format.h"

#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>
#include <memory>
#include <utility>

namespace relatorio {

QList<QVariantList> Dados::linhas() const
{
    QList<QVariantList> todas;
    for (const Grupo& g : grupos)
        todas += g.linhas;
    return todas;
}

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

report::DocumentInfo informacoes(const Dados& dados)
{
    return {dados.titulo, QStringLiteral("Merovix"), dados.parametros.join(QStringLiteral(" - ")),
            QStringLiteral("Merovix")};
}

namespace {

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
    QList<double> x;
    double left = 0;
    for (const Coluna& c : dados.colunas) {
        x.append(left);
        left += c.largura + kEspaco;
    }
    return x;
}

// For each column with a heading above it, the last column that heading stands over (up
// to the next heading, or the last column); -1 for the others. Empty when no column has
// one.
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
                v.width = std::max(kEspaco, w - rotulos - kEspaco);
                v.height = std::max(kLinha, std::ceil(report::textSize(normal, v.text, v.width).height()) + 2);
                banda.elements.append(v);
                sy += v.height;
            }
            fim = std::max(fim, sy);
        }
        y = fim + kLinha / 3;
    }
    return y;
}

// One group's pages: the page header (title, parameters, the group's lines, column
// titles), a detail line per row, and, on the last group, the totals.
QList<report::PreparedPage> paginas_grupo(const Dados& dados, const Grupo& grupo, bool com_totais)
{
    report::Report r;
    r.page = pagina(dados);
    const QList<double> x = posicoes(dados);
    const QFont normal = fonte(7), titulo = fonte(11, true), negrito = fonte(7, true);

    const QList<int> fins = fins_acima(dados);
    const bool acima = !fins.isEmpty();
    const int linhas_cabecalho = 1 + int(dados.parametros.size() + grupo.cabecalho.size()) + 2 + (acima ? 1 : 0);
    report::Band& cab = r.addBand(report::BandKind::PageHeader, 6 + kLinha * linhas_cabecalho);
    cab.elements.append(texto(QStringLiteral("Titulo"), dados.titulo, 0, 0, titulo));
    double y = kLinha + 6;
    for (const QString& p : dados.parametros + grupo.cabecalho) {
        cab.elements.append(texto(QStringLiteral("Parametro"), p, 0, y, normal));
        y += kLinha;
    }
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
    return r.prepare();
}

} // namespace

QList<report::PreparedPage> layout(const Dados& dados)
{
    QList<report::PreparedPage> paginas;
    QList<Grupo> grupos = dados.grupos;
    if (grupos.isEmpty())
        grupos.append(Grupo{});
    if (dados.pagina_por_grupo) {
        for (int i = 0; i < grupos.size(); ++i)
            paginas += paginas_grupo(dados, grupos[i], i == grupos.size() - 1);
    } else {
        Grupo um;
        for (const Grupo& g : grupos)
            um.linhas += g.linhas;
        paginas = paginas_grupo(dados, um, true);
    }
    report::numberPages(paginas, pagina(dados), QStringLiteral("Página %1 de %2"), fonte(7), 0);
    return paginas;
}

namespace {

// An Excel number format from the report's pictures: both write "#,##0.00".
std::string formato_excel(const QString& formato)
{
    return formato.toStdString();
}

} // namespace

namespace {

void escreve_folha(lxw_workbook* livro, const Dados& dados)
{
    lxw_worksheet* folha = workbook_add_worksheet(livro, nullptr);
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    lxw_format* data = workbook_add_format(livro);
    format_set_num_format(data, "dd/mm/yyyy");
    lxw_format* data_hora = workbook_add_format(livro);
    format_set_num_format(data_hora, "dd/mm/yyyy hh:mm:ss");
    QList<lxw_format*> formatos;
    for (const Coluna& c : dados.colunas) {
        lxw_format* f = nullptr;
        if (!c.formato.isEmpty()) {
            f = workbook_add_format(livro);
            format_set_num_format(f, formato_excel(c.formato).c_str());
        }
        formatos.append(f);
    }

    lxw_row_t linha = 0;
    const auto escreve_texto = [&](lxw_col_t col, const QString& t, lxw_format* f) {
        worksheet_write_string(folha, linha, col, t.toUtf8().constData(), f);
    };
    const auto escreve = [&](lxw_col_t col, const QVariant& v, lxw_format* f) {
        if (v.isNull() || !v.isValid())
            return;
        switch (v.typeId()) {
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            // The database's dates come as a day with its time: a date cell either way,
            // with the time only when there is one.
            const QDateTime t = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            if (!t.isValid())
                return;
            const QDate d = t.date();
            const QTime h = t.time();
            lxw_datetime dt{d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second() + h.msec() / 1000.0};
            worksheet_write_datetime(folha, linha, col, &dt, h == QTime(0, 0) ? data : data_hora);
            return;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::ULongLong:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            worksheet_write_number(folha, linha, col, v.toDouble(), f);
            return;
        default:
            escreve_texto(col, v.toString(), nullptr);
        }
    };

    // A block's headings and fields a row each, the caption in the first column.
    const auto escreve_blocos = [&](const QList<Bloco>& blocos) {
        for (const Bloco& b : blocos) {
            if (!b.titulo.isEmpty()) {
                escreve_texto(0, b.titulo, negrito);
                ++linha;
            }
            for (const Secao& s : b.secoes) {
                if (!s.titulo.isEmpty()) {
                    escreve_texto(0, s.titulo, negrito);
                    ++linha;
                }
                for (const Campo& c : s.campos) {
                    escreve_texto(0, c.rotulo, negrito);
                    lxw_format* f = nullptr;
                    const int tipo = c.valor.typeId();
                    if (!c.formato.isEmpty() && tipo != QMetaType::QDate && tipo != QMetaType::QDateTime) {
                        f = workbook_add_format(livro);
                        format_set_num_format(f, formato_excel(c.formato).c_str());
                    }
                    escreve(1, c.valor, f);
                    ++linha;
                }
            }
        }
    };

    escreve_texto(0, dados.titulo, negrito);
    ++linha;
    for (const QString& p : dados.parametros) {
        escreve_texto(0, p, nullptr);
        ++linha;
    }
    escreve_blocos(dados.blocos);
    // The headings over the titles, each centred across the columns it stands over.
    if (const QList<int> fins = fins_acima(dados); !fins.isEmpty()) {
        lxw_format* acima = workbook_add_format(livro);
        format_set_bold(acima);
        format_set_align(acima, LXW_ALIGN_CENTER_ACROSS);
        for (int i = 0; i < dados.colunas.size(); ++i) {
            if (fins[i] < 0)
                continue;
            escreve_texto(lxw_col_t(i), dados.colunas[i].acima, acima);
            for (int k = i + 1; k <= fins[i]; ++k)
                worksheet_write_blank(folha, linha, lxw_col_t(k), acima);
        }
        ++linha;
    }
    for (int i = 0; i < dados.colunas.size(); ++i) {
        escreve_texto(lxw_col_t(i), dados.colunas[i].titulo, negrito);
        worksheet_set_column(folha, lxw_col_t(i), lxw_col_t(i), std::max(8.0, dados.colunas[i].largura / 6.0), nullptr);
    }
    ++linha;
    for (const Grupo& g : dados.grupos) {
        // A group on a page of its own carries its lines (the customer) there: here they
        // come before its rows.
        if (dados.pagina_por_grupo) {
            for (const QString& c : g.cabecalho) {
                escreve_texto(0, c, negrito);
                ++linha;
            }
        }
        for (const QVariantList& l : g.linhas) {
            for (int i = 0; i < dados.colunas.size() && i < l.size(); ++i)
                escreve(lxw_col_t(i), l[i], formatos[i]);
            ++linha;
        }
    }
    for (const Total& t : dados.totais) {
        escreve_texto(0, t.rotulo, negrito);
        for (int i = 1; i < dados.colunas.size() && i < t.valores.size(); ++i)
            escreve(lxw_col_t(i), t.valores[i], formatos[i]);
        ++linha;
    }
    escreve_blocos(dados.resumo);
}

} // namespace

bool escreve_xlsx(const Dados& dados, const QString& arquivo, QString* erro)
{
    return escreve_xlsx(QList<Dados>{dados}, arquivo, erro);
}

bool escreve_xlsx(const QList<Dados>& saidas, const QString& arquivo, QString* erro)
{
    // The workbook is built in a scratch folder and only a finished one reaches the name
    // asked for, through the same writing as a PDF: a failed export leaves nothing there,
    // and a device given as the name is written, never replaced.
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, pasta.errorString());
        return false;
    }
    const QString rascunho = pasta.filePath(QStringLiteral("relatorio.xlsx"));
    const QByteArray nome = QFile::encodeName(rascunho), temporarios = QFile::encodeName(pasta.path());
    // Rows go to disk as they are written, texts inline: a report of hundreds of
    // thousands of lines would otherwise keep every cell and a sorted table of every
    // text in memory, which took most of the time. The rows are written in order.
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;
    opcoes.tmpdir = const_cast<char*>(temporarios.constData());
    lxw_workbook* livro = workbook_new_opt(nome.constData(), &opcoes);
    if (!livro) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar o arquivo %1").arg(arquivo);
        return false;
    }
    for (const Dados& d : saidas)
        escreve_folha(livro, d);
    const lxw_error r = workbook_close(livro);
    if (r != LXW_NO_ERROR) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                        .arg(arquivo, QString::fromUtf8(lxw_strerror(r)));
        return false;
    }
    QFile pronto(rascunho);
    if (!pronto.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, pronto.errorString());
        return false;
    }
    QString motivo;
    if (!report::writeFile(arquivo, pronto.readAll(), &motivo)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, motivo);
        return false;
    }
    return true;
}

namespace {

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
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n"
                               "<h1>%1</h1>\n")
                    .arg(dados.titulo.toHtmlEscaped());
    for (const QString& p : dados.parametros)
        h += QStringLiteral("<p>%1</p>\n").arg(p.toHtmlEscaped());
    h += html_blocos(dados.blocos);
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
        for (const QVariantList& l : dados.linhas()) {
            h += QStringLiteral("<tr>");
            for (int i = 0; i < dados.colunas.size(); ++i)
                h += celula("td", i, report::displayText(l.value(i), dados.colunas[i].formato));
            h += QStringLiteral("</tr>\n");
        }
        for (const Total& t : dados.totais) {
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
    if (!report::writeFile(arquivo, h.toUtf8(), &motivo)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, motivo);
        return false;
    }
    return true;
}

void Soma::add(double v)
{
    const double t = soma_ + v;
    if (std::fabs(soma_) >= std::fabs(v))
        compensacao_ += (soma_ - t) + v;
    else
        compensacao_ += (v - t) + soma_;
    soma_ = t;
}

QDate mes_ano(const QString& texto)
{
    return QDate::fromString(QStringLiteral("01/") + texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QDate fim_do_mes(const QDate& inicio)
{
    return QDate(inicio.year(), inicio.month(), 1).addMonths(1).addDays(-1);
}

QDate data(const QString& texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QString texto_data(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString Periodo::titulo() const
{
    return ano_inteiro ? QString::number(inicio.year())
                       : QStringLiteral("%1/%2").arg(inicio.month()).arg(inicio.year());
}

QList<Periodo> periodos(int mes, int ano, int anteriores)
{
    QList<Periodo> lista;
    for (int a = ano - anteriores; a < ano; ++a)
        lista.append({QDate(a, 1, 1), QDate(a, 12, 31), true});
    for (int m = 1; m <= mes; ++m) {
        const QDate inicio(ano, m, 1);
        lista.append({inicio, fim_do_mes(inicio), false});
    }
    return lista;
}

QList<QList<Periodo>> partes(const QList<Periodo>& lista, int tamanho)
{
    QList<QList<Periodo>> runs;
    for (qsizetype i = 0; i < lista.size(); i += tamanho)
        runs.append(lista.mid(i, tamanho));
    return runs;
}

void Andamento::etapa(const QString& texto)
{
    QMutexLocker trava(&mutex_);
    etapa_ = texto;
    linhas_ = 0;
}

QString Andamento::texto() const
{
    QString e;
    {
        QMutexLocker trava(&mutex_);
        e = etapa_;
    }
    const qint64 n = linhas_;
    if (n == 0)
        return e;
    return QStringLiteral("%1 %2 %3").arg(e, core::formatNumber(double(n), QStringLiteral("#,##0")),
                                          n == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"));
}

void Andamento::cancela()
{
    cancelado_ = true;
    if (interrompe)
        interrompe();
}

namespace {
thread_local Andamento* t_andamento = nullptr;
}

EmAndamento::EmAndamento(Andamento& a) : anterior_(t_andamento)
{
    t_andamento = &a;
}

EmAndamento::~EmAndamento()
{
    t_andamento = anterior_;
}

void etapa(const QString& texto)
{
    if (!t_andamento)
        return;
    if (t_andamento->cancelado())
        throw Cancelado{};
    t_andamento->etapa(texto);
}

void linha()
{
    if (!t_andamento)
        return;
    if (t_andamento->cancelado())
        throw Cancelado{};
    t_andamento->linha();
}

Resultado falha(const QString& erro, const QString& campo)
{
    Resultado r;
    r.erro = erro;
    r.campo = campo;
    return r;
}

std::optional<Resultado> registrado(const Parametros& p, const QString& parametro, const QString& falta,
                                    const QString& inexistente, const std::function<QString(int)>& nome_de, int& cod,
                                    QString* nome)
{
    const QString texto = p.value(parametro).trimmed();
    cod = -1;
    if (texto.isEmpty()) {
        if (!falta.isEmpty())
            return falha(falta, parametro);
        return std::nullopt;
    }
    bool ok = false;
    const int valor = texto.toInt(&ok);
    const QString achado = ok ? nome_de(valor) : QString();
    if (achado.isEmpty())
        return falha(inexistente.arg(texto), parametro);
    cod = valor;
    if (nome)
        *nome = achado;
    return std::nullopt;
}

std::optional<Resultado> datas_invertidas(const QDate& inicio, const QDate& fim, const QString& parametro)
{
    if (inicio.isValid() && fim.isValid() && inicio > fim)
        return falha(kDatasInvertidas, parametro);
    return std::nullopt;
}

bool inteiro(const Parametros& p, const QString& nome, int padrao, int minimo, int maximo, int& valor)
{
    const QString t = p.value(nome).trimmed();
    bool ok = true;
    valor = t.isEmpty() ? padrao : t.toInt(&ok);
    return ok && valor >= minimo && valor <= maximo;
}

bool marcado(const Parametros& p, const QString& nome)
{
    const QString t = p.value(nome).trimmed().toUpper();
    return t == QLatin1String("S") || t == QLatin1String("1");
}

} // namespace relatorio
