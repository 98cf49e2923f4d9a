/*
 * Tests the NF-e XML layer: the access key's check digit, the splitting of cents, and a table of
 * sample invoices. For each invoice, the computed figures must match the entry window's totals,
 * and the signed file must pass the external xmllint against the official schema and xmlsec1
 * against the test CA. The Certificados fixture runs the openssl command once per suite to make a
 * throwaway CA and .pfx files, and keeps them in a temporary folder. Its tests write signed files
 * there through assina_em and check them with xmllint and verifica. Tests outside the fixture set
 * the schema folder themselves with define_pasta_esquemas before preparing anything.
 */
#include "NfeExemplos.h"

#include "nfe/xml/Assinatura.h"
#include "nfe/xml/Calculo.h"
#include "nfe/xml/Chave.h"
#include "nfe/xml/Esquema.h"
#include "nfe/xml/GeraNfe.h"

#include "core/InvoiceAmounts.h"
#include "core/Rounding.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using namespace nfe;
using nfe_teste::Caso;
using nfe_teste::nota_exemplo;

namespace {

// This is the build-time schema folder. The last test resets it to empty and then restores it.
const QString kPastaEsquemas = QStringLiteral(MEROVIX_TESTE_ESQUEMAS);
// xmlsec1 must be told which attribute is an ID: Id on infNFe in the NF-e namespace. Without it,
// the signature's reference to "#NFe…" does not resolve.
const QString kIdAttr = QStringLiteral("--id-attr:Id");
const QString kInfNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe");

struct Saida
{
    // It stays -1 unless the process ends normally.
    int codigo = -1;
    QString texto;
};

Saida roda(const QString& programa, const QStringList& args, const QString& pasta = QString())
{
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    // Output and errors are merged, so a failed assertion can print everything the tool said.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    p.waitForFinished(60000);
    // A crashed process gives -1; otherwise its exit code, along with the merged output.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    // The open is not checked; a missing file reads as an empty array.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void grava(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    // An ASSERT in a void helper ends only this helper on failure, not the calling test, though
    // gtest still records the failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

// A throwaway CA and the firm's certificate signed by it, as .pfx files: with the chain,
// without it, and in the older RC2-40 format.
class Certificados : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the fixture's tests. It sets the schema folder, then makes the CA, the
        // firm's certificate and two .pfx files.
        define_pasta_esquemas(kPastaEsquemas);
        s_dir = new QTemporaryDir;
        const QString d = s_dir->path();
        // Each command runs inside the temporary folder, so the relative file names below land
        // there. A nonzero exit fails with the command line and its output.
        const auto ossl = [&](const QStringList& a) {
            const Saida s = roda(QStringLiteral("openssl"), a, d);
            ASSERT_EQ(s.codigo, 0) << a.join(u' ').toStdString() << "\n" << s.texto.toStdString();
        };
        // The CA is self-signed, with an unencrypted key (-nodes), valid for 30 days.
        ossl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "30",
              "-subj", "/C=BR/O=Teste/CN=AC Teste"});
        // The firm's CN ends with ":" and the CNPJ. The tests expect Certificado::cnpj() to return
        // 11222333000181 from it.
        ossl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "a1.key", "-out", "a1.csr", "-subj",
              "/C=BR/O=ICP-Brasil/CN=INDUSTRIA DE CALCADOS SAO JOAO LTDA:11222333000181"});
        // The CA signs the firm's request; -CAcreateserial creates the serial file that this first
        // signing needs.
        ossl({"x509", "-req", "-in", "a1.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out", "a1.pem",
              "-days", "30"});
        // cadeia.pfx also carries the CA (-certfile). The tests check that only the signer's
        // certificate ends up in the signature and in pem().
        ossl({"pkcs12", "-export", "-inkey", "a1.key", "-in", "a1.pem", "-certfile", "ca.pem", "-passout",
              "pass:segredo", "-out", "cadeia.pfx"});
        // -legacy makes the older RC2-40 encryption, so the loader is also checked against that
        // format.
        ossl({"pkcs12", "-export", "-legacy", "-inkey", "a1.key", "-in", "a1.pem", "-passout", "pass:antigo", "-out",
              "antigo.pfx"});
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the folder together with every generated key,
        // certificate and signed file.
        delete s_dir;
        s_dir = nullptr;
    }

    static QString caminho(const QString& nome) { return QDir(s_dir->path()).filePath(nome); }

    // Loads a .pfx from the suite's folder. A load failure is reported with the loader's error
    // text.
    static Certificado certificado(const QString& arquivo, const QByteArray& senha)
    {
        QString erro;
        auto c = Certificado::carrega_pfx(le(caminho(arquivo)), senha, &erro);
        EXPECT_TRUE(c.has_value()) << erro.toStdString();
        return *c;
    }

    // Signs an invoice; the file's path.
    static QString assina_em(const DadosNfe& d, const Certificado& cert, const QString& nome)
    {
        // Prepares, signs and writes the invoice into the suite folder. The returned path is what
        // xmllint and verifica take.
        NfePreparada p = prepara_nfe(d);
        EXPECT_TRUE(p.ok()) << p.erro.toStdString();
        QByteArray xml;
        QString erro;
        EXPECT_TRUE(assina_nfe(p, cert, &xml, &erro)) << erro.toStdString();
        const QString arq = caminho(nome);
        grava(arq, xml);
        return arq;
    }

    static Saida xmllint(const QString& arq)
    {
        // --nonet stops xmllint from fetching anything over the network, so nfe_v4.00.xsd and its
        // includes come from the local folder.
        return roda(QStringLiteral("xmllint"), {"--noout", "--nonet", "--schema",
                                                QDir(kPastaEsquemas).filePath(QStringLiteral("nfe_v4.00.xsd")), arq});
    }
    static Saida verifica(const QString& arq, const QString& confiavel = QStringLiteral("ca.pem"))
    {
        // Trusts only the given PEM. The default is the suite's CA; the demo test passes its own
        // self-issued certificate instead.
        return roda(QStringLiteral("xmlsec1"),
                    {"--verify", "--trusted-pem", caminho(confiavel), kIdAttr, kInfNFe, arq});
    }

    static QTemporaryDir* s_dir;
};

