// The SOAP envelope of the NF-e web services and the table of their addresses: what goes
// out, what is taken back from an answer, and a user's corrections to the addresses.
#include "platform/sefaz/Enderecos.h"
#include "platform/sefaz/Soap.h"

#include <QTemporaryDir>

#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <gtest/gtest.h>

using sefaz::Servico;

namespace {

// The canonical form: what a signature sees, whatever the attributes' order.
QByteArray canonico(const QByteArray& xml)
{
    // XML_PARSE_NONET keeps the parser off the network. Text that does not parse becomes "(not
    // XML)", so the comparison fails instead of crashing.
    xmlDoc* d = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!d)
        return "(not XML)";
    xmlChar* out = nullptr;
    // Canonical XML 1.0 of the whole document with comments dropped. Attribute order and quoting
    // that differ between equal documents come out identical. n is the byte count written to out.
    const int n = xmlC14NDocDumpMemory(d, nullptr, XML_C14N_1_0, nullptr, 0, &out);
    QByteArray r(reinterpret_cast<const char*>(out), n);
    // out belongs to libxml2 and is released with xmlFree, and the document with xmlFreeDoc.
    xmlFree(out);
    xmlFreeDoc(d);
    return r;
}

} // namespace

TEST(Soap, MessageGoesOutAndComesBackWhole)
{
    const QByteArray msg = "<consStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                           "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
    // Every index below kServicos is cast to a Servico, so each service is checked in turn.
    for (int i = 0; i < sefaz::kServicos; ++i) {
        const Servico s = Servico(i);
        Servico lido;
        // The name of each service must read back as that same service.
        ASSERT_TRUE(sefaz::servico(sefaz::nome(s), &lido));
        EXPECT_EQ(lido, s);
        QByteArray volta;
        QString erro;
        // dados takes the message out of a request built by envelope, and conteudo takes it out of
        // an answer built by resultado. Both are compared canonically, since namespace
        // declarations may be rewritten on the way.
        ASSERT_TRUE(sefaz::dados(sefaz::envelope(s, msg), &volta, &erro)) << erro.toStdString();
        EXPECT_EQ(canonico(volta), canonico(msg));
        ASSERT_TRUE(sefaz::conteudo(sefaz::resultado(s, msg), &volta, &erro)) << erro.toStdString();
        EXPECT_EQ(canonico(volta), canonico(msg));
    }
    // The SOAP action is the service's WSDL namespace followed by the operation name.
    EXPECT_EQ(sefaz::acao(Servico::Autorizacao),
              "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote");
    EXPECT_EQ(sefaz::acao(Servico::ConsultaProtocolo),
              "http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4/nfeConsultaNF");
    // The request body element carries the service's WSDL namespace as its default namespace.
    EXPECT_TRUE(sefaz::envelope(Servico::RecepcaoEvento, msg)
                    .contains("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4\">"));
}

