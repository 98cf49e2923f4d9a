#pragma once
// Named queries of the reports. Each report reads its figures with a few statements
// grouped by invoice, customer, product or period, never one statement per customer or
// product. Slots take the program's own text: {valor}, {ipi} and {preco} the item
// expressions of the price basis (base_preco), {empresa} and the like the optional
// conditions, whose values travel as parameters.
#include "db/DataAccess.h"
#include "db/Dm_Conexao.h"

#include <QHash>

namespace relatorios_sql {

// The statements are built from the macros below by literal concatenation, which the
// formatter would break apart character by character.
// clang-format off
// The invoice value of invoice n from its items grouped with it: products and IPI on the
// price basis, freight, insurance and other expenses.
#define MVX_VALOR_NOTA                                                                                             \
    "coalesce(sum({valor}), 0) + coalesce(sum({ipi}), 0) + coalesce(n.valor_frete, 0)\n"                           \
    "      + coalesce(n.valor_seguro, 0) + coalesce(n.outras_despesas, 0)"

// The sale invoices issued from :data1 to :data2 with their item sums on the price basis
// (as the invoice's own totals read them), a derived table named nf.
#define MVX_NOTAS_VENDA(condicao)                                                                                  \
    "(select n.cod_nota, n.num_nota, n.cod_cliente, n.cod_empresa, n.data_emissao, n.valor_icms, n.comissao,\n"   \
    "    coalesce(sum({valor}), 0) as total, coalesce(sum({ipi}), 0) as total_ipi,\n"                              \
    "    " MVX_VALOR_NOTA " as valor\n"                                                                            \
    "  from notas n\n"                                                                                              \
    "    join naturezas na on na.cod_natureza = n.cod_natureza\n"                                                   \
    "    left join itens i on i.cod_nota = n.cod_nota\n"                                                            \
    "  where na.venda = 'S' and n.data_emissao between :data1 and :data2 " condicao "\n"                            \
    "  group by n.cod_nota, n.num_nota, n.cod_cliente, n.cod_empresa, n.data_emissao, n.valor_icms, n.comissao,\n" \
    "    n.valor_frete, n.valor_seguro, n.outras_despesas) nf\n"

// The items of sale invoices issued from :data1 to :data2, a derived table named it with
// the invoice's customer and date, the item's product, quantity, value and unit price
// without IPI on the price basis.
#define MVX_ITENS_VENDA(condicao)                                                                                  \
    "(select n.cod_cliente, n.data_emissao, i.cod_produto, i.quantidade, {valor} as valor, {preco} as preco\n"     \
    "  from notas n\n"                                                                                              \
    "    join naturezas na on na.cod_natureza = n.cod_natureza\n"                                                   \
    "    join itens i on i.cod_nota = n.cod_nota\n"                                                                 \
    "  where na.venda = 'S' and n.data_emissao between :data1 and :data2 " condicao ") it\n"

// The period of a date in the period lists: year * 100 for a whole year (before
// :meses), year * 100 + month for a month.
#define MVX_PERIODO(data)                                                                                          \
    "extract(year from " data ") * 100 + case when " data " < :meses then 0 else extract(month from " data ") end"

// One instalment's selection of the receivables; {fK} takes its conditions.
#define MVX_PARCELA(k, colunas, junta)                                                                             \
    "select " colunas "\n"                                                                                        \
    "from notas n join naturezas na on na.cod_natureza = n.cod_natureza\n"                                         \
    "  left join clientes c on c.cod_cliente = n.cod_cliente\n" junta                                              \
    "where na.venda = 'S' and n.faturas >= " #k " and n.cod_empresa = :cod_empresa {f" #k "}\n"

// Instalment k of the representative's invoices of a company falling due from :data1 to
// :data2, whatever the invoice's nature and its count of instalments; a 0 instalment is
// no receipt.
#define MVX_PARCELA_COMISSAO(k)                                                                                    \
    "select " #k " as parcela, n.fatura" #k "_venc as vencimento, n.fatura" #k "_valor as valor, n.cod_nota,\n"    \
    "  n.num_nota, n.data_emissao, n.comissao, n.faturas, c.nome, n.valor_frete, n.valor_seguro, n.outras_despesas\n" \
    "from notas n join clientes c on c.cod_cliente = n.cod_cliente\n"                                              \
    "where c.cod_representante = :cod_representante and n.cod_empresa = :cod_empresa\n"                            \
    "  and n.fatura" #k "_venc between :data1 and :data2 and n.fatura" #k "_valor <> 0\n"

// The sale documents (`doc`: pedidos or notas, items in `itens`, key `chave`, number
// `numero`) of a company issued from :data_ini to :data_fim, one row per document with
// its item sums on the price basis and external costs, and `colunas` of its own. Each
// column holds one value per document: taken through max(), the server groups on the key
// and the expenses alone instead of sorting on the customer's name, a third faster on a
// year of invoices.
#define MVX_MARGEM(doc, itens, chave, numero, colunas)                                                              \
    "select d." chave " as cod, max(d.data_emissao) as data_emissao, max(d." numero ") as num,\n"                   \
    "  max(c.nome) as cliente, d.valor_frete, d.valor_seguro, d.outras_despesas, " colunas ",\n"                   \
    "  coalesce(sum({valor}), 0) as total, coalesce(sum({ipi}), 0) as total_ipi,\n"                                 \
    "  coalesce(sum(i.insumos * i.quantidade), 0) as insumos_total\n"                                               \
    "from " doc " d\n"                                                                                               \
    "  join naturezas na on na.cod_natureza = d.cod_natureza\n"                                                     \
    "  left join clientes c on c.cod_cliente = d.cod_cliente\n"                                                     \
    "  left join " itens " i on i." chave " = d." chave "\n"                                                          \
    "where na.venda = 'S' and d.data_emissao between :data_ini and :data_fim and d.cod_empresa = :cod_empresa\n"   \
    "group by d." chave ", d.valor_frete, d.valor_seguro, d.outras_despesas\n"                                      \
    "order by data_emissao, num, cod"

} // namespace relatorios_sql

