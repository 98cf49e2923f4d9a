/*
 * Turns one invoice's stored figures into NF-e amounts in integer cents. calcula first refuses
 * what the NF-e cannot carry: the number range, the customer's and company's documents, CRT 1 or
 * 4, or no items. It then recomputes the header boxes through core::atualiza_totais, checks a
 * stored ICMS against them, and picks one ICMS CST and CFOP for the whole invoice. Each header
 * total is split over the items with ajusta (exact per-item values) or reparte (weights), and
 * later splits are weighted by earlier results, so the order of the steps matters. PIS, COFINS and
 * the optional IBS/CBS are computed per item and summed, and vNF and the instalments are checked
 * last.
 */
#include "nfe/xml/Calculo.h"

#include "core/InvoiceAmounts.h"
#include "core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nfe {

namespace {

// Formats cents as reais through core::texto_valor for the refusal messages, passing 123.45 for
// 12345 cents.
QString reais(Centavos c)
{
    return core::texto_valor(static_cast<double>(c) / 100.0);
}

// "<figure>: the invoice has X, the NF-e would have Y" with the reason.
QString recusa(const QString& figura, const QString& na_nota, const QString& na_nfe, const QString& motivo)
{
    // The placeholders are filled in order: the figure, the invoice's value, the NF-e's value,
    // then the advice.
    return QStringLiteral("NF-e recusada. %1: na nota %2, na NF-e %3. %4").arg(figura, na_nota, na_nfe, motivo);
}

// The taxed amount at `taxa` % of a base in cents, half away from zero.
Centavos aplica(Centavos base, double taxa)
{
    // Works in reais: 10000 cents at 1.65 % is 100.00 × 1.65 / 100 = 1.65, which centavos turns
    // into 165.
    return centavos(static_cast<double>(base) / 100.0 * taxa / 100.0);
}

bool cst_com_aliquota(const QString& cst)
{
    // Only CSTs 01 and 02 take the configured PIS/COFINS rate; any other code, an empty one
    // included, yields zero tax.
    return cst == u"01" || cst == u"02";
}

} // namespace

// Adds all fifteen amounts field by field; vNF in Totais and the extra fields of ItemCalculado are
// not part of it.
Valores& Valores::operator+=(const Valores& v)
{
    produtos += v.produtos;
    frete += v.frete;
    seguro += v.seguro;
    outras += v.outras;
    ipi += v.ipi;
    base_icms += v.base_icms;
    icms += v.icms;
    base_st += v.base_st;
    st += v.st;
    pis += v.pis;
    cofins += v.cofins;
    base_ibscbs += v.base_ibscbs;
    ibs_uf += v.ibs_uf;
    ibs_mun += v.ibs_mun;
    cbs += v.cbs;
    return *this;
}

Centavos centavos(double valor)
{
    // Rounding to two places before scaling keeps binary error in the ×100 from moving the cent;
    // llround then only settles a value already at a whole cent.
    return std::llround(core::roundTo(valor, 2) * 100.0);
}

std::vector<Centavos> ajusta(Centavos total, const std::vector<long double>& exatos)
{
    const std::size_t n = exatos.size();
    std::vector<Centavos> r(n);
    // With no items there is nothing to give out, and returning here keeps the loops below from
    // running on an empty order.
    if (n == 0)
        return r;
    std::vector<long double> fracao(n);
    Centavos soma = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Every value is floored first, so soma is at most the sum of the exact values, and the
        // fractions decide who gets the missing cents.
        const long double piso = std::floor(exatos[i]);
        r[i] = static_cast<Centavos>(piso);
        fracao[i] = exatos[i] - piso;
        soma += r[i];
    }
    std::vector<std::size_t> ordem(n);
    std::iota(ordem.begin(), ordem.end(), 0);
    // stable_sort keeps index order among equal fractions, which is what makes the first item win
    // a tie.
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) { return fracao[a] > fracao[b]; });
    // Normally fewer cents to give than items; whole rounds cover any rest.
    Centavos falta = total - soma;
    // Example: exact 33.3, 33.3, 33.4 with total 100: floors give 99, falta is 1, and the largest
    // fraction (0.4) takes it, giving 33, 33, 34.
    while (falta > 0)
        for (std::size_t k = 0; k < n && falta > 0; ++k, --falta)
            ++r[ordem[k]];
    // A total below the floored sum takes cents back starting from the smallest fractions, walking
    // ordem from its end.
    while (falta < 0)
        for (std::size_t k = n; k-- > 0 && falta < 0; ++falta)
            --r[ordem[k]];
    return r;
}