QTemporaryDir* Certificados::s_dir = nullptr;

QString valor_de(const QByteArray& xml, const QString& tag)
{
    // Takes the first element with that tag and no child elements, or an empty string if there is
    // none. For example, "<vNF>123.45</vNF>" gives "123.45".
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(tag));
    const auto m = re.match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

TEST(ChaveNfe, ExemploDoManualTemDigito5)
{
    // The 43-digit key yields check digit 5; monta_chave must produce the same 43 digits followed
    // by that 5.
    EXPECT_EQ(digito_chave(QStringLiteral("5206043300991100250655012000000780026730161")), 5);
    PartesChave p;
    p.uf = 52;
    p.ano = 2006;
    p.mes = 4;
    p.cnpj = QStringLiteral("33009911002506");
    p.serie = 12;
    p.numero = 780;
    p.tipo_emissao = 0;
    p.codigo_numerico = 26730161;
    EXPECT_EQ(monta_chave(p), QStringLiteral("52060433009911002506550120000007800267301615"));
    // Forty-two digits, one short, give -1; the non-digit on the next line gives -1 as well.
    EXPECT_EQ(digito_chave(QStringLiteral("520604330099110025065501200000078002673016")), -1);
    EXPECT_EQ(digito_chave(QStringLiteral("520604330099110025065501200000078002673016X")), -1);
}

TEST(RestoMaior, CadaParteArredondadaParaBaixoOuParaCimaSomandoOTotal)
{
    // 100 cents over three equal shares: the first takes the odd cent.
    EXPECT_EQ(reparte(100, {1, 1, 1}), (std::vector<Centavos>{34, 33, 33}));
    // 0.996 + 1.006 + 2.002 = 4.004 -> 4.00: the largest fractions get the cents.
    EXPECT_EQ(ajusta(400, {99.6L, 100.6L, 200.2L}), (std::vector<Centavos>{100, 100, 200}));
    // The floors sum to 399. 400 needs one more cent, and the tie between the two .6 fractions
    // gives it to the first. 401 needs two, so both .6 shares get one.
    EXPECT_EQ(ajusta(401, {99.6L, 100.6L, 200.2L}), (std::vector<Centavos>{100, 101, 200}));
    // All-zero weights split as equal shares would: 7 becomes 4 and 3.
    EXPECT_EQ(reparte(7, {0, 0}), (std::vector<Centavos>{4, 3}));
    // A zero weight gets nothing: 1000 over 3:0:1 becomes 750, 0, 250.
    EXPECT_EQ(reparte(1000, {3, 0, 1}), (std::vector<Centavos>{750, 0, 250}));
}

