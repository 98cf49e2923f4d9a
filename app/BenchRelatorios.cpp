/*
 * Runs each report of the menu against the open database and records how long its steps take.
 * casos() reads from the data the date, month, company, customer and representative each report is
 * given. mede_relatorios runs each case and times the data, layout and PDF steps apart. While the
 * data step runs, it hooks fb::Query::aoAbrir to gather the statements opened, which com_literais
 * rewrites with their parameters as literals so the saved script needs none.
 */
#include "app/BenchRelatorios.h"

#include "db/Dm_Conexao.h"
#include "platform/report/Output.h"
#include "reports/Relatorio.h"
#include "sales/notas/Dm_Notas.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace app {

namespace {

// The first column of the first row, or a null QVariant when no row comes back; callers then see
// an invalid date or an empty text.
QVariant um_valor(const QString& sql)
{
    fb::Query q(DmConexao->Transaction, QStringLiteral("bench"), sql);
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}

// Parameters that give each report a full measure of the data: the last day with sales,
// the month before it, its busiest customer, the first company.
struct Caso
{
    // Passed to relatorio::definicao; two cases may share a number with different parameters, as
    // 11 and 11r do.
    int numero;
    QString rotulo; // the figures' and the script's name
    relatorio::Parametros parametros;
};

QList<Caso> casos()
{
    // With no invoice date there is nothing to measure, and the empty list makes mede_relatorios
    // record no report.
    const QDate dia = um_valor(QStringLiteral("select max(data_emissao) from notas")).toDate();
    if (!dia.isValid())
        return {};
    // The whole month before the last sale's month: a last sale on the 20th of month 3 gives the
    // 1st of month 2, and data1/data2 span that month.
    const QDate mes = QDate(dia.year(), dia.month(), 1).addMonths(-1);
    const QString mes_ano = mes.toString(QStringLiteral("MM/yyyy"));
    const QString empresa = um_valor(QStringLiteral("select min(cod_empresa) from empresas")).toString();
    const QString cliente =
        um_valor(QStringLiteral("select first 1 cod_cliente from notas group by cod_cliente order by count(*) desc"))
            .toString();
    const QString representante =
        um_valor(QStringLiteral("select first 1 c.cod_representante from clientes c join notas n on "
                                "n.cod_cliente = c.cod_cliente group by 1 order by count(*) desc"))
            .toString();
    const QString data1 = relatorio::texto_data(mes), data2 = relatorio::texto_data(relatorio::fim_do_mes(mes));
    const relatorio::Parametros periodo{{"empresa", empresa}, {"data1", data1}, {"data2", data2}};
    relatorio::Parametros comissao{{"empresa", empresa},
                                   {"mes", QString::number(mes.month())},
                                   {"ano", QString::number(mes.year())},
                                   {"representante", representante}};
    // The receipts variant of the commission case: same company, month, year and representative,
    // plus tipo.
    relatorio::Parametros recebimentos = comissao;
    recebimentos["tipo"] = QStringLiteral("recebimentos");
    return {
        {1, "1", {{"data", relatorio::texto_data(dia)}}},
        {2, "2", {{"mes", mes_ano}}},
        {3, "3", {{"cliente", cliente}, {"mes", mes_ano}}},
        {4, "4", {{"mes", mes_ano}}},
        {5, "5", {{"mes", mes_ano}}},
        {6, "6", periodo},
        {7, "7", periodo},
        {8, "8", {{"de", data1}, {"ate", data2}, {"com", "S"}, {"sem", "S"}}},
        {9, "9", periodo},
        {10, "10", periodo},
        {11, "11", comissao},
        {11, "11r", recebimentos},
    };
}

// Null as null, dates and timestamps as casts from ISO text, integers unchanged, doubles with 17
// significant digits so they read back the same, anything else quoted with each single quote
// doubled (it's becomes 'it''s').
QString literal(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QStringLiteral("cast('%1' as date)").arg(v.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        return QStringLiteral("cast('%1' as timestamp)").arg(v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toString();
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
}

} // namespace

QString com_literais(const QString& sql, const QHash<QString, QVariant>& parametros)
{
    QString r;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        // Quoted text, single or double, is copied untouched so a colon inside it is not read as a
        // parameter; an unclosed quote copies the rest.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fim = sql.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? sql.size() : fim + 1;
            r += sql.mid(i, ate - i);
            i = ate;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size()
                   && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            // A name needs a letter or underscore after the colon, so '::' is copied as is; it
            // runs over letters, digits and underscores and is looked up upper-cased: with {COD:
            // 5}, ':cod' becomes 5, and an absent name becomes null.
            qsizetype fim = i + 1;
            while (fim < sql.size() && (sql[fim].isLetterOrNumber() || sql[fim] == QLatin1Char('_')))
                ++fim;
            r += literal(parametros.value(sql.mid(i + 1, fim - i - 1).toUpper()));
            i = fim;
        } else {
            r += c;
            ++i;
        }
    }
    return r;
}

void mede_relatorios(const std::function<void(const QString&, double)>& anota, const QString& prefixo)
{
    QTemporaryDir tmp;
    for (const Caso& c : casos()) {
        const relatorio::Definicao* d = relatorio::definicao(c.numero);
        if (!d)
            continue;
        const QString nome = QStringLiteral("relatório %1: ").arg(c.rotulo);
        QStringList comandos;
        // Set only around executa, so the script holds this report's statements alone.
        fb::Query::aoAbrir = [&](const fb::Query& q) { comandos << com_literais(q.sqlText(), q.params()); };
        QElapsedTimer t;
        t.start();
        const relatorio::Resultado r = d->executa(c.parametros, DmConexao->opcoes_preco.le().venda);
        fb::Query::aoAbrir = nullptr;
        const double dados = double(t.nsecsElapsed()) / 1e6;
        // A failed report leaves one figure of -1 naming its error, and no script.
        if (!r.ok()) {
            anota(nome + QStringLiteral("falhou: ") + r.erro, -1);
            continue;
        }
        t.restart();
        QList<report::PreparedPage> paginas;
        for (const relatorio::Dados& s : r.saidas)
            paginas += relatorio::layout(s);
        const double layout = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        // value(0) gives a default Dados when the report produced no output.
        const relatorio::Dados primeira = r.saidas.value(0);
        relatorio::escreve_pdf(paginas, primeira, tmp.filePath(QStringLiteral("r.pdf")), nullptr);
        const double pdf = double(t.nsecsElapsed()) / 1e6;
        anota(nome + QStringLiteral("dados"), dados);
        anota(nome + QStringLiteral("páginas"), layout);
        anota(nome + QStringLiteral("PDF"), pdf);
        anota(nome + QStringLiteral("número de páginas"), double(paginas.size()));
        // One script per case, prefix + label + .sql, overwritten each run; set stats on comes
        // first, and the statements are joined by ';' and written as Latin-1.
        QFile script(prefixo + c.rotulo + QStringLiteral(".sql"));
        if (script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            script.write(("set stats on;\n" + comandos.join(QStringLiteral(";\n")) + ";\n").toLatin1());
    }
}

} // namespace app
