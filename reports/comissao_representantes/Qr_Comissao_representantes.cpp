/*
 * Builds the commission report for one representative, company and month. comissao_representantes
 * reads the checked parameters, picks one of two statements held on DmRelatorios, and opens it
 * through abre for the month's first and last days. It hands the open query to faturamentos or
 * recebimentos, which walk its rows into a single group and a totals line. The query is then
 * closed, and the parameter lines are added last, with the names found when the keys were checked.
 */
#include "reports/comissao_representantes/Qr_Comissao_representantes.h"

#include "core/InvoiceAmounts.h"
#include "reports/Dm_Relatorios.h"

namespace relatorio {

namespace {

const QString kDinheiro = QStringLiteral("#,##0.00");

// Opens one of the two statements for the representative, company and month.
void abre(fb::Query& q, bool com_ipi, int representante, int empresa, const QDate& mes, const QString& etapa)
{
    // The query is reused by every run, so it is closed before anything else; its parameters are
    // cleared after base_preco and bound anew each time.
    q.close();
    TDmRelatorios::base_preco(q, com_ipi);
    q.clearParams();
    q.setInt("cod_representante", representante);
    q.setInt("cod_empresa", empresa);
    q.setDate("data1", mes);
    // The span is the whole month: a first day in February gives its last day, the 28th or 29th.
    q.setDate("data2", fim_do_mes(mes));
    TDmRelatorios::abre(q, etapa);
}

Dados faturamentos(fb::Query& q)
{
    Dados d;
    d.titulo = QStringLiteral("Listagem de Faturamentos do Representante");
    d.colunas = {{QStringLiteral("Data"), 60},
                 {QStringLiteral("Nº Nota"), 50, QString(), true},
                 {QStringLiteral("Cliente"), 260},
                 {QStringLiteral("Valor Nota"), 80, kDinheiro, true},
                 {QStringLiteral("Comissão"), 75, kDinheiro, true},
                 {QStringLiteral("Devida"), 75, kDinheiro, true}};
    Grupo g;
    Soma valores, comissoes, devidas;
    for (q.first(); !q.eof(); TDmRelatorios::proxima(q)) {
        const double valor = q.value("VALOR").toDouble();
        const double comissao = core::comissao(valor, q.value("COMISSAO").toDouble());
        // Half is due at billing; the other half comes with the instalments.
        const double devida = core::comissao_devida(valor, q.value("COMISSAO").toDouble());
        valores.add(valor);
        comissoes.add(comissao);
        devidas.add(devida);
        // The date goes in as a QDate, so the spreadsheet writes a date cell; the invoice number
        // keeps the type the database gave it, which decides whether it is written as a number or
        // as text.
        g.linhas.append({q.value("DATA_EMISSAO").toDate(), q.value("NUM_NOTA"), q.value("NOME").toString(), valor,
                         comissao, devida});
    }
    d.grupos = {g};
    // The nulls under Data, Nº Nota and Cliente print nothing; in the spreadsheet the label takes
    // the first column's cell, and the sums line up under the six columns.
    d.totais = {{QStringLiteral("Totais:"),
                 {QVariant(), QVariant(), QVariant(), valores.valor(), comissoes.valor(), devidas.valor()}}};
    return d;
}

Dados recebimentos(fb::Query& q)
{
    Dados d;
    d.titulo = QStringLiteral("Listagem de Recebimentos do Representante");
    d.colunas = {{QStringLiteral("Data"), 58},
                 {QStringLiteral("Nº Nota"), 45, QString(), true},
                 {QStringLiteral("Cliente"), 209},
                 {QStringLiteral("Valor Nota"), 75, kDinheiro, true},
                 {QStringLiteral("Vencimento"), 64},
                 {QStringLiteral("Valor Parc"), 70, kDinheiro, true},
                 {QStringLiteral("Comissão"), 65, kDinheiro, true}};
    Grupo g;
    Soma valores, parcelas, comissoes;
    // The statement leaves out the 0 instalments: they are not printed.
    for (q.first(); !q.eof(); TDmRelatorios::proxima(q)) {
        const double valor = q.value("VALOR_NOTA").toDouble();
        const double parcela = q.value("VALOR").toDouble();
        const int faturas = q.value("FATURAS").toInt();
        // The half paid on receipt, shared evenly among the invoice's instalments. An
        // invoice that declares no instalments has no share to give, whatever its
        // instalment columns hold: such a row shows (so the data can be put right) and
        // earns nothing.
        const double comissao = core::comissao_parcela(valor, q.value("COMISSAO").toDouble(), faturas);
        valores.add(valor);
        parcelas.add(parcela);
        comissoes.add(comissao);
        g.linhas.append({q.value("DATA_EMISSAO").toDate(), q.value("NUM_NOTA"), q.value("NOME").toString(), valor,
                         q.value("VENCIMENTO").toDate(), parcela, comissao});
    }
    d.grupos = {g};
    // Vencimento gets a null as well: only the invoice value, the instalment and the commission
    // are summed.
    d.totais = {
        {QStringLiteral("Totais:"),
         {QVariant(), QVariant(), QVariant(), valores.valor(), QVariant(), parcelas.valor(), comissoes.valor()}}};
    return d;
}

} // namespace

Resultado comissao_representantes(const Valores& p, bool com_ipi)
{
    const int representante = p.chave(QStringLiteral("representante"));
    const QString nome_representante = p.nome(QStringLiteral("representante"));
    // The company is required, so the report never covers all of them.
    const int empresa = p.chave(QStringLiteral("empresa"));
    const QString nome_empresa = p.nome(QStringLiteral("empresa"));
    const QDate hoje = QDate::currentDate();
    // A blank mes or ano falls back to today's, each on its own, so a year given with a blank
    // month takes this month of that year.
    const int mes = p.numero(QStringLiteral("mes"), hoje.month()), ano = p.numero(QStringLiteral("ano"), hoje.year());
    // Any choice other than "recebimentos", the blank default included, gives the billings
    // listing.
    const bool recebimento = p.escolha(QStringLiteral("tipo")) == QLatin1String("recebimentos");

    // Both this first day and nomes_meses().at(mes - 1) below rely on mes lying within 1 to 12.
    const QDate inicio(ano, mes, 1);
    fb::Query& q = recebimento ? DmRelatorios->qy_comissao_recebimento : DmRelatorios->qy_relatorio_comissao;
    abre(q, com_ipi, representante, empresa, inicio,
         recebimento ? QStringLiteral("Lendo as parcelas do mês...") : QStringLiteral("Lendo as notas do mês..."));
    Dados d = recebimento ? recebimentos(q) : faturamentos(q);
    // Every row has been read into d by now, so the statement is closed before the header lines
    // are filled in.
    q.close();
    d.parametros = {QStringLiteral("Representante: %1").arg(nome_representante),
                    QStringLiteral("Mês: %1 de %2").arg(nomes_meses().at(mes - 1)).arg(ano),
                    QStringLiteral("Empresa: %1").arg(nome_empresa)};
    Resultado r;
    r.saidas = {d};
    return r;
}

} // namespace relatorio
