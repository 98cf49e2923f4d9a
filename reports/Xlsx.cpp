// A report as a spreadsheet.
#include "reports/Relatorio.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>

namespace relatorio {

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

} // namespace relatorio
