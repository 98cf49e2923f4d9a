/*
 * Builds the two receivables reports from one shared filter. le_filtro turns the parameters into a
 * Filtro and the header lines, and abre rewrites the three instalment slots of the report's query
 * from that filter and binds the matching parameters. Each report then walks its query one row per
 * instalment and fills a single group and a totals row. The reports differ in their columns and in
 * what the Valor cell holds: the instalment's own value, or a running total.
 */
#include "reports/contas_receber/Qr_Contas_Receber.h"

#include "reports/Dm_Relatorios.h"

namespace relatorio {

namespace {

// The checked parameters and the header both reports print.
struct Filtro
{
    int empresa = -1;
    QDate data1, data2; // invalid when blank: no bound
    QString contas;     // "pagas", "nao_pagas", "todas"
    QStringList cabecalho;
};

// Any contas value other than "pagas" or "nao_pagas" gets the label "Todas" in the header. The
// date line prints the raw field texts, so a blank bound shows as blank.
Filtro le_filtro(const Valores& p)
{
    Filtro f;
    f.empresa = p.chave(QStringLiteral("empresa"));
    f.data1 = p.data(QStringLiteral("data1"));
    f.data2 = p.data(QStringLiteral("data2"));
    f.contas = p.escolha(QStringLiteral("contas"));
    const QString rotulo = f.contas == QLatin1String("pagas")       ? QStringLiteral("Pagas")
                           : f.contas == QLatin1String("nao_pagas") ? QStringLiteral("Não Pagas")
                                                                    : QStringLiteral("Todas");
    f.cabecalho = {
        QStringLiteral("Data: %1 até %2").arg(p.texto(QStringLiteral("data1")), p.texto(QStringLiteral("data2"))),
        QStringLiteral("Contas: %1").arg(rotulo), QStringLiteral("Empresa: %1").arg(p.nome(QStringLiteral("empresa")))};
    return f;
}

// The statement has slots f1 to f3, one for each set of instalment columns (fatura1_ to fatura3_),
// and each gets the same conditions on its own columns. For example, with only data1 set and
// contas "pagas", f2 becomes " and n.fatura2_venc >= :data1 and n.fatura2_pago = :pago". The query
// is closed and its parameters cleared first because the slots change the SQL text.
void abre(fb::Query& q, const Filtro& f)
{
    q.close();
    q.clearParams();
    for (int k = 1; k <= 3; ++k) {
        QString cond;
        if (f.data1.isValid())
            cond += QStringLiteral(" and n.fatura%1_venc >= :data1").arg(k);
        if (f.data2.isValid())
            cond += QStringLiteral(" and n.fatura%1_venc <= :data2").arg(k);
        if (f.contas != QLatin1String("todas"))
            cond += QStringLiteral(" and n.fatura%1_pago = :pago").arg(k);
        q.setSlot(QStringLiteral("f%1").arg(k), cond);
    }
    // cod_empresa is bound unconditionally, so the statement text must always use it.
    q.setInt("cod_empresa", f.empresa);
    // Each parameter is bound only when the loop above added a condition using it, so the bindings
    // always match the filled slots.
    if (f.data1.isValid())
        q.setDate("data1", f.data1);
    if (f.data2.isValid())
        q.setDate("data2", f.data2);
    if (f.contas != QLatin1String("todas"))
        q.setText("pago", f.contas == QLatin1String("pagas") ? QStringLiteral("S") : QStringLiteral("N"));
    TDmRelatorios::abre(q, QStringLiteral("Lendo as parcelas..."));
}

// A null DATA stays a null variant, so the cell is left empty instead of holding a converted date.
QVariant data_ou_nula(const QVariant& v)
{
    return v.isNull() ? QVariant() : QVariant(v.toDate());
}

} // namespace

// The second argument is not used by either receivables report.
Resultado contas_receber(const Valores& p, bool)
{
    const Filtro f = le_filtro(p);
    fb::Query& q = DmRelatorios->Qy_contas_receber;
    abre(q, f);
    Dados d;
    d.titulo = QStringLiteral("Relatório de contas a receber por data de recebimento");
    d.parametros = f.cabecalho;
    const QString dinheiro = QStringLiteral("#,##0.00");
    d.colunas = {{QStringLiteral("Data"), 70},
                 {QStringLiteral("Valor"), 90, dinheiro, true},
                 {QStringLiteral("Cliente"), 330},
                 {QStringLiteral("Nº NF"), 60, QString(), true},
                 {QStringLiteral("Pago"), 40}};
    Grupo g;
    Soma total;
    // One line per row, in the order the query returns them; total adds every VALOR.
    for (q.first(); !q.eof(); TDmRelatorios::proxima(q)) {
        const double valor = q.value("VALOR").toDouble();
        total.add(valor);
        g.linhas.append({data_ou_nula(q.value("DATA")), valor, q.value("CLIENTE").toString(), q.value("NUM_NOTA"),
                         q.value("PAGO").toString()});
    }
    q.close();
    d.grupos = {g};
    // The totals row lines up with the columns: a blank under Data, then the sum under Valor.
    d.totais = {{QStringLiteral("Total:"), {QVariant(), total.valor()}}};
    Resultado r;
    r.saidas = {d};
    return r;
}

// Uses the same filter and query binding as contas_receber, but prints in landscape with customer
// details. The Valor column carries the running total rather than each instalment's value.
Resultado contas_clientes(const Valores& p, bool)
{
    const Filtro f = le_filtro(p);
    fb::Query& q = DmRelatorios->Qy_contas_clientes;
    abre(q, f);
    Dados d;
    d.titulo = QStringLiteral("Relatório de contas a receber por cliente");
    d.parametros = f.cabecalho;
    d.paisagem = true;
    const QString dinheiro = QStringLiteral("#,##0.00");
    d.colunas = {{QStringLiteral("Cliente"), 280},
                 {QStringLiteral("Cidade"), 150},
                 {QStringLiteral("UF"), 25},
                 {QStringLiteral("Representante"), 180},
                 {QStringLiteral("Data"), 70},
                 {QStringLiteral("Valor"), 100, dinheiro, true},
                 {QStringLiteral("Nº NF"), 60, QString(), true}};
    Grupo g;
    Soma acumulado;
    for (q.first(); !q.eof(); TDmRelatorios::proxima(q)) {
        // Each line shows the running total up to and including it.
        acumulado.add(q.value("VALOR").toDouble());
        g.linhas.append({q.value("CLIENTE").toString(), q.value("CIDADE").toString(), q.value("ESTADO").toString(),
                         q.value("REPRESENTANTE").toString(), data_ou_nula(q.value("DATA")), acumulado.valor(),
                         q.value("NUM_NOTA")});
    }
    q.close();
    d.grupos = {g};
    // The total equals the last line's running value. For values 100, 50 and 25, the lines show
    // 100, 150 and 175, and the total is 175.
    d.totais = {
        {QStringLiteral("Total:"), {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), acumulado.valor()}}};
    Resultado r;
    r.saidas = {d};
    return r;
}

} // namespace relatorio