// The table: each invoice's figures add up, vNF is the invoice's total, the file passes the
// official schema and its signature verifies.
TEST_F(Certificados, TabelaDeNotasValidaAssinaEConfere)
{
    // Each case sets a few Caso fields; the rest keep the header's defaults (ICMS 18, 3 items, one
    // instalment, reseller, no ST).
    const Caso casos[] = {
        {.nome = "cst00_cnpj_mesmo_estado"},
        {.nome = "cst00_ipi_no_preco_frete_seguro", .com_ipi = true, .frete = 35.4, .seguro = 12.01, .outras = 3.33},
        {.nome = "cst10_st_cpf_outro_estado_3_parcelas", .icms = 12.0, .st = true, .frete = 10.0, .cpf = true,
         .outro_estado = true, .parcelas = 3},
        {.nome = "cst20_reduzida_consumidor", .base_reduzida = 61.11, .frete = 7.77, .seguro = 1.11, .cpf = true,
         .itens = 5, .revenda = false},
        {.nome = "cst70_reduzida_st_ipi_no_preco", .base_reduzida = 41.67, .st = true, .com_ipi = true, .frete = 20.0,
         .parcelas = 3, .itens = 4},
        {.nome = "cst00_30_itens_3_parcelas_ibscbs_outro_estado", .frete = 123.45, .seguro = 67.89, .outras = 10.01,
         .outro_estado = true, .parcelas = 3, .itens = 30, .ibscbs = true},
        {.nome = "cst30_st_sem_icms_proprio", .icms = 0.0, .st = true, .itens = 2},
        {.nome = "cst41_sem_icms_sem_parcelas", .icms = 0.0, .parcelas = 0},
    };
    const Certificado cert = certificado(QStringLiteral("cadeia.pfx"), "segredo");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const DadosNfe d = nota_exemplo(c);
        const ResultadoCalculo r = calcula(d);
        // calcula must accept every case; recusa holds the reason when it does not.
        ASSERT_TRUE(r.calculo) << r.recusa.toStdString();
        const Calculo& k = *r.calculo;

        // vNF is the invoice's total as the entry window computes it.
        core::TotaisItens somas;
        // The item sums are built the way the window builds them, with the IPI value multiplied by
        // the quantity.
        for (const Item& it : d.itens) {
            const auto v = core::valores_item(it.quantidade, it.preco, it.ipi, c.com_ipi);
            somas.total += v.total;
            somas.total_ipi += v.valor_ipi * it.quantidade;
        }
        core::EntradasTotais e;
        e.revenda = c.revenda;
        e.valor_frete = c.frete;
        e.valor_seguro = c.seguro;
        e.outras_despesas = c.outras;
        e.icms = c.icms;
        e.base_reduzida_icms = c.base_reduzida;
        e.st = c.st;
        e.icms_st = d.nota.icms_st;
        e.base_icms_st = d.nota.base_icms_st;
        EXPECT_EQ(k.totais.base_st > 0, c.st);
        // atualiza_totais gives the window's boxes in reais. Each box is compared in cents after
        // llround, so 123.45 becomes 12345.
        const auto caixas = core::atualiza_totais(somas, e, true);
        EXPECT_EQ(k.totais.nota, std::llround(caixas.total_nota * 100));
        EXPECT_EQ(k.totais.produtos, std::llround(caixas.total_produtos * 100));
        EXPECT_EQ(k.totais.ipi, std::llround(caixas.valor_ipi * 100));
        EXPECT_EQ(k.totais.st, std::llround(caixas.valor_icms_st * 100));
        // With ICMS at 0, the own-ICMS figures are not compared.
        if (c.icms != 0.0) {
            EXPECT_EQ(k.totais.icms, std::llround(caixas.valor_icms.value_or(0) * 100));
            EXPECT_EQ(k.totais.base_icms, std::llround(caixas.base_icms * 100));
        }

        // Every total is the sum of its items, and each product value is within a cent.
        Valores s;
        for (std::size_t i = 0; i < k.itens.size(); ++i) {
            const ItemCalculado& ic = k.itens[i];
            s += ic;
            // The exact product value in cents comes from the unit price without IPI, rounded to
            // 10 places. The computed cents may differ from it by at most 1.
            const double exato = d.itens[i].quantidade * core::roundTo(ic.preco_sem_ipi, 10) * 100.0;
            EXPECT_LE(std::fabs(static_cast<double>(ic.produtos) - exato), 1.0) << "item " << i + 1;
        }
        // The totals part of Calculo must equal the sum of its items' Valores, field by field.
        EXPECT_TRUE(s == static_cast<const Valores&>(k.totais));
        EXPECT_EQ(k.totais.frete, std::llround(c.frete * 100));
        // vNF is products + ST + freight + insurance + other expenses + IPI, all in cents.
        EXPECT_EQ(k.totais.nota,
                  k.totais.produtos + k.totais.st + k.totais.frete + k.totais.seguro + k.totais.outras + k.totais.ipi);

        const QString arq = assina_em(d, cert, QString::fromLatin1(c.nome) + QStringLiteral(".xml"));
        const QByteArray xml = le(arq);
        const Saida lint = xmllint(arq);
        EXPECT_EQ(lint.codigo, 0) << lint.texto.toStdString();
        const Saida ver = verifica(arq);
        EXPECT_EQ(ver.codigo, 0) << ver.texto.toStdString();
        // There is one certificate in the signature, even though cadeia.pfx also holds the CA.
        EXPECT_EQ(xml.count("<X509Certificate>"), 1);
        // The signed file has no whitespace between tags and no line breaks at all.
        EXPECT_FALSE(QRegularExpression(QStringLiteral(">\\s+<")).match(QString::fromUtf8(xml)).hasMatch());
        EXPECT_FALSE(xml.contains('\n'));
        EXPECT_EQ(valor_de(xml, QStringLiteral("vNF")),
                  QString::number(static_cast<double>(k.totais.nota) / 100.0, 'f', 2));
        // The two characters after the first <CST> must be the CST the calculation chose for the
        // invoice.
        const QString cst = QString::fromUtf8(xml).section(QStringLiteral("<CST>"), 1, 1).left(2);
        EXPECT_EQ(cst, k.cst);
        EXPECT_EQ(xml.count("<dup>"), c.parcelas);
        EXPECT_EQ(xml.count("<det nItem="), c.itens);
        // A customer in another state gives idDest 2 and CFOP 6101. Inside the state, idDest is 1
        // and CFOP keeps the 5101 set by nota_exemplo.
        EXPECT_EQ(valor_de(xml, QStringLiteral("idDest")), c.outro_estado ? u"2" : u"1");
        EXPECT_EQ(valor_de(xml, QStringLiteral("CFOP")), c.outro_estado ? u"6101" : u"5101");
        // No vehicle between states; the plate loses its hyphen.
        EXPECT_EQ(xml.contains("<veicTransp><placa>ABC1234</placa>"), !c.outro_estado);
        // The blanks and breaks in nota_exemplo's notes come out trimmed and collapsed into single
        // spaces.
        EXPECT_EQ(valor_de(xml, QStringLiteral("infCpl")), QStringLiteral("Pedido 77 Entregar pela manhã Frágil"));
    }
}

