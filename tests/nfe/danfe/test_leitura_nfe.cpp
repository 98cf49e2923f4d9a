// The NF-e XML read into the DANFE's values: both fixtures field by field, and documents
// that are not a readable NF-e refused with a reason instead of a crash.
#include "Fixtures.h"
#include "nfe/danfe/LeituraNFe.h"

#include <gtest/gtest.h>

using namespace danfe;

// The values are checked as the raw XML text (a dot for decimals, ISO dates with offset); turning
// them into the printed form is left to the DANFE, whose test expects "250,5000" from the
// "250.5000" read here. A tpAmb 2 invoice with no protocol is neither authorised nor of fiscal
// value.
TEST(LeituraNFe, HomologationInvoiceWithoutProtocol)
{
    // Filled only when le_nfe refuses the document; it is streamed into the ASSERT message so a
    // failure names the reason.
    QString erro;
    const std::optional<Nota> n = le_nfe(fixtures::homologacao(), &erro);
    ASSERT_TRUE(n) << erro.toStdString();
    EXPECT_EQ(n->chave, fixtures::kChaveHomologacao);
    EXPECT_EQ(n->natureza, QStringLiteral("VENDA DE PRODUÇÃO DO ESTABELECIMENTO"));
    EXPECT_EQ(n->numero, "1234");
    EXPECT_EQ(n->serie, "1");
    EXPECT_EQ(n->tipo, "1");
    EXPECT_EQ(n->emissao, "2026-12-10T14:30:00-03:00");
    EXPECT_EQ(n->emitente.cnpj_cpf, "11222333000181");
    EXPECT_EQ(n->emitente.endereco.municipio, QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(n->destinatario.ie, "244555666777");
    ASSERT_EQ(n->itens.size(), 3);
    const Item& i2 = n->itens[1];
    EXPECT_EQ(i2.numero, "2");
    EXPECT_EQ(i2.ncm, "72091800");
    EXPECT_EQ(i2.cfop, "5101");
    EXPECT_EQ(i2.cst, "000");
    EXPECT_EQ(i2.quantidade, "250.5000");
    EXPECT_EQ(i2.valor_icms, "401.30");
    EXPECT_EQ(i2.aliquota_ipi, "10.00");
    EXPECT_EQ(i2.info_adicional, "LOTE 2026-118");
    // An item not taxed by IPI shows none.
    EXPECT_EQ(n->itens[2].cst, "200");
    // An item without IPI leaves the value empty rather than "0.00", so the DANFE prints nothing
    // in that column.
    EXPECT_TRUE(n->itens[2].valor_ipi.isEmpty());
    EXPECT_EQ(n->totais.nota, "2536.64");
    // The homologation invoice has no IBS/CBS totals; test_danfe relies on this to check that
    // "VALOR TOTAL DA CBS" is absent from its printout.
    EXPECT_FALSE(n->totais.tem_ibs_cbs);
    ASSERT_EQ(n->duplicatas.size(), 2);
    EXPECT_EQ(n->duplicatas[1].vencimento, "2027-02-10");
    EXPECT_EQ(n->transporte.placa, "ABC1D23");
    ASSERT_EQ(n->transporte.volumes.size(), 1);
    EXPECT_EQ(n->transporte.volumes[0].peso_bruto, "275.000");
    // The protocol is optional and stays unset when the XML carries none.
    EXPECT_FALSE(n->protocolo);
    EXPECT_FALSE(n->autorizada());
    EXPECT_TRUE(n->sem_valor_fiscal());
}

TEST(LeituraNFe, AuthorisedProductionInvoice)
{
    QString erro;
    const std::optional<Nota> n = le_nfe(fixtures::producao(), &erro);
    ASSERT_TRUE(n) << erro.toStdString();
    EXPECT_EQ(n->chave, fixtures::kChaveProducao);
    // Asserted before the protocol's fields are dereferenced below.
    ASSERT_TRUE(n->protocolo);
    EXPECT_EQ(n->protocolo->numero, "135260000123456");
    EXPECT_EQ(n->protocolo->recebimento, "2026-12-10T15:02:11-03:00");
    EXPECT_TRUE(n->autorizada());
    EXPECT_FALSE(n->sem_valor_fiscal());
    EXPECT_EQ(n->emitente.iest, "77889900");
    EXPECT_EQ(n->itens[0].cst, "010");
    EXPECT_EQ(n->totais.valor_icms_st, "194.00");
    EXPECT_EQ(n->totais.desconto, "5.00");
    EXPECT_TRUE(n->totais.tem_ibs_cbs);
    EXPECT_EQ(n->totais.ibs, "1.00");
    EXPECT_EQ(n->totais.cbs, "9.00");
    EXPECT_EQ(n->transporte.cnpj_cpf, "12345678909");
    EXPECT_EQ(n->info_fisco.left(12), QStringLiteral("ICMS RETIDO "));
}

// Authorised only by its own protocol saying so: a refusal, a denial or a homologation
// protocol leaves the printout without fiscal value.
TEST(LeituraNFe, FiscalValueOnlyWhenAuthorisedInProduction)
{
    // Each case replaces `de` with `para` in the production invoice and gives the expected
    // sem_valor_fiscal(); cStat 100 and 150 keep fiscal value, 302 and 204 lose it, and tpAmb 2
    // loses it even with cStat 100.
    const struct
    {
        QByteArray de, para;
        bool sem_valor;
    } casos[] = {
        {"<cStat>100</cStat>", "<cStat>100</cStat>", false},
        {"<cStat>100</cStat>", "<cStat>150</cStat>", false},
        {"<cStat>100</cStat>", "<cStat>302</cStat>", true},
        {"<cStat>100</cStat>", "<cStat>204</cStat>", true},
        {"<tpAmb>1</tpAmb><finNFe>", "<tpAmb>2</tpAmb><finNFe>", true},
    };
    for (const auto& c : casos) {
        QByteArray xml = fixtures::producao();
        // Fails loudly if the fixture stops containing the text, instead of silently testing the
        // unchanged document.
        ASSERT_TRUE(xml.contains(c.de));
        xml.replace(c.de, c.para);
        const std::optional<Nota> n = le_nfe(xml, nullptr);
        // Every variant is still read; only the fiscal value changes.
        ASSERT_TRUE(n) << c.para.toStdString();
        EXPECT_EQ(n->sem_valor_fiscal(), c.sem_valor) << c.para.toStdString();
    }
}

// Whatever comes in, the answer is a reason, never a crash or a half-read invoice.
TEST(LeituraNFe, BadDocumentsRefusedWithReason)
{
    // troca copies the good invoice with every occurrence of `de` replaced, since
    // QByteArray::replace does not stop at the first.
    const QByteArray boa = fixtures::homologacao();
    const auto troca = [&](const QByteArray& de, const QByteArray& para) {
        QByteArray x = boa;
        x.replace(de, para);
        return x;
    };
    // Five thousand nested, never-closed elements: the expected reason is "limites", so the depth
    // limit must trip before the reader reaches the end of the document and reports it as
    // malformed.
    QByteArray profundo = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">";
    for (int i = 0; i < 5000; ++i)
        profundo += "<a>";
    QByteArray itens = boa;
    {
        // The first item runs from "<det " to the end of its "</det>" (the +6 is that tag's
        // length); 991 copies replace all the items, one more than the 990 the reason names.
        const qsizetype inicio = boa.indexOf("<det "), fim = boa.indexOf("<total>");
        const QByteArray det = boa.mid(inicio, boa.indexOf("</det>", inicio) + 6 - inicio);
        itens = boa.left(inicio) + det.repeated(991) + boa.mid(fim);
    }
    // caso labels the failure; motivo is a fragment the reason must contain. The "too large" case
    // is all spaces, yet expects "MB" and not "vazio", so the size is checked before blankness.
    const struct
    {
        const char* caso;
        QByteArray xml;
        const char* motivo;
    } casos[] = {
        {"empty", QByteArray(), "vazio"},
        {"blank", "  \n ", "vazio"},
        {"not XML", "%PDF-1.4 binary", "mal formado"},
        {"truncated", boa.left(boa.size() / 2), "mal formado"},
        {"unclosed tag", troca("</xProd>", "</xProdX>"), "mal formado"},
        {"other document", "<nfse xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", "nfse"},
        {"other namespace", troca("http://www.portalfiscal.inf.br/nfe", "urn:outro"), "leiaute"},
        {"no namespace", "<NFe><infNFe/></NFe>", "leiaute"},
        {"no infNFe", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", "infNFe"},
        {"wrong check digit", troca("1123456784", "1123456785"), "dígito"},
        {"short key", troca("NFe35261211222333000181550010000012341123456784", "NFe3526"), "44"},
        {"entity bomb",
         "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">&b;</NFe>",
         "DTD"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE NFe SYSTEM \"file:///etc/passwd\"><NFe "
         "xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>",
         "DTD"},
        {"undeclared entity", troca("<xProd>ARRUELA", "<xProd>&x;ARRUELA"), "mal formado"},
        {"deep nesting", profundo, "limites"},
        {"text too long", troca("<infCpl>", "<infCpl>" + QByteArray(5001, 'x')), "infCpl"},
        {"too many items", itens, "990"},
        {"protocol of another key",
         [] {
             // The protocol keeps its own structure but names the homologation key, so it no
             // longer matches the invoice it is attached to.
             QByteArray x = fixtures::producao();
             x.replace("<chNFe>35261211222333000181550010000043211876543219",
                       "<chNFe>35261211222333000181550010000012341123456784");
             return x;
         }(),
         "protocolo"},
        {"too large", QByteArray(kMaxBytes + 1, ' '), "MB"},
    };
    // Every case must give no Nota, a reason with the common prefix that grava_pdf also uses, and
    // the case's fragment; the fragment is read as UTF-8 because of "dígito".
    for (const auto& c : casos) {
        QString erro;
        EXPECT_FALSE(le_nfe(c.xml, &erro)) << c.caso;
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível ler o XML da NF-e: "))) << c.caso;
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.motivo))) << c.caso << ": " << erro.toStdString();
    }
}