class TDmRelatorios
{
public:
    explicit TDmRelatorios(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // Report 1: the invoices of the period with customer, city, state and
    // representative (blank when the customer has none); the day's rows and the
    // month-to-date read the same statement.
    fb::Query Qy_faturamento_diario{
        cx.Transaction, "Qy_faturamento_diario",
        "select nf.cod_nota, nf.data_emissao, c.nome as cliente, c.cidade, c.estado, r.nome as representante,\n"
        "  nf.total, nf.total_ipi, nf.valor, nf.valor_icms, nf.comissao\n"
        "from " MVX_NOTAS_VENDA("{empresa}") "  left join clientes c on c.cod_cliente = nf.cod_cliente\n"
        "  left join representantes r on r.cod_representante = c.cod_representante\n"
        "order by c.nome, nf.num_nota, nf.cod_nota"};

    // Report 2: every customer by name ({representante} restricts) ...
    fb::Query Qy_clientes{cx.Transaction, "Qy_clientes",
                          "select c.cod_cliente, c.nome as cliente, c.cidade, c.estado, r.nome as representante\n"
                          "from clientes c\n"
                          "  left join representantes r on r.cod_representante = c.cod_representante\n"
                          "where 1 = 1 {representante}\n"
                          "order by c.nome, c.cod_cliente"};
    // ... and the billing of the customers who bought, in the month (from :mes1) and in
    // the year (from :data1) up to :data2. Read apart from the customers: joined to
    // them, the server would sum the invoices once per customer.
    fb::Query Qy_faturamentos_clientes{
        cx.Transaction, "Qy_faturamentos_clientes",
        "select nf.cod_cliente,\n"
        "  sum(case when nf.data_emissao >= :mes1 then nf.valor else 0 end) as valor_mes,\n"
        "  sum(nf.valor) as valor_ano\n"
        "from " MVX_NOTAS_VENDA("") "group by nf.cod_cliente"};

    // Report 3: each customer and product the customer bought up to :data2 ({cliente}).
    // The date range is closed below on the smallest date the server holds: with an
    // open range the server reads every item instead of the customer's invoices.
    fb::Query Qy_fichas_clientes{
        cx.Transaction, "Qy_fichas_clientes",
        "select c.cod_cliente, c.nome as cliente, c.cidade, c.estado, r.nome as representante,\n"
        "  p.cod_produto, p.codigo, p.nome as produto\n"
        "from (select distinct n.cod_cliente, i.cod_produto\n"
        "      from notas n join naturezas na on na.cod_natureza = n.cod_natureza\n"
        "        join itens i on i.cod_nota = n.cod_nota\n"
        "      where na.venda = 'S' and n.data_emissao between cast('0001-01-01' as date) and :data2 {cliente}) x\n"
        "  join clientes c on c.cod_cliente = x.cod_cliente\n"
        "  left join representantes r on r.cod_representante = c.cod_representante\n"
        "  left join produtos p on p.cod_produto = x.cod_produto\n"
        "order by c.nome, c.cod_cliente, p.codigo, p.cod_produto"};
    // ... and per customer, product and period its quantity and average unit price.
    fb::Query Qy_fichas_clientes_periodos{
        cx.Transaction, "Qy_fichas_clientes_periodos",
        "select cod_cliente, cod_produto, periodo, sum(quantidade) as quant, avg(preco) as preco\n"
        "from (select it.cod_cliente, it.cod_produto, it.quantidade, it.preco,\n"
        "        " MVX_PERIODO("it.data_emissao") " as periodo\n"
        "      from " MVX_ITENS_VENDA("{cliente}") ") x\n"
        "group by cod_cliente, cod_produto, periodo"};

    // Report 4: the value and quantity of the products sold in the month (from :mes1)
    // and in the year (from :data1) up to :data2; every product comes from Qy_produtos.
    fb::Query Qy_faturamento_produtos{
        cx.Transaction, "Qy_faturamento_produtos",
        "select it.cod_produto,\n"
        "  sum(case when it.data_emissao >= :mes1 then it.valor else 0 end) as valor_mes,\n"
        "  sum(case when it.data_emissao >= :mes1 then it.quantidade else 0 end) as quant_mes,\n"
        "  sum(it.valor) as valor_ano, sum(it.quantidade) as quant_ano\n"
        "from " MVX_ITENS_VENDA("") "group by it.cod_produto"};

    // Every product by code (reports 4 and 5).
    fb::Query Qy_produtos{cx.Transaction, "Qy_produtos",
                          "select cod_produto, codigo, nome from produtos order by codigo, nome, cod_produto"};
    // Report 5: per product and period the quantity sold, from the quantities summed ahead
    // per product, month and nature (VENDAS_PRODUTOS_MES, kept by the items' and invoices'
    // triggers): the whole years :ano1 to :ano - 1, then the months 1 to :mes of :ano. Each
    // part is grouped in the order of the sums' index by product, year and month, so the
    // server adds the rows up as it reads them and never sorts them; {naturezas} takes the
    // keys of the sale natures as numbers, a list the server checks per row far faster than
    // a lookup of each row's nature. A product whose items were all taken away again has
    // no line, as it has no items.
    fb::Query Qy_vendas_produtos{
        cx.Transaction, "Qy_vendas_produtos",
        "select s.cod_produto, s.ano * 100 as periodo, sum(s.quantidade) as quant\n"
        "from vendas_produtos_mes s\n"
        "where s.cod_natureza in ({naturezas}) and s.ano between :ano1 and :ano - 1\n"
        "group by s.cod_produto, s.ano\n"
        "having sum(s.itens) > 0\n"
        "union all\n"
        "select s.cod_produto, s.ano * 100 + s.mes, sum(s.quantidade)\n"
        "from vendas_produtos_mes s\n"
        "where s.cod_natureza in ({naturezas}) and s.ano = :ano and s.mes between 1 and :mes\n"
        "group by s.cod_produto, s.ano, s.mes\n"
        "having sum(s.itens) > 0"};
    fb::Query Qy_naturezas_venda{cx.Transaction, "Qy_naturezas_venda",
                                 "select cod_natureza from naturezas where venda = 'S'"};
    // The same from the items, for a database not upgraded to the sums.
    fb::Query Qy_vendas_produtos_itens{
        cx.Transaction, "Qy_vendas_produtos_itens",
        "select cod_produto, periodo, sum(quantidade) as quant\n"
        "from (select it.cod_produto, it.quantidade, " MVX_PERIODO("it.data_emissao") " as periodo\n"
        "      from " MVX_ITENS_VENDA("") ") x\n"
        "group by cod_produto, periodo"};

    // Reports 6 and 7: the instalments of the company's sale invoices, one selection per
    // instalment number; {f1}..{f3} take the date and paid conditions.
    fb::Query Qy_contas_receber{
        cx.Transaction, "Qy_contas_receber",
        MVX_PARCELA(1, "n.fatura1_venc as data, n.fatura1_valor as valor, n.num_nota, c.nome as cliente, n.fatura1_pago as pago", "")
        "union all\n"
        MVX_PARCELA(2, "n.fatura2_venc, n.fatura2_valor, n.num_nota, c.nome, n.fatura2_pago", "")
        "union all\n"
        MVX_PARCELA(3, "n.fatura3_venc, n.fatura3_valor, n.num_nota, c.nome, n.fatura3_pago", "")
        "order by 1, 4, 3"};
    fb::Query Qy_contas_clientes{
        cx.Transaction, "Qy_contas_clientes",
        MVX_PARCELA(1, "c.nome as cliente, n.num_nota, n.fatura1_venc as data, n.fatura1_valor as valor, c.cidade, c.estado, r.nome as representante",
                    "  left join representantes r on r.cod_representante = c.cod_representante\n")
        "union all\n"
        MVX_PARCELA(2, "c.nome, n.num_nota, n.fatura2_venc, n.fatura2_valor, c.cidade, c.estado, r.nome",
                    "  left join representantes r on r.cod_representante = c.cod_representante\n")
        "union all\n"
        MVX_PARCELA(3, "c.nome, n.num_nota, n.fatura3_venc, n.fatura3_valor, c.cidade, c.estado, r.nome",
                    "  left join representantes r on r.cod_representante = c.cod_representante\n")
        "order by 1, 2, 3"};

    // Report 8: the sales orders ({filtro}: dates, customer, invoiced or not) with their
    // values, whatever their nature; named n so that the invoice value's expression
    // applies, its other columns through max() as in MVX_MARGEM. The customer is joined
    // outer, as the order list does: an order whose customer was deleted is still listed.
    fb::Query Qy_list_pedidos{
        cx.Transaction, "Qy_list_pedidos",
        "select n.cod_pedido, max(n.num_pedido) as num_pedido, max(n.data_emissao) as data_emissao,\n"
        "  max(c.nome) as cliente, " MVX_VALOR_NOTA " as valor\n"
        "from pedidos n\n"
        "  left join clientes c on c.cod_cliente = n.cod_cliente\n"
        "  left join itens_pedidos i on i.cod_pedido = n.cod_pedido\n"
        "where n.cod_pedido <> -1 {filtro}\n"
        "group by n.cod_pedido, n.valor_frete, n.valor_seguro, n.outras_despesas\n"
        "order by num_pedido, n.cod_pedido"};

    // Reports 9 and 10: the company's sale orders and invoices of a period with what their
    // gross margin needs; an order's commission is its customer's rate, an invoice's the
    // rate stored with it.
    fb::Query Qy_margem_pedidos{
        cx.Transaction, "Qy_margem_pedidos",
        MVX_MARGEM("pedidos", "itens_pedidos", "cod_pedido", "num_pedido",
                   "max(d.icms) as icms, max(d.base_reduzida_icms) as base_reduzida_icms,"
                   " max(c.comissao_representante) as comissao_representante")};
    fb::Query Qy_margem_notas{
        cx.Transaction, "Qy_margem_notas",
        MVX_MARGEM("notas", "itens", "cod_nota", "num_nota", "max(d.valor_icms) as valor_icms, max(d.comissao) as comissao")};

    // Report 11: the company's invoices of the month (:data1 to :data2) billed to the
    // representative's customers, with their values; by the customer's representative of
    // today, so a customer moved takes its past invoices along.
    fb::Query qy_relatorio_comissao{
        cx.Transaction, "qy_relatorio_comissao",
        "select n.cod_nota, n.num_nota, n.data_emissao, n.comissao, c.nome, " MVX_VALOR_NOTA " as valor\n"
        "from notas n\n"
        "  join clientes c on c.cod_cliente = n.cod_cliente\n"
        "  left join itens i on i.cod_nota = n.cod_nota\n"
        "where c.cod_representante = :cod_representante and n.cod_empresa = :cod_empresa\n"
        "  and n.data_emissao between :data1 and :data2\n"
        "group by n.cod_nota, n.num_nota, n.data_emissao, n.comissao, c.nome, n.valor_frete, n.valor_seguro,\n"
        "  n.outras_despesas\n"
        "order by n.data_emissao, n.num_nota, n.cod_nota"};
    // ... and the instalments of those invoices falling due in the month, each with its
    // invoice's value: two instalments of an invoice in the month are two rows.
    fb::Query qy_comissao_recebimento{
        cx.Transaction, "qy_comissao_recebimento",
        "select n.vencimento, n.num_nota, n.valor, n.cod_nota, n.data_emissao, n.comissao, n.faturas, n.nome,\n"
        "  " MVX_VALOR_NOTA " as valor_nota\n"
        "from (" MVX_PARCELA_COMISSAO(1) "union all\n" MVX_PARCELA_COMISSAO(2) "union all\n"
        MVX_PARCELA_COMISSAO(3) ") n\n"
        "  left join itens i on i.cod_nota = n.cod_nota\n"
        "group by n.parcela, n.vencimento, n.num_nota, n.valor, n.cod_nota, n.data_emissao, n.comissao, n.faturas,\n"
        "  n.nome, n.valor_frete, n.valor_seguro, n.outras_despesas\n"
        "order by n.vencimento, n.num_nota, n.cod_nota, n.parcela"};

    // The name of the company, customer or representative with key :chave, which a key
    // parameter names (read here, not through the registries' modules, so that the
    // reports' data side needs no window).
    fb::Query Qy_nome_empresa{cx.Transaction, "Qy_nome_empresa",
                              "select nome from empresas where cod_empresa = :chave"};
    fb::Query Qy_nome_cliente{cx.Transaction, "Qy_nome_cliente",
                              "select nome from clientes where cod_cliente = :chave"};
    fb::Query Qy_nome_representante{cx.Transaction, "Qy_nome_representante",
                                    "select nome from representantes where cod_representante = :chave"};

    // Fills {valor}, {ipi} and {preco} with the item expressions of the price basis:
    // prices including IPI or not.
    static void base_preco(fb::Query& q, bool com_ipi);
    // A condition slot: `texto` when `usa`, else empty.
    static void condicao(fb::Query& q, const QString& slot, bool usa, const QString& texto);
    // Opens a grouped statement and reads it by its first column: the named columns'
    // values per key. The statement is closed again.
    static QHash<int, QList<double>> por_chave(fb::Query& q, const QStringList& colunas, const QString& etapa);
    // A statement of a run as a step of its progress: opened under the step's text, each
    // row counted as it is read. Both throw relatorio::Cancelado once cancelled.
    static void abre(fb::Query& q, const QString& etapa);
    static void proxima(fb::Query& q);
    // Cancels the statement running on the reports' connection (from another thread);
    // nothing when none runs.
    void interrompe();
    // After a cancelled run: a cancellation that came when no statement ran must not
    // stop the next one.
    void libera();
    // The company's name; empty when there is none with that key.
    static QString nome_empresa(int cod_empresa);
    // The representative's name; empty when there is none with that key.
    static QString nome_representante(int cod_representante);
    // The customer's name; empty when there is none with that key.
    static QString nome_cliente(int cod_cliente);
};
// clang-format on

extern TDmRelatorios* DmRelatorios;