TEST_F(Certificados, ValorAlteradoDepoisDeAssinarNaoConfere)
{
    const Certificado cert = certificado(QStringLiteral("cadeia.pfx"), "segredo");
    const QString arq = assina_em(nota_exemplo(Caso{"alterada"}), cert, QStringLiteral("alterada.xml"));
    ASSERT_EQ(verifica(arq).codigo, 0);
    QByteArray xml = le(arq);
    const QString v = valor_de(xml, QStringLiteral("vNF"));
    ASSERT_FALSE(v.isEmpty());
    // Only the total changes, to 1.00, so the file stays valid against the schema and only the
    // signature check can catch the change.
    xml.replace(("<vNF>" + v + "</vNF>").toUtf8(), "<vNF>1.00</vNF>");
    const QString adulterada = caminho(QStringLiteral("adulterada.xml"));
    grava(adulterada, xml);
    EXPECT_EQ(xmllint(adulterada).codigo, 0); // still a well-formed NF-e
    EXPECT_NE(verifica(adulterada).codigo, 0);
}

TEST_F(Certificados, CadeiaNoPfxDaUmSoCertificadoEAntigoRc2Assina)
{
    // This is the signer's certificate alone, compared with what Certificado keeps from each .pfx.
    const QByteArray so_o_assinante = le(caminho(QStringLiteral("a1.pem")));
    for (const auto& [arquivo, senha] : {std::pair{QStringLiteral("cadeia.pfx"), QByteArray("segredo")},
                                         std::pair{QStringLiteral("antigo.pfx"), QByteArray("antigo")}}) {
        SCOPED_TRACE(arquivo.toStdString());
        const Certificado cert = certificado(arquivo, senha);
        EXPECT_EQ(cert.cnpj(), QStringLiteral("11222333000181"));
        // Both files give exactly the signer's PEM, so the CA inside cadeia.pfx does not show up
        // in pem().
        EXPECT_EQ(cert.pem(), so_o_assinante);
        const QString arq = assina_em(nota_exemplo(Caso{"cert"}), cert, arquivo + QStringLiteral(".xml"));
        const QByteArray xml = le(arq);
        EXPECT_EQ(xml.count("<X509Certificate>"), 1);
        EXPECT_EQ(xmllint(arq).codigo, 0);
        EXPECT_EQ(verifica(arq).codigo, 0);
    }
    QString erro;
    // A wrong password and data that is not a .pfx fail with two distinct messages in erro.
    EXPECT_FALSE(Certificado::carrega_pfx(le(caminho(QStringLiteral("cadeia.pfx"))), "errada", &erro));
    EXPECT_EQ(erro, QStringLiteral("Senha do certificado incorreta."));
    EXPECT_FALSE(Certificado::carrega_pfx("não é um pfx", "x", &erro));
    EXPECT_EQ(erro, QStringLiteral("O arquivo do certificado não é um certificado A1 (.pfx) válido."));
}