std::vector<Centavos> reparte(Centavos total, const std::vector<long double>& pesos)
{
    long double soma = 0;
    for (long double p : pesos)
        soma += p;
    std::vector<long double> exatos(pesos.size());
    for (std::size_t i = 0; i < pesos.size(); ++i)
        exatos[i] = soma != 0 ? total * pesos[i] / soma : static_cast<long double>(total) / pesos.size();
    return ajusta(total, exatos);
}

QString so_digitos(const QString& documento)
{
    QString d;
    // Mask punctuation (dot, slash, hyphen, space) is dropped, so "12.345-6" gives "123456"; any
    // other character, such as a letter, empties the whole result.
    for (QChar c : documento) {
        if (c.isDigit())
            d += c;
        else if (c != u'.' && c != u'/' && c != u'-' && c != u' ')
            return {};
    }
    return d;
}

ResultadoCalculo calcula(const DadosNfe& dados)
{
    const Nota& nota = dados.nota;
    const Configuracao& cfg = dados.configuracao;
    ResultadoCalculo res;

    // The checks run in this order, the first failure is returned as a refusal, and calculo is
    // left empty.
    if (nota.numero < 1 || nota.numero > 999999999) {
        res.recusa = recusa(QStringLiteral("Número da nota"), QString::number(nota.numero),
                            QStringLiteral("de 1 a 999.999.999"), QStringLiteral("Altere o número da nota."));
        return res;
    }
    const QString doc_cliente = so_digitos(dados.destinatario.cnpj_cpf);
    // isEmpty also catches a document with letters, which so_digitos turned into an empty string.
    if (doc_cliente.isEmpty() || (doc_cliente.size() != 11 && doc_cliente.size() != 14)) {
        res.recusa = recusa(QStringLiteral("CNPJ/CPF do cliente"), dados.destinatario.cnpj_cpf,
                            QStringLiteral("11 ou 14 dígitos"),
                            QStringLiteral("A NF-e 4.00 não aceita CNPJ alfanumérico nem documento incompleto."));
        return res;
    }
    if (so_digitos(dados.emitente.cnpj).size() != 14) {
        res.recusa = recusa(QStringLiteral("CNPJ da empresa"), dados.emitente.cnpj, QStringLiteral("14 dígitos"),
                            QStringLiteral("Preencha os dados fiscais da empresa."));
        return res;
    }
    // Only CRT 1 and 4 are refused; any other code passes.
    if (dados.emitente.crt == 1 || dados.emitente.crt == 4) {
        res.recusa = recusa(QStringLiteral("Regime tributário (CRT)"), QString::number(dados.emitente.crt),
                            QStringLiteral("2 ou 3"), QStringLiteral("O Simples Nacional não é emitido por este programa."));
        return res;
    }
    if (dados.itens.empty()) {
        res.recusa = recusa(QStringLiteral("Produtos"), QStringLiteral("nenhum"), QStringLiteral("ao menos um"),
                            QStringLiteral("Inclua os produtos da nota."));
        return res;
    }

    // Item line values, as the invoice's grid computes them.
    const std::size_t n = dados.itens.size();
    std::vector<core::ValoresItem> linhas(n);
    core::TotaisItens somas;
    for (std::size_t i = 0; i < n; ++i) {
        const Item& it = dados.itens[i];
        // The IPI sum is the per-unit IPI times the quantity, the same product used for the exact
        // IPI cents below.
        linhas[i] = core::valores_item(it.quantidade, it.preco, it.ipi, nota.com_ipi);
        somas.total += linhas[i].total;
        somas.total_ipi += linhas[i].valor_ipi * it.quantidade;
    }
    // Sums stored with the invoice replace those just computed, so the boxes match the database;
    // the per-item lines still drive the split, and any mismatch surfaces at the vNF check.
    if (nota.somas)
        somas = *nota.somas;

    core::EntradasTotais e;
    e.revenda = core::eh_revenda(nota.tipo_cliente);
    e.valor_frete = nota.valor_frete;
    e.valor_seguro = nota.valor_seguro;
    e.outras_despesas = nota.outras_despesas;
    e.icms = nota.icms;
    e.base_reduzida_icms = nota.base_reduzida_icms;
    e.st = nota.st;
    e.icms_st = nota.icms_st;
    e.base_icms_st = nota.base_icms_st;
    Calculo c;
    c.caixas = core::atualiza_totais(somas, e, true);
    const Centavos icms_nota = centavos(c.caixas.valor_icms.value_or(0.0));
    // The stored ICMS, when present, must equal the recomputed box to the cent, since the NF-e
    // carries the ICMS as the sum of its items.
    if (nota.valor_icms && centavos(*nota.valor_icms) != icms_nota) {
        res.recusa = recusa(QStringLiteral("Valor do ICMS"), reais(centavos(*nota.valor_icms)), reais(icms_nota),
                            QStringLiteral("O valor foi digitado sobre o calculado; na NF-e o ICMS é a soma dos itens. "
                                           "Altere a nota para que o valor seja recalculado."));
        return res;
    }

    // The ICMS situation, one for the whole invoice as its rate is.
    const double aliquota = core::roundTo(nota.icms, core::kCasasValor);
    const double parcela = core::roundTo(nota.base_reduzida_icms, core::kCasasBaseReduzida);
    // Example: rate 18 with a taxed share of 60 % gives CST 20 (70 with ST) and pRedBC 40; rate 0
    // gives 41 (30 with ST); a share of 0 or 100 means no reduction, CST 00 or 10.
    const bool reduzida = aliquota != 0.0 && parcela > 0.0 && parcela < 100.0;
    if (aliquota == 0.0)
        c.cst = nota.st ? QStringLiteral("30") : QStringLiteral("41");
    else if (reduzida)
        c.cst = nota.st ? QStringLiteral("70") : QStringLiteral("20");
    else
        c.cst = nota.st ? QStringLiteral("10") : QStringLiteral("00");
    c.reducao = reduzida ? core::roundTo(100.0 - parcela, 4) : 0.0;
    c.interestadual = dados.emitente.endereco.uf != dados.destinatario.endereco.uf;
    c.cfop = nota.cfop;
    // Only a 5xxx CFOP is moved between states, e.g. 5102 becomes 6102; other ranges are left as
    // they are.
    if (c.interestadual && c.cfop >= 5000 && c.cfop < 6000)
        c.cfop += 1000;
    if (nota.st)
        c.mva_st = core::porcentagem_base_st(nota.base_icms_st, c.caixas.total_produtos, c.caixas.valor_ipi, nota.com_ipi);

    // Products and IPI: each item its own value to the cent, adding up to the boxes.
    std::vector<long double> exatos_prod(n), exatos_ipi(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Exact cents per item: a line total of 12.345 becomes 1234.5, and ajusta makes the
        // rounded items add up to the rounded box.
        exatos_prod[i] = static_cast<long double>(linhas[i].total) * 100.0L;
        exatos_ipi[i] = static_cast<long double>(linhas[i].valor_ipi) * dados.itens[i].quantidade * 100.0L;
    }
    Totais& t = c.totais;
    t.produtos = centavos(c.caixas.total_produtos);
    t.ipi = centavos(c.caixas.valor_ipi);
    t.frete = centavos(nota.valor_frete);
    t.seguro = centavos(nota.valor_seguro);
    t.outras = centavos(nota.outras_despesas);
    const auto produtos = ajusta(t.produtos, exatos_prod);
    const auto ipi = ajusta(t.ipi, exatos_ipi);
    // Freight, insurance and other expenses are split by each item's rounded product value, not
    // the exact one.
    std::vector<long double> peso_prod(produtos.begin(), produtos.end());
    const auto frete = reparte(t.frete, peso_prod);
    const auto seguro = reparte(t.seguro, peso_prod);
    const auto outras = reparte(t.outras, peso_prod);

    // The ICMS base and value: the header's, split by what each item adds to the base.
    std::vector<long double> tributavel(n);
    for (std::size_t i = 0; i < n; ++i)
        tributavel[i] = e.revenda ? produtos[i] : produtos[i] + ipi[i] + frete[i] + seguro[i] + outras[i];
    const bool proprio = aliquota != 0.0;
    // Without a rate (CST 30 or 41) base and ICMS are 0, and reparte then gives every item 0.
    t.base_icms = proprio ? centavos(c.caixas.base_icms) : 0;
    t.icms = proprio ? icms_nota : 0;
    const auto base_icms = reparte(t.base_icms, tributavel);
    // The ICMS is weighted by the item bases just split, so each item's ICMS follows its share of
    // the base.
    const auto icms = reparte(t.icms, std::vector<long double>(base_icms.begin(), base_icms.end()));

    // Substitution: the base by the mark-up's reference, the value by the base.
    std::vector<Centavos> base_st(n), st(n);
    // Without ST, base_st and st keep the zeros they were built with, and the ST totals stay 0.
    if (nota.st) {
        std::vector<long double> referencia(n);
        for (std::size_t i = 0; i < n; ++i)
            referencia[i] = nota.com_ipi ? produtos[i] : produtos[i] + ipi[i];
        t.base_st = centavos(nota.base_icms_st);
        t.st = centavos(c.caixas.valor_icms_st);
        base_st = reparte(t.base_st, referencia);
        st = reparte(t.st, std::vector<long double>(base_st.begin(), base_st.end()));
    }

    c.itens.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Item& it = dados.itens[i];
        ItemCalculado& ic = c.itens[i];
        ic.preco_sem_ipi = linhas[i].preco_sem_ipi;
        ic.produtos = produtos[i];
        ic.frete = frete[i];
        ic.seguro = seguro[i];
        ic.outras = outras[i];
        ic.ipi = ipi[i];
        ic.base_icms = base_icms[i];
        ic.icms = icms[i];
        ic.base_st = base_st[i];
        ic.st = st[i];
        // PIS and COFINS on the item's product value.
        const QString pis_cst = it.pis_cst.isEmpty() ? cfg.pis_cst : it.pis_cst;
        const QString cofins_cst = it.cofins_cst.isEmpty() ? cfg.cofins_cst : it.cofins_cst;
        // PIS and COFINS share one base, the item's product value.
        ic.base_pis = produtos[i];
        ic.pis = cst_com_aliquota(pis_cst) ? aplica(ic.base_pis, cfg.pis) : 0;
        ic.cofins = cst_com_aliquota(cofins_cst) ? aplica(ic.base_pis, cfg.cofins) : 0;
        // The base is clamped at 0 so item taxes larger than its value never give a negative base;
        // each IBS/CBS amount is rounded per item.
        if (cfg.ibscbs) {
            // The operation's value without the ICMS, PIS and COFINS of the transition years.
            ic.base_ibscbs = std::max<Centavos>(0, ic.produtos + ic.frete + ic.seguro + ic.outras - ic.icms - ic.pis
                                                       - ic.cofins);
            ic.ibs_uf = aplica(ic.base_ibscbs, cfg.ibs_uf);
            ic.ibs_mun = aplica(ic.base_ibscbs, cfg.ibs_mun);
            ic.cbs = aplica(ic.base_ibscbs, cfg.cbs);
        }
        // These totals are summed from the items rather than split from a header figure, so they
        // match the items by construction.
        t.pis += ic.pis;
        t.cofins += ic.cofins;
        t.base_ibscbs += ic.base_ibscbs;
        t.ibs_uf += ic.ibs_uf;
        t.ibs_mun += ic.ibs_mun;
        t.cbs += ic.cbs;
    }

    // vNF is rebuilt from the split totals without ICMS, PIS or COFINS; a difference of even one
    // cent from the boxes' total refuses the invoice.
    t.nota = t.produtos + t.st + t.frete + t.seguro + t.outras + t.ipi;
    const Centavos total_nota = centavos(c.caixas.total_nota);
    if (t.nota != total_nota) {
        res.recusa = recusa(QStringLiteral("Valor total da nota"), reais(total_nota), reais(t.nota),
                            QStringLiteral("Os valores dos itens não somam o total da nota."));
        return res;
    }
    // Instalments are checked only when there are any; each is rounded to cents before summing,
    // and the sum must equal vNF exactly.
    if (!nota.parcelas.empty()) {
        Centavos soma = 0;
        for (const Parcela& p : nota.parcelas)
            soma += centavos(p.valor);
        if (soma != t.nota) {
            res.recusa = recusa(QStringLiteral("Soma das faturas"), reais(soma), reais(t.nota) + QStringLiteral(" (valor líquido)"),
                                QStringLiteral("As faturas devem somar o valor líquido da nota."));
            return res;
        }
    }
    // calculo is set only here, after every check, so recusa is empty exactly when calculo is set.
    res.calculo = std::move(c);
    return res;
}

} // namespace nfe
