#pragma once
// Every amount of a sales invoice: item line values, the entry window's totals
// (atualiza_totais), the ST base <-> percentage conversions, the printed totals and the
// list row texts. Plain values in, plain values out: the item sums come from the
// database (Qy_Totais1 / Qy_Totais2) and the price option ("with IPI") is passed in by the
// caller when it computes, so a changed option shows at once.
//
// Amount boxes hold their value rounded half away from zero to the box's places and
// later steps read the rounded value; the functions below return box values already
// rounded that way, and round the box values they are given, so a caller gets the same
// totals whether or not its boxes have rounded yet.
//
// Sales orders and purchases reuse these: an order's header recomputation is
// atualiza_totais with the ICMS always recomputed (core/OrderAmounts.h); a purchase invoice's is the same with
// `revenda` set (its ICMS taxes the products alone) and no substitution.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace core {

// Decimal places of the amount boxes.
inline constexpr int kCasasValor = 2;        // money and rates
inline constexpr int kCasasBaseReduzida = 3; // reduced-base percentage (and weights)

// One row of Qy_Totais1 (prices include IPI) or Qy_Totais2 (they do not): unrounded
// sums over the document's items; a document without items gives 0 in all four.
struct TotaisItens
{
    double total = 0.0; // products without IPI
    double total_ipi = 0.0;
    double insumos_total = 0.0;     // for the margin reports
    double valor_venda_total = 0.0; // for the margin reports
};

// Values of one item line, not rounded.
struct ValoresItem
{
    double valor_ipi = 0.0;     // IPI of ONE unit, not of the line ("Valor do IPI")
    double preco_sem_ipi = 0.0; // "Valor Unitário"
    double total = 0.0;         // preco_sem_ipi x quantity ("Valor Total")
};

ValoresItem valores_item(double quantidade, double preco, double ipi, bool com_ipi);

// The same rule as SQL over an item row's QUANTIDADE, PRECO and IPI columns (prefixed
// with `tabela` and a dot when given), for the statements that sum items on the server:
// every such statement takes its expressions from here, so the database's sums and
// valores_item agree (the server computes in doubles, as this does).
struct SqlItem
{
    QString valor_ipi;     // valor_ipi, of one unit
    QString preco_sem_ipi; // preco_sem_ipi
    QString total;         // total
    QString total_ipi;     // the line's IPI: quantity x valor_ipi
    QString valor_venda;   // the line's sale value: quantity x price as typed
    QString venda_com_ipi; // ... and with IPI on top, that plus the line's IPI (orders)
};

SqlItem sql_item(bool com_ipi, const QString& tabela = {});

// The item sums' statement (the four columns of TotaisItens) over the items in table
// `itens` of document :<chave>; `venda_soma_ipi`: with IPI on top the sale value carries
// it too (orders).
QString sql_totais(const QString& itens, const QString& chave, bool com_ipi, bool venda_soma_ipi = false);

// Product name, plus "-" and the customer's purchase order when there is one.
QString descricao_item(const QString& produto, const QString& ordem_compra);

// The product code as the printed form has room for: the whole code below 10
// characters, else its last 9.
QString abrev_codigo(const QString& codigo);

// TIPO_CLIENTE: only "REVENDA" is a resale; "CONSUMIDOR" and an empty box are not.
bool eh_revenda(const QString& tipo_cliente);

// Whether the ICMS base is the reduced share of the taxable amount (BASE_REDUZIDA_ICMS %
// of it) rather than the whole: when a reduction is given, or when the rate is 0.
bool usa_base_reduzida(double base_reduzida, double icms);