TEST_F(Certificados, CertificadoDeTesteDoProgramaAssina)
{
    // gera_pfx_teste makes a self-issued certificate, not one from the suite's CA. That is why its
    // own PEM is written out as the trust anchor below.
    const QByteArray pfx = gera_pfx_teste(QStringLiteral("Indústria Demonstração Ltda"), QStringLiteral("11222333000181"), "demo");
    ASSERT_FALSE(pfx.isEmpty());
    QString erro;
    const auto cert = Certificado::carrega_pfx(pfx, "demo", &erro);
    ASSERT_TRUE(cert) << erro.toStdString();
    EXPECT_EQ(cert->titular(), QStringLiteral("Indústria Demonstração Ltda:11222333000181"));
    EXPECT_EQ(cert->cnpj(), QStringLiteral("11222333000181"));
    // The certificate must be valid for more than nine years from now.
    EXPECT_GT(cert->valido_ate(), QDateTime::currentDateTimeUtc().addYears(9));
    grava(caminho(QStringLiteral("demo.pem")), cert->pem());
    const QString arq = assina_em(nota_exemplo(Caso{"demo"}), *cert, QStringLiteral("demo.xml"));
    EXPECT_EQ(verifica(arq, QStringLiteral("demo.pem")).codigo, 0);
    // A wrong password is refused for this file too.
    EXPECT_FALSE(Certificado::carrega_pfx(pfx, "outra", &erro));
}

