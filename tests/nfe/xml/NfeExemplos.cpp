/*
 * Builds a complete sample invoice for the NF-e tests and benchmarks from a Caso. The issuer and
 * carrier are fixed. The customer depends on cpf and outro_estado, and the tax settings are copied
 * from the case. c.itens items are generated with values that vary by index. Two figures are then
 * derived in order. First comes the ST base, computed from the item values. Then come the
 * instalments, which split the total that nfe::calcula gives for the whole DadosNfe, base
 * included. Number, issue time and numeric code are constants, so repeated calls for one case
 * build the same invoice.
 */
#include "NfeExemplos.h"

#include "nfe/xml/Calculo.h"

#include "core/InvoiceAmounts.h"

namespace nfe_teste {

nfe::DadosNfe nota_exemplo(const Caso& c)
{
    nfe::DadosNfe d;
    d.emitente.cnpj = QStringLiteral("11.222.333/0001-81");
    d.emitente.razao_social = QStringLiteral("Indústria de Calçados São João Ltda");
    d.emitente.fantasia = QStringLiteral("Calçados São João");
    d.emitente.ie = QStringLiteral("110.042.490.114");
    d.emitente.endereco = {QStringLiteral("Rua das Acácias"), QStringLiteral("120"), QString(), QStringLiteral("Mooca"),
                           3550308, QStringLiteral("São Paulo"), QStringLiteral("SP"), QStringLiteral("03101-000"),
                           QStringLiteral("(11) 3333-4444")};
    if (c.cpf) {
        d.destinatario.cnpj_cpf = QStringLiteral("123.456.789-09");
        d.destinatario.nome = QStringLiteral("José Antônio Araújo");
    } else {
        d.destinatario.cnpj_cpf = QStringLiteral("04.252.011/0001-10");
        d.destinatario.nome = QStringLiteral("Comércio de Calçados Irmãos Ávila Ltda");
        d.destinatario.ie = QStringLiteral("ISENTO");
    }
    d.destinatario.email = QStringLiteral("compras@example.com");
    d.destinatario.endereco = c.outro_estado
                                  ? nfe::Endereco{QStringLiteral("Avenida Afonso Pena"), QStringLiteral("1500"),
                                                  QStringLiteral("sala 3"), QStringLiteral("Centro"), 3106200,
                                                  QStringLiteral("Belo Horizonte"), QStringLiteral("MG"),
                                                  QStringLiteral("30130-005"), QString()}
                                  : nfe::Endereco{QStringLiteral("Rua Augusta"), QString(), QString(),
                                                  QStringLiteral("Consolação"), 3550308, QStringLiteral("São Paulo"),
                                                  QStringLiteral("SP"), QStringLiteral("01304-001"), QString()};

    nfe::Nota& n = d.nota;
    n.numero = 1234;
    // The offset is explicit at UTC−3, so the issue time written to the XML does not depend on the
    // machine's time zone.
    n.emissao = QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0), Qt::OffsetFromUTC, -3 * 3600);
    n.codigo_numerico = 26730161;
    n.natureza = QStringLiteral("Venda de produção do estabelecimento");
    n.cfop = 5101;
    n.tipo_cliente = c.revenda ? QStringLiteral("REVENDA") : QStringLiteral("CONSUMIDOR");
    n.icms = c.icms;
    n.base_reduzida_icms = c.base_reduzida;
    n.st = c.st;
    // The ST rate is 18 only when the case asks for ST; otherwise it is zero, so no ST figure
    // arises.
    n.icms_st = c.st ? 18.0 : 0.0;
    n.valor_frete = c.frete;
    n.valor_seguro = c.seguro;
    n.outras_despesas = c.outras;
    n.com_ipi = c.com_ipi;
    // Leading and trailing blanks, a blank line and line breaks are all here on purpose. The XML
    // test expects them collapsed into "Pedido 77 Entregar pela manhã Frágil".
    n.dados_adicionais = QStringLiteral(" Pedido 77 \nEntregar pela manhã\n\n  Frágil");

    for (int i = 0; i < c.itens; ++i) {
        nfe::Item it;
        it.codigo = QStringLiteral("P%1").arg(i + 1);
        // The size suffix cycles through 38 to 45 (38 + i % 8), which also puts the accented "ção
        // nº" into every xProd.
        it.produto = QStringLiteral("Sapato couro ção nº %1").arg(38 + i % 8);
        // Only items with i % 4 == 1 (i = 1, 5, 9, …) carry a purchase order; the others leave it
        // empty.
        it.ordem_compra = i % 4 == 1 ? QStringLiteral("OC-%1").arg(i) : QString();
        it.ncm = QStringLiteral("6403.99.90");
        it.cest = c.st ? QStringLiteral("2105700") : QString();
        it.unidade = QStringLiteral("PAR");
        // The quantity varies with i, and every third item gets a half. For example, i = 2 gives 1
        // + 14 % 13 + 0.5 = 2.5.
        it.quantidade = 1 + (i * 7) % 13 + (i % 3 == 2 ? 0.5 : 0.0);
        // Prices carry four decimals, for example i = 1 gives 39.9 + 3.33 + 0.0017 = 43.2317, so
        // the unit price has to be rounded.
        it.preco = 39.9 + i * 3.33 + (i % 5) * 0.0017;
        // IPI is 10 on even i, 5 on odd i, and 0 when i % 4 == 3. So i = 0, 1, 2, 3 give 10, 5,
        // 10, 0.
        it.ipi = i % 4 == 3 ? 0.0 : (i % 2 ? 5.0 : 10.0);
        d.itens.push_back(it);
    }
    d.transporte.frete = 1;
    d.transporte.tem_transportadora = true;
    d.transporte.cnpj_cpf = QStringLiteral("60.701.190/0001-04");
    d.transporte.nome = QStringLiteral("Transportes Rápidos Paulista Ltda");
    d.transporte.ie = QStringLiteral("ISENTO");
    d.transporte.endereco = QStringLiteral("Rua do Gasômetro, 50");
    d.transporte.municipio = QStringLiteral("São Paulo");
    d.transporte.uf = QStringLiteral("SP");
    d.transporte.placa = QStringLiteral("ABC-1234");
    d.transporte.uf_placa = QStringLiteral("SP");
    d.transporte.quantidade = 3;
    d.transporte.especie = QStringLiteral("CAIXA");
    d.transporte.marca = QStringLiteral("SJ");
    d.transporte.numero = QStringLiteral("1.2.3");
    d.transporte.peso_bruto = 12.5;
    d.transporte.peso_liquido = 11.25;
    d.configuracao.ibscbs = c.ibscbs;
    d.responsavel = {QStringLiteral("11.222.333/0001-81"), QStringLiteral("Setor fiscal"),
                     QStringLiteral("fiscal@example.com"), QStringLiteral("11 3333-4444")};

    // The ST base 40 % over the products, as "Base Calc.(%)" gives it.
    if (c.st) {
        double produtos = 0.0;
        double ipi = 0.0;
        for (const nfe::Item& it : d.itens) {
            // The same core function as the entry window is used here. valor_ipi is multiplied by
            // the quantity, exactly as the XML test does when it rebuilds the totals.
            const auto v = core::valores_item(it.quantidade, it.preco, it.ipi, c.com_ipi);
            produtos += v.total;
            ipi += v.valor_ipi * it.quantidade;
        }
        // The base is 40 % over products and IPI. If the function gives no value, the base becomes
        // 0.
        n.base_icms_st = core::base_st_da_porcentagem(40.0, produtos, ipi, c.com_ipi).value_or(0.0);
    }

    // The instalments: the invoice's total in parts, the last one taking the rest.
    if (c.parcelas > 0) {
        const auto r = nfe::calcula(d);
        // If calcula refuses the invoice, the total is 0, and the instalments below still get
        // created with zero values.
        const nfe::Centavos total = r.calculo ? r.calculo->totais.nota : 0;
        nfe::Centavos resto = total;
        for (int k = 0; k < c.parcelas; ++k) {
            // The split works in integer cents. Each part is total / parcelas and the last takes
            // what remains. For example, 10000 over 3 gives 3333, 3333, 3334, summing exactly to
            // 10000.
            const nfe::Centavos v = k + 1 == c.parcelas ? resto : total / c.parcelas;
            resto -= v;
            // Each instalment is due on the 15th of consecutive months, k months after the first;
            // the value goes back to reais by dividing by 100.
            n.parcelas.push_back({QDate(2027, 1 + k, 15), static_cast<double>(v) / 100.0});
        }
    }
    return d;
}

} // namespace nfe_teste