TEST(Soap, AnswersAreTakenApartSafely)
{
    // A namespace the envelope declares, with a prefix, stays declared on the message.
    const QByteArray prefixado =
        "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:n=\"http://www.portalfiscal.inf.br/nfe\">"
        "<env:Header/><env:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
        "<n:retConsStatServ "
        "versao=\"4.00\"><n:cStat>107</n:cStat></n:retConsStatServ></nfeResultMsg></env:Body></env:Envelope>";
    QByteArray msg;
    QString erro;
    ASSERT_TRUE(sefaz::conteudo(prefixado, &msg, &erro)) << erro.toStdString();
    // n was declared only on Envelope. The message taken out must carry that declaration, or its
    // n: names would be unbound.
    EXPECT_TRUE(msg.contains("xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"")) << msg.constData();

    struct Caso
    {
        const char* nome;
        QByteArray resposta;
        const char* erro;
    };
    // Each case holds a label, an answer, and a piece of the expected error. A null error means
    // only the entity check applies.
    const Caso casos[] = {
        {"fault",
         "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><e:Fault><e:Code><e:Value>e:Receiver"
         "</e:Value></e:Code><e:Reason><e:Text xml:lang=\"pt\">Servidor indisponivel</e:Text></e:Reason></e:Fault>"
         "</e:Body></e:Envelope>",
         "Servidor indisponivel"},
        {"soap 1.1", "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body/></s:Envelope>",
         "não é um envelope SOAP 1.2"},
        {"html", "<html><body>502 Bad Gateway</body></html>", "não é um envelope SOAP 1.2"},
        {"truncated", sefaz::resultado(Servico::StatusServico, "<a/>").left(60), "não é um envelope SOAP 1.2"},
        {"empty result", sefaz::resultado(Servico::StatusServico, ""), "vazia"},
        {"entity",
         "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
             + sefaz::resultado(Servico::StatusServico, "<a>&x;</a>").mid(38),
         nullptr},
    };
    for (const Caso& c : casos) {
        erro.clear();
        // Both outputs are cleared first, so an earlier case's text cannot satisfy this one.
        msg.clear();
        const bool ok = sefaz::conteudo(c.resposta, &msg, &erro);
        if (c.erro) {
            EXPECT_FALSE(ok) << c.nome;
            // A substring match leaves room for wording around the reason, such as the fault's own
            // text.
            EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << c.nome << ": " << erro.toStdString();
        } else {
            // An external entity is never read.
            EXPECT_FALSE(msg.contains("root:")) << c.nome;
        }
    }
}

TEST(Enderecos, EveryStateHasEveryServiceInBothEnvironments)
{
    const sefaz::Enderecos e = sefaz::Enderecos::padrao();
    // Twenty-seven codes, each checked with and without contingency.
    const QStringList ufs =
        QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO")
            .split(QLatin1Char(' '));
    for (const QString& uf : ufs) {
        for (const bool svc : {false, true}) {
            // Contingency authorisers are told apart only by the "SVC-" prefix of their name.
            const QString a = e.autorizador(uf, svc);
            ASSERT_FALSE(a.isEmpty()) << uf.toStdString();
            EXPECT_EQ(a.startsWith(QLatin1String("SVC-")), svc) << uf.toStdString();
            for (int amb : {1, 2})
                for (int i = 0; i < sefaz::kServicos; ++i) {
                    const Servico s = Servico(i);
                    // Contingency authorisers do not void numbers.
                    const bool espera = !(svc && s == Servico::Inutilizacao);
                    // Each authoriser, environment and service must give an https address, except
                    // voiding numbers under contingency, which must not.
                    EXPECT_EQ(e.url(a, amb, s).startsWith(QLatin1String("https://")), espera)
                        << uf.toStdString() << " " << a.toStdString() << " " << amb << " "
                        << sefaz::nome(s).toStdString();
                }
        }
    }
    EXPECT_EQ(e.autorizador(QStringLiteral("SP"), false), QStringLiteral("SP"));
    EXPECT_EQ(e.autorizador(QStringLiteral("SC"), false), QStringLiteral("SVRS"));
    EXPECT_EQ(e.autorizador(QStringLiteral("MA"), false), QStringLiteral("SVAN"));
    EXPECT_EQ(e.autorizador(QStringLiteral("PR"), true), QStringLiteral("SVC-RS"));
    // An unknown code gives an empty name rather than a default.
    EXPECT_TRUE(e.autorizador(QStringLiteral("XX"), false).isEmpty());
}

TEST(Enderecos, CorrectionsFileReplacesLinesAndBadFilesChangeNothing)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QString::fromLatin1(sefaz::kArquivoEnderecos));
    sefaz::Enderecos e;
    QString erro;
    // No file: the defaults.
    ASSERT_TRUE(sefaz::Enderecos::carrega(arquivo, &e, &erro));
    const QString padrao = e.url(QStringLiteral("SP"), 2, Servico::Autorizacao);
    ASSERT_FALSE(padrao.isEmpty());

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One entry per line, and # starts a comment even after an entry. The CA path runs to the end
    // of the line, spaces included. TEMPO gives two values in seconds.
    f.write("# moved\nURL SP 2 NFeAutorizacao4 https://novo.exemplo.gov.br/ws/aut4  # new host\n"
            "UF SC SC SVC-AN\nSINCRONO SP 0\nCA /etc/merovix/icp brasil.pem\nTEMPO 5 30\n");
    f.close();
    ASSERT_TRUE(sefaz::Enderecos::carrega(arquivo, &e, &erro)) << erro.toStdString();
    EXPECT_EQ(e.url(QStringLiteral("SP"), 2, Servico::Autorizacao),
              QStringLiteral("https://novo.exemplo.gov.br/ws/aut4"));
    // Lines not named in the file keep their defaults, such as environment 1 of the same service.
    EXPECT_EQ(e.url(QStringLiteral("SP"), 1, Servico::Autorizacao),
              sefaz::Enderecos::padrao().url(QStringLiteral("SP"), 1, Servico::Autorizacao));
    // "UF SC SC SVC-AN" makes SC its own normal authoriser.
    EXPECT_EQ(e.autorizador(QStringLiteral("SC"), false), QStringLiteral("SC"));
    EXPECT_FALSE(e.sincrono(QStringLiteral("SP")));
    EXPECT_EQ(e.conexao().arquivo_ca, QStringLiteral("/etc/merovix/icp brasil.pem"));
    // TEMPO 5 30 is stored in milliseconds: 5000 to connect and 30000 in total.
    EXPECT_EQ(e.conexao().tempo_conexao_ms, 5000);
    EXPECT_EQ(e.conexao().tempo_total_ms, 30000);
    // Without a file, no trusted roots at all: nothing goes out until the user names them.
    EXPECT_TRUE(sefaz::Enderecos::padrao().conexao().arquivo_ca.isEmpty());

    struct Caso
    {
        QByteArray texto;
        int linha;
        const char* motivo;
    };
    const Caso ruins[] = {
        {"URL SP 2 NFeAutorizacao4 http://inseguro.gov.br/x\n", 1, "o endereço deve começar por https://"},
        {"\n# nada\nURL SP 3 NFeAutorizacao4 https://a.gov.br/x\n", 3, "use URL"},
        {"URL SP 2 NFeAutorizacao3 https://a.gov.br/x\n", 1, "serviço desconhecido: NFeAutorizacao3"},
        {"UF S SP SVC-AN\n", 1, "use UF"},
        {"UF SP SP\n", 1, "use UF"},
        {"SINCRONO SP talvez\n", 1, "use SINCRONO"},
        {"PROXY http://x\n", 1, "entrada desconhecida: PROXY"},
        {"CA\n", 1, "use CA"},
        {"TEMPO 30 5\n", 1, "use TEMPO"},
        {"TEMPO 5 x\n", 1, "use TEMPO"},
        {QByteArray("\xff\xfe\x00U", 4), 1, "entrada desconhecida"},
    };
    for (const Caso& c : ruins) {
        // Fresh defaults for each case, so an earlier failure cannot carry over.
        sefaz::Enderecos d = sefaz::Enderecos::padrao();
        // A good line before the bad one is not kept either.
        EXPECT_FALSE(d.le("UF SP SVRS SVC-RS\n" + c.texto, &erro)) << c.texto.constData();
        // The error begins "Linha n: ", with n counted over the combined text. For the second case
        // that is "Linha 4: ".
        EXPECT_EQ(erro,
                  QStringLiteral("Linha %1: ").arg(c.linha + 1) + erro.mid(erro.indexOf(QLatin1String(": ")) + 2));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.motivo))) << erro.toStdString();
        EXPECT_EQ(d.autorizador(QStringLiteral("SP"), false), QStringLiteral("SP"));
        // The same through the file names the file and the line.
        QFile g(arquivo);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(c.texto);
        g.close();
        // Read from the file, the error starts with the file's path and the line number within the
        // file alone, without the added line.
        EXPECT_FALSE(sefaz::Enderecos::carrega(arquivo, &e, &erro));
        EXPECT_TRUE(erro.startsWith(arquivo + QStringLiteral(", Linha %1: ").arg(c.linha))) << erro.toStdString();
    }
}
