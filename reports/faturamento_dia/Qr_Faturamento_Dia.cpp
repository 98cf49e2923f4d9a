/*
 * Builds the daily billing report from one query spanning the first of the chosen month to the
 * chosen day. Every invoice is added to the month sums. Only invoices issued on the chosen day are
 * also listed and added to the day sums. Somas keeps four parallel sums, one per amount, and turns
 * them into a totals row aligned with the money columns.
 */
#include "reports/faturamento_dia/Qr_Faturamento_Dia.h"

#include "core/InvoiceAmounts.h"
#include "reports/Dm_Relatorios.h"

#include <array>

namespace relatorio {

namespace {

// Value, IPI, ICMS and commission of one invoice, and their sums.
using ValoresNota = std::array<double, 4>;

// Four running sums, indexed like ValoresNota: value, IPI, ICMS and commission.
struct Somas
{
    std::array<Soma, 4> s;
    void add(const ValoresNota& v)
    {
        for (size_t i = 0; i < v.size(); ++i)
            s[i].add(v[i]);
    }
    QVariantList linha() const
    {
        // The four leading blanks fall under Cliente, Cidade, UF and Representante, so the sums
        // land under the four money columns.
        QVariantList l{QVariant(), QVariant(), QVariant(), QVariant()};
        for (const Soma& x : s)
            l.append(x.valor());
        return l;
    }
};

} // namespace

Resultado faturamento_dia(const Valores& p, bool com_ipi)
{
    const QString texto = p.texto(QStringLiteral("data"));
    const QDate dia = p.data(QStringLiteral("data"));
    const int empresa = p.chave(QStringLiteral("empresa"));
    // A negative key means no company was chosen: the header says "Todas" and no company condition
    // or binding is added.
    const QString nome = empresa >= 0 ? p.nome(QStringLiteral("empresa")) : QStringLiteral("Todas");

    fb::Query& q = DmRelatorios->Qy_faturamento_diario;
    q.close();
    TDmRelatorios::base_preco(q, com_ipi);
    // The company condition goes into its slot only when a company is set, and cod_empresa is
    // bound under the same test below.
    TDmRelatorios::condicao(q, QStringLiteral("empresa"), empresa >= 0,
                            QStringLiteral("and n.cod_empresa = :cod_empresa"));
    q.clearParams();
    if (empresa >= 0)
        q.setInt("cod_empresa", empresa);
    // data1 is the first day of the chosen month. For the 15th, the query covers the 1st to the
    // 15th inclusive.
    q.setDate("data1", QDate(dia.year(), dia.month(), 1));
    q.setDate("data2", dia);
    TDmRelatorios::abre(q, QStringLiteral("Lendo as notas do mês..."));

    Dados d;
    d.titulo = QStringLiteral("Relatório de faturamento diário e acumulado no mês");
    d.parametros = {QStringLiteral("Relatório de faturamento diário e acumulado do mês   -   Dia: %1").arg(texto),
                    QStringLiteral("Empresa: %1").arg(nome)};
    d.paisagem = true;
    const QString dinheiro = QStringLiteral("#,##0.00");
    d.colunas = {{QStringLiteral("Cliente"), 270},
                 {QStringLiteral("Cidade"), 150},
                 {QStringLiteral("UF"), 25},
                 {QStringLiteral("Representante"), 180},
                 {QStringLiteral("Valor Total"), 90, dinheiro, true},
                 {QStringLiteral("IPI"), 80, dinheiro, true},
                 {QStringLiteral("ICMS"), 80, dinheiro, true},
                 {QStringLiteral("Comissão"), 80, dinheiro, true}};
    Grupo g;
    Somas do_dia, do_mes;
    for (q.first(); !q.eof(); TDmRelatorios::proxima(q)) {
        const double valor = q.value("VALOR").toDouble();
        // The rate stored in the invoice, as the commission report reads it.
        const ValoresNota v{valor, q.value("TOTAL_IPI").toDouble(), q.value("VALOR_ICMS").toDouble(),
                        core::comissao(valor, q.value("COMISSAO").toDouble())};
        do_mes.add(v);
        // Rows from earlier days of the month feed only the month sums.
        if (q.value("DATA_EMISSAO").toDate() != dia)
            continue;
        do_dia.add(v);
        g.linhas.append({q.value("CLIENTE").toString(), q.value("CIDADE").toString(), q.value("ESTADO").toString(),
                         q.value("REPRESENTANTE").toString(), v[0], v[1], v[2], v[3]});
    }
    q.close();
    d.grupos = {g};
    // With invoices of 100 on the 3rd and 200 on the 15th, a run for the 15th lists one line, with
    // a day total of 200 and a month total of 300.
    d.totais = {{QStringLiteral("Total do dia:"), do_dia.linha()},
                {QStringLiteral("Acumulado até a data no mês:"), do_mes.linha()}};
    Resultado r;
    r.saidas = {d};
    return r;
}

} // namespace relatorio