TEST_F(Certificados, NomesAcentuadosChegamEmUtf8)
{
    DadosNfe d = nota_exemplo(Caso{.nome = "acentos", .cpf = true});
    d.configuracao.ambiente = 1; // production: the customer's own name goes in
    const Certificado cert = certificado(QStringLiteral("cadeia.pfx"), "segredo");
    const QByteArray xml = le(assina_em(d, cert, QStringLiteral("acentos.xml")));
    const QString texto = QString::fromUtf8(xml);
    EXPECT_TRUE(texto.contains(QStringLiteral("<xNome>Indústria de Calçados São João Ltda</xNome>")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<xNome>José Antônio Araújo</xNome>")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<xProd>Sapato couro ção nº 38</xProd>")));
    // The CPF goes in as digits only. The customer has no IE set, and the file states 9 for it.
    EXPECT_TRUE(texto.contains(QStringLiteral("<CPF>12345678909</CPF>")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<indIEDest>9</indIEDest>")));
    // The UTF-8 declaration is followed directly by the NFe element in its namespace, with nothing
    // in between.
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"));
}

// In contingency the NF-e names its SVC in tpEmis and in its key, and says since when and
// why; the schema takes nothing shorter than 15 characters for the reason.
TEST_F(Certificados, ContingenciaSvcLevaTpEmisDhContEXJust)
{
    const Certificado cert = certificado(QStringLiteral("cadeia.pfx"), "segredo");
    for (const int tp_emis : {6, 7}) {
        SCOPED_TRACE(tp_emis);
        DadosNfe d = nota_exemplo(Caso{.nome = "svc"});
        d.configuracao.tp_emis = tp_emis;
        d.configuracao.dh_cont = QDateTime(QDate(2026, 12, 17), QTime(9, 30), QTimeZone(-3 * 3600));
        d.configuracao.x_just = QStringLiteral("SEFAZ de origem fora do ar, sem previsão");
        const QString arq = assina_em(d, cert, QStringLiteral("svc%1.xml").arg(tp_emis));
        const QByteArray xml = le(arq);
        const Saida lint = xmllint(arq);
        EXPECT_EQ(lint.codigo, 0) << lint.texto.toStdString();
        EXPECT_EQ(verifica(arq).codigo, 0);
        EXPECT_EQ(valor_de(xml, QStringLiteral("tpEmis")), QString::number(tp_emis));
        EXPECT_EQ(valor_de(xml, QStringLiteral("dhCont")), QStringLiteral("2026-12-17T09:30:00-03:00"));
        EXPECT_EQ(valor_de(xml, QStringLiteral("xJust")), d.configuracao.x_just);
        // The key is read from the infNFe Id after its "NFe" prefix. Index 34 holds tpEmis, and
        // the last digit must still be the check digit of the first 43.
        const QString chave = QString::fromLatin1(xml).section(QStringLiteral("Id=\"NFe"), 1, 1).left(44);
        EXPECT_EQ(chave.mid(34, 1), QString::number(tp_emis));
        EXPECT_EQ(digito_chave(chave.left(43)), chave.right(1).toInt());

        // Eleven characters is below the 15 the schema requires, so preparation fails and the
        // error names xJust.
        d.configuracao.x_just = QStringLiteral("Fora do ar.");
        const NfePreparada curta = prepara_nfe(d);
        EXPECT_FALSE(curta.ok());
        EXPECT_TRUE(curta.erro.contains(QStringLiteral("xJust"))) << curta.erro.toStdString();
    }
    // Normal emission states neither.
    const QByteArray normal = le(assina_em(nota_exemplo(Caso{.nome = "normal"}), cert, QStringLiteral("normal.xml")));
    // Normal emission has tpEmis 1.
    EXPECT_EQ(valor_de(normal, QStringLiteral("tpEmis")), QStringLiteral("1"));
    EXPECT_FALSE(normal.contains("<dhCont>"));
    EXPECT_FALSE(normal.contains("<xJust>"));
}

TEST(RecusaNfe, NotaQueANfeNaoPodeLevarEhRecusadaComOsDoisValores)
{
    define_pasta_esquemas(kPastaEsquemas);
    struct Recusa
    {
        const char* nome;
        void (*altera)(DadosNfe&);
        QStringList textos; // the figure and both values
    };
    // Each case changes one field. The error must begin with "NF-e recusada." and contain every
    // listed text, so both the note's value and the NF-e's value are shown.
    const Recusa recusas[] = {
        {"icms_digitado", [](DadosNfe& d) { d.nota.valor_icms = 1.0; }, {"Valor do ICMS", "na nota 1,00, na NF-e "}},
        {"parcelas", [](DadosNfe& d) { d.nota.parcelas[0].valor += 0.01; }, {"Soma das faturas", "na nota ", ", na NF-e ", "(valor líquido)"}},
        {"numero_zero", [](DadosNfe& d) { d.nota.numero = 0; }, {"Número da nota", "na nota 0", "999.999.999"}},
        {"cnpj_alfanumerico", [](DadosNfe& d) { d.destinatario.cnpj_cpf = QStringLiteral("12.ABC.345/01DE-35"); },
         {"CNPJ/CPF do cliente", "12.ABC.345/01DE-35", "14 dígitos"}},
    };
    for (const Recusa& r : recusas) {
        SCOPED_TRACE(r.nome);
        DadosNfe d = nota_exemplo(Caso{"recusa"});
        r.altera(d);
        const NfePreparada p = prepara_nfe(d);
        EXPECT_FALSE(p.ok());
        EXPECT_TRUE(p.erro.startsWith(QStringLiteral("NF-e recusada."))) << p.erro.toStdString();
        for (const QString& t : r.textos)
            EXPECT_TRUE(p.erro.contains(t)) << p.erro.toStdString();
    }
    // The stored ICMS as computed is no refusal.
    DadosNfe d = nota_exemplo(Caso{"icms_igual"});
    // Setting the stored ICMS to the computed value, converted to reais, is accepted, so only a
    // differing ICMS is refused.
    d.nota.valor_icms = static_cast<double>(calcula(d).calculo->totais.icms) / 100.0;
    EXPECT_TRUE(prepara_nfe(d).ok());
}

TEST(EsquemaNfe, FalhaMostraOCaminhoDoElementoEOMotivo)
{
    define_pasta_esquemas(kPastaEsquemas);
    DadosNfe d = nota_exemplo(Caso{"ncm"});
    // Seven digits instead of eight. The error gives the path with det[2], since items count from
    // 1, and repeats the value.
    d.itens[1].ncm = QStringLiteral("6403999");
    const NfePreparada p = prepara_nfe(d);
    EXPECT_FALSE(p.ok());
    EXPECT_TRUE(p.erro.contains(QStringLiteral("/NFe/infNFe/det[2]/prod/NCM: Element 'NCM'"))) << p.erro.toStdString();
    EXPECT_TRUE(p.erro.contains(QStringLiteral("6403999"))) << p.erro.toStdString();

    // A blank at the ends and line breaks are taken out, not refused.
    DadosNfe limpo = nota_exemplo(Caso{"brancos"});
    // Spaces at the ends and a tab inside the product name are still accepted.
    limpo.itens[0].produto = QStringLiteral("  Sapato\tsocial ");
    // prepara_nfe is called again only to print its error when the first call fails.
    EXPECT_TRUE(prepara_nfe(limpo).ok()) << prepara_nfe(limpo).erro.toStdString();
}

// With no folder set (the program itself, not the tests), the schemas are looked for beside
// the program: finding that folder while a schema is being loaded must not take the loader's
// lock twice, which left "Gerar XML da NF-e" waiting for ever.
TEST(EsquemaNfe, SemPastaDefinidaProcuraAoLadoDoProgramaSemTravar)
{
    // An empty folder makes the loader look beside the program. A schema that does not exist must
    // come back as an error instead of hanging.
    define_pasta_esquemas(QString());
    const DocXml doc = DocXml::le("<x/>");
    const std::optional<ErroEsquema> e = valida(doc, "esquema_que_nao_existe.xsd", false);
    // The folder is restored before the assertions, so a failure here cannot leave later tests
    // without their schemas.
    define_pasta_esquemas(kPastaEsquemas);
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->texto().contains(QStringLiteral("não encontrado"))) << e->texto().toStdString();
}
