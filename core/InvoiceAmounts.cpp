/*
 * Computes invoice amounts from plain inputs: item line values in C++, and through sql_item the
 * same formulas as SQL text for sums made on the server. atualiza_totais and valores_impressos
 * both take the ICMS base from tributavel and usa_base_reduzida, subtract the rate's ICMS from the
 * ST amount, and add up the total; they differ in what they round and when. The commission helpers
 * chain: comissao, then its half, then that half per instalment.
 */
#include "core/InvoiceAmounts.h"

#include "core/Format.h"
#include "core/Rounding.h"

#include <cmath>

namespace core {

namespace {

double caixa(double valor)
{
    return roundTo(valor, kCasasValor);
}

// Taxable amount: a resale taxes the products; otherwise IPI and expenses count too.
double tributavel(bool revenda, const TotaisItens& somas, double frete, double seguro, double outras)
{
    return revenda ? somas.total : somas.total + somas.total_ipi + frete + seguro + outras;
}

// What the ST mark-up is measured on.
double valor_referencia_st(double total_produtos, double valor_ipi, bool com_ipi)
{
    return com_ipi ? total_produtos : total_produtos + valor_ipi;
}

} // namespace

ValoresItem valores_item(double quantidade, double preco, double ipi, bool com_ipi)
{
    ValoresItem v;
    // With prices including IPI, the unit IPI is the share ipi/(100+ipi) of the price: 110 at 10 %
    // gives 10 of IPI and 100 net. Without it, the IPI is ipi % on top: 100 at 10 % gives 10.
    v.valor_ipi = com_ipi ? ipi * preco / (ipi + 100.0) : ipi * preco / 100.0;
    v.preco_sem_ipi = com_ipi ? preco - v.valor_ipi : preco;
    v.total = v.preco_sem_ipi * quantidade;
    return v;
}

SqlItem sql_item(bool com_ipi, const QString& tabela)
{
    const QString t = tabela.isEmpty() ? QString() : tabela + u'.';
    const QString quantidade = t + QStringLiteral("quantidade");
    const QString preco = t + QStringLiteral("preco");
    const QString ipi = t + QStringLiteral("ipi");
    SqlItem s;
    s.valor_ipi = com_ipi ? QStringLiteral("%1 * %2 / (100 + %2)").arg(preco, ipi)
                          : QStringLiteral("%1 * %2 / 100").arg(preco, ipi);
    s.preco_sem_ipi = com_ipi ? QStringLiteral("(%1 - %2)").arg(preco, s.valor_ipi) : preco;
    s.total = QStringLiteral("%1 * %2").arg(quantidade, s.preco_sem_ipi);
    s.total_ipi = QStringLiteral("%1 * (%2)").arg(quantidade, s.valor_ipi);
    s.valor_venda = QStringLiteral("%1 * %2").arg(quantidade, preco);
    // When the price already carries the IPI, the sale value is the IPI-inclusive value.
    // Otherwise, quantity times the unit IPI is added to it.
    s.venda_com_ipi = com_ipi ? s.valor_venda : QStringLiteral("%1 + %2 * %3").arg(s.valor_venda, quantidade, s.valor_ipi);
    return s;
}

QString sql_totais(const QString& itens, const QString& chave, bool com_ipi, bool venda_soma_ipi)
{
    const SqlItem s = sql_item(com_ipi);
    // The parameter is named after the key column, so the caller binds the document's key as
    // :<chave>. Because of coalesce, a document without items gives zeros.
    return QStringLiteral("select coalesce(sum(%1), 0) as total,\n"
                          "  coalesce(sum(%2), 0) as total_ipi,\n"
                          "  coalesce(sum(insumos * quantidade), 0) as insumos_total,\n"
                          "  coalesce(sum(%3), 0) as valor_venda_total\n"
                          "from %4 where %5 = :%5")
        .arg(s.total, s.total_ipi, venda_soma_ipi ? s.venda_com_ipi : s.valor_venda, itens, chave);
}

QString descricao_item(const QString& produto, const QString& ordem_compra)
{
    return ordem_compra.isEmpty() ? produto : produto + u'-' + ordem_compra;
}

QString abrev_codigo(const QString& codigo)
{
    // A 12-character code keeps its last 9; codes of up to 9 characters pass unchanged.
    return codigo.size() < 10 ? codigo : codigo.right(9);
}

bool eh_revenda(const QString& tipo_cliente)
{
    // Trimmed: a text written by a CASE or carried over from another database may be padded.
    return tipo_cliente.trimmed() == u"REVENDA";
}

// A zero rate with no reduction gives a base of 0 (reduced base x taxable with 0 %).
bool usa_base_reduzida(double base_reduzida, double icms)
{
    return base_reduzida != 0.0 || icms == 0.0;
}

CaixasTotais atualiza_totais(const TotaisItens& somas, const EntradasTotais& e, bool recalcula_icms)
{
    const double frete = caixa(e.valor_frete);
    const double seguro = caixa(e.valor_seguro);
    const double outras = caixa(e.outras_despesas);
    const double icms = caixa(e.icms);
    const double base_reduzida = roundTo(e.base_reduzida_icms, kCasasBaseReduzida);
    // Unticked, the ST boxes are hidden and saved as 0: they must not move the total.
    const double icms_st = e.st ? caixa(e.icms_st) : 0.0;
    const double base_st = e.st ? caixa(e.base_icms_st) : 0.0;

    CaixasTotais c;
    const double taxavel = tributavel(e.revenda, somas, frete, seguro, outras);
    // Products 1000, IPI 100 and freight 50, not a resale: taxable 1150. A reduction of 40 gives a
    // base of 460. An ICMS rate of 0 with no reduction gives a base of 0.
    c.base_icms = caixa(usa_base_reduzida(base_reduzida, icms) ? base_reduzida * taxavel / 100.0 : taxavel);
    c.total_produtos = caixa(somas.total);
    std::optional<double> calculado;
    // A non-finite product leaves the computed ICMS empty. The ST then subtracts nothing from its
    // amount.
    if (const double valor = c.base_icms * icms / 100.0; std::isfinite(valor))
        calculado = caixa(valor);
    if (recalcula_icms)
        c.valor_icms = calculado;
    else if (e.valor_icms)
        c.valor_icms = caixa(*e.valor_icms);
    // The ST is owed on the ICMS the rate gives: a value typed over the ICMS box changes
    // what is declared as ICMS, not the substitution (nor the printout's ST). The ICMS is
    // whole cents, so rounding the ST amount before subtracting it rounds the difference
    // alike, without the subtraction's binary noise (1.005 - 1.00 is 0.00499999...).
    c.valor_icms_st = caixa(caixa(base_st * icms_st / 100.0) - calculado.value_or(0.0));
    if (c.valor_icms_st < 0.0)
        c.valor_icms_st = 0.0;
    c.valor_ipi = caixa(somas.total_ipi);
    // The ICMS value is not part of the invoice total; the ST amount is.
    c.total_nota = caixa(c.total_produtos + c.valor_ipi + frete + seguro + outras + c.valor_icms_st);
    return c;
}

double porcentagem_base_st(double base_icms_st, double total_produtos, double valor_ipi, bool com_ipi)
{
    // Prices without IPI, products 1000, IPI 100 and ST base 1430: the reference is 1100 and the
    // mark-up is 330*100/1100 = 30. A zero reference returns 0 instead of dividing.
    const double ref = valor_referencia_st(caixa(total_produtos), caixa(valor_ipi), com_ipi);
    if (ref == 0.0)
        return 0.0;
    const double p = (caixa(base_icms_st) - ref) * 100.0 / ref;
    return std::isfinite(p) ? caixa(p) : 0.0;
}

std::optional<double> base_st_da_porcentagem(double porcentagem, double total_produtos, double valor_ipi, bool com_ipi)
{
    const double ref = valor_referencia_st(caixa(total_produtos), caixa(valor_ipi), com_ipi);
    // The inverse: 30 % on a reference of 1100 gives 1430. A non-finite result gives empty.
    const double base = ref + ref * caixa(porcentagem) / 100.0;
    if (!std::isfinite(base))
        return std::nullopt;
    return caixa(base);
}

ValoresImpressos valores_impressos(const TotaisItens& somas, const NotaGravada& n)
{
    ValoresImpressos v;
    // The inputs are used as stored. The taxable amount is rounded once as a whole and the base
    // stays unrounded, unlike in atualiza_totais.
    const double taxavel = caixa(tributavel(n.revenda, somas, n.valor_frete, n.valor_seguro, n.outras_despesas));
    v.base_icms = usa_base_reduzida(n.base_reduzida_icms, n.icms)
                      ? taxavel * roundTo(n.base_reduzida_icms, kCasasBaseReduzida) / 100.0
                      : taxavel;
    const double icms_para_st = caixa(n.icms * v.base_icms / 100.0);
    // The sign check runs before rounding, so a negative difference becomes exactly 0.
    v.valor_icms_st = caixa(n.icms_st * n.base_icms_st / 100.0) - icms_para_st;
    v.valor_icms_st = v.valor_icms_st < 0.0 ? 0.0 : caixa(v.valor_icms_st);
    v.total_produtos = caixa(somas.total);
    v.valor_ipi = caixa(somas.total_ipi);
    v.total_nota = caixa(caixa(n.valor_frete) + v.total_produtos + v.valor_ipi + caixa(n.valor_seguro)
                         + caixa(n.outras_despesas) + v.valor_icms_st);
    return v;
}

QString texto_valor(double valor)
{
    return formatNumber(valor, QStringLiteral("#,##0.00"));
}

TextosLista textos_lista(const ColunasLista& colunas)
{
    const QString vazio = QStringLiteral(" ");
    TextosLista t;
    const bool temSaida = colunas.data_saida.isValid();
    // A null exit time gives a single blank for both the date and the hour, just as an invalid due
    // date or a 0 amount does.
    t.d_saida = temSaida ? colunas.data_saida.toString(QStringLiteral("dd/MM/yyyy")) : vazio;
    t.h_saida = temSaida ? colunas.data_saida.toString(QStringLiteral("hh:mm")) : vazio;
    for (std::size_t k = 0; k < colunas.fatura_venc.size(); ++k) {
        const QDate& venc = colunas.fatura_venc[k];
        t.f_venc[k] = venc.isValid() ? venc.toString(QStringLiteral("dd/MM/yyyy")) : vazio;
        // All four arrays hold three entries, so one index serves them all.
        t.f_valor[k] = colunas.fatura_valor[k] == 0.0 ? vazio : texto_valor(colunas.fatura_valor[k]);
    }
    return t;
}

double comissao(double valor, double taxa)
{
    return valor * taxa / 100.0;
}

double comissao_devida(double valor, double taxa)
{
    return comissao(valor, taxa) / 2;
}

double comissao_parcela(double valor, double taxa, int faturas)
{
    // An instalment count of 0 or less gives 0 instead of dividing. Example: 1000 at 5 % is 50,
    // half is 25, and over 2 instalments it is 12.5 each.
    return faturas > 0 ? comissao_devida(valor, taxa) / faturas : 0.0;
}

} // namespace core