// The entry window's input boxes.
struct EntradasTotais
{
    bool revenda = false; // ICMS taxes the products alone, not IPI and expenses
    double valor_frete = 0.0;
    double valor_seguro = 0.0;
    double outras_despesas = 0.0;
    double icms = 0.0;               // ICMS rate, %
    double base_reduzida_icms = 0.0; // taxed share of the base, %; 0 = no reduction
    bool st = false;                 // "Usar Subst."
    double icms_st = 0.0;            // ST rate, %
    double base_icms_st = 0.0;       // ST base, an amount
    // The ICMS value box as it stands (stored or typed over); read only when the ICMS is
    // not recomputed. Empty reads as 0.
    std::optional<double> valor_icms;
};

// The entry window's computed boxes, each rounded to its places.
struct CaixasTotais
{
    double base_icms = 0.0;
    double total_produtos = 0.0;
    std::optional<double> valor_icms; // empty when it could not be computed
    double valor_icms_st = 0.0;
    double valor_ipi = 0.0;
    double total_nota = 0.0;
};

// The totals of the entry window. With recalcula_icms clear the ICMS value box keeps
// entradas.valor_icms (an opened invoice shows its stored value). The ST inputs count
// only while "Usar Subst." is ticked, as only then are they saved.
CaixasTotais atualiza_totais(const TotaisItens& somas, const EntradasTotais& entradas, bool recalcula_icms);

// "Base Calc.(%)" from the ST base: the mark-up of the base over the products (with
// prices including IPI) or over products + IPI. 0 when there is nothing to divide by.
double porcentagem_base_st(double base_icms_st, double total_produtos, double valor_ipi, bool com_ipi);

// The ST base from "Base Calc.(%)", the inverse of the above. Empty when it cannot be
// computed: the boxes then stay as they were.
std::optional<double> base_st_da_porcentagem(double porcentagem, double total_produtos, double valor_ipi, bool com_ipi);

// The stored header columns the printout's totals read.
struct NotaGravada
{
    bool revenda = false; // eh_revenda(TIPO_CLIENTE)
    double icms = 0.0;
    double base_reduzida_icms = 0.0;
    double icms_st = 0.0;      // 0 when ST is "N"
    double base_icms_st = 0.0; // 0 when ST is "N"
    double valor_frete = 0.0;
    double valor_seguro = 0.0;
    double outras_despesas = 0.0;
};

// The printout's totals. The ST value is taken from the stored ICMS rate, not from the
// stored (possibly overwritten) ICMS value. Every part of total_nota is rounded to cents
// before adding, so the printed parts add up to the printed total.
struct ValoresImpressos
{
    double base_icms = 0.0;      // "Base ICMS": not rounded, prints at two places
    double total_produtos = 0.0; // "Total Produtos"
    double valor_ipi = 0.0;      // "Valor Total IPI"
    double valor_icms_st = 0.0;  // "Valor ICMS ST"
    double total_nota = 0.0;     // "Total Nota"
};

ValoresImpressos valores_impressos(const TotaisItens& somas, const NotaGravada& nota);

// An amount as every invoice text shows it: "#,##0.00".
QString texto_valor(double valor);

// Columns of one invoice row that the list turns into texts.
struct ColunasLista
{
    QDateTime data_saida; // null when not given
    std::array<QDate, 3> fatura_venc;
    std::array<double, 3> fatura_valor{};
};

// The list row's texts; a missing date or a 0 amount is a single blank.
struct TextosLista
{
    QString d_saida;                // D_Saida, "dd/mm/yyyy"
    QString h_saida;                // H_Saida, "hh:nn"
    std::array<QString, 3> f_venc;  // F1_Venc..F3_Venc
    std::array<QString, 3> f_valor; // F1_Valor..F3_Valor
};

TextosLista textos_lista(const ColunasLista& colunas);

// A representative's commission on an invoice or order of `valor` at `taxa` %. Half is due
// at billing; the other half is paid over the instalments, a share each (nothing when the
// document declares none). Not rounded.
double comissao(double valor, double taxa);
double comissao_devida(double valor, double taxa); // the half due at billing
double comissao_parcela(double valor, double taxa, int faturas);

} // namespace core
