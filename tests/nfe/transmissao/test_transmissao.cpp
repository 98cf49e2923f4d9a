// The web-service client against the stand-in authority on loopback: TLS both ways, the
// schemas on both sides, and every way an exchange can fail.
#include "nfe/Autoridade.h"
#include "nfe/Pki.h"
#include "nfe/transmissao/Assinados.h"
#include "nfe/transmissao/Cliente.h"
#include "nfe/xml/Esquema.h"
#include "nfe/xml/GeraNfe.h"
#include "nfe/xml/NfeExemplos.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using sefaz::Falha;
using sefaz::Servico;
using teste::Autoridade;

namespace {

// This is a well-formed 44-character key that no test authorises. A query by it reaches the
// authority and, as the status test expects, comes back with 217 and no protocol.
const QString kChave = QStringLiteral("35261212345678000195550010000000121000000126");

// The test root, made once: keys take a while to make.
const teste::Pki& raiz()
{
    // This function-local static is built on the first call and shared by every Ambiente in the
    // process, so the root key pair is generated once per run. Its initialisation is thread-safe
    // under C++11.
    static const teste::Pki pki;
    return pki;
}

// The stand-in, a firm's certificate from the test root, and the trust file.
struct Ambiente
{
    // Member order matters here. pki is initialised before autoridade, which takes it in its
    // initialiser. dir exists before the constructor body writes ca.pem into it through grava.
    const teste::Pki& pki = raiz();
    QTemporaryDir dir;
    // The authority is a member, so each test that builds an Ambiente gets its own. Its scripts
    // and request counts start from zero, as RequestFailingItsSchemaNeverLeaves relies on.
    Autoridade autoridade{pki, QStringLiteral(MVX_ESQUEMAS_TESTE)};
    transmissao::Configuracao config;
    sefaz::Credencial credencial;
    // This is empty only when the .pfx fails to load, which the constructor reports through
    // EXPECT_TRUE with the loader's error text.
    std::optional<nfe::Certificado> certificado;

    // sincrono picks which address set the authority publishes. true is used by most tests; false
    // gives the receipt-based flow, where the client reports sincrono() false and sends indSinc 0.
    explicit Ambiente(bool sincrono = true)
    {
        // This is also static, so the firm's key pair and certificate are issued from the shared
        // root only once. Only the .pfx wrapping and loading are redone for each Ambiente.
        static const teste::Par firma =
            pki.cliente(QStringLiteral("INDUSTRIA TESTE LTDA"), QStringLiteral("11222333000181"));
        QString erro;
        // The certificate goes through the same .pfx export and load as a real A1 file, with
        // "senha" as the password on both sides.
        certificado = nfe::Certificado::carrega_pfx(teste::Pki::pfx(firma, "senha"), "senha", &erro);
        EXPECT_TRUE(certificado) << erro.toStdString();
        // The client certificate as the program hands it to libcurl: from the loaded .pfx.
        credencial = transmissao::credencial(*certificado);
        // The trust file holds only the test root. TlsRefusesWhatItCannotTrust swaps in another
        // root to see the client refuse the authority.
        config.conexao.arquivo_ca = grava(QStringLiteral("ca.pem"), pki.raiz().certificado_pem);
        // Short connect and total timeouts keep failing cases quick.
        // FailedExchangesAreUncertainAndNeverBelieved lowers the total to 400 ms before it builds
        // its client.
        config.conexao.tempo_conexao_ms = 2000;
        config.conexao.tempo_total_ms = 3000;
        config.uf = QStringLiteral("SP");
        config.cUF = 35;
        // The hand-built request in the TLS probe uses the same pair, cons_stat_serv(2, 35).
        config.tpAmb = 2;
        // le parses the addresses the authority publishes for SP. RJ is not among them, which is
        // why the RJ client in RequestFailingItsSchemaNeverLeaves fails before sending.
        EXPECT_TRUE(config.enderecos.le(autoridade.enderecos(config.uf, QStringLiteral("SP"), sincrono), &erro))
            << erro.toStdString();
    }

    // A signed NF-e of the XML layer's sample invoice; its key in `chave`.
    QByteArray nfe(QString* chave)
    {
        // A fresh sample invoice is prepared and signed on every call. Its key comes back through
        // chave, so a test can match it against a protocol or query by it.
        nfe::NfePreparada p = nfe::prepara_nfe(nfe_teste::nota_exemplo({.nome = "transmissao"}));
        QByteArray xml;
        QString erro;
        EXPECT_TRUE(nfe::assina_nfe(p, *certificado, &xml, &erro)) << erro.toStdString();
        *chave = p.montagem.chave;
        return xml;
    }

    // grava writes into this Ambiente's temporary folder and returns the full path, which
    // arquivo_ca takes. The file disappears together with the Ambiente.
    QString grava(const QString& nome, const QByteArray& dados)
    {
        QFile f(dir.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(dados);
        return f.fileName();
    }
};

} // namespace

TEST(Transmissao, StatusAndQueryRoundTripsWithSchemasOnBothSides)
{
    Ambiente a;
    transmissao::Cliente c(a.config, a.credencial);
    transmissao::Retorno r;
    // With no script, the authority answers a status request with 107 and the matching xMotivo.
    const transmissao::Resultado t = c.status(&r);
    ASSERT_TRUE(t.ok()) << t.erro.toStdString();
    EXPECT_EQ(r.cStat, 107);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Servico em Operacao"));

    // roteiro queues steps for one service, and each request consumes the next one. Once the queue
    // is empty the default answer returns, as the receipt test shows with 105 followed by 104.
    a.autoridade.roteiro(Servico::StatusServico, {{Autoridade::Passo::Responde, 108}});
    ASSERT_TRUE(c.status(&r).ok());
    EXPECT_EQ(r.cStat, 108);

    // A key the authority does not know.
    ASSERT_TRUE(c.consulta(kChave, &r).ok());
    EXPECT_EQ(r.cStat, 217);
    EXPECT_FALSE(r.protocolo.has_value());

    // Counts are kept per service: two status requests and one query arrived, so the client
    // neither retried nor dropped any of them.
    EXPECT_EQ(a.autoridade.pedidos(Servico::StatusServico), 2);
    EXPECT_EQ(a.autoridade.pedidos(Servico::ConsultaProtocolo), 1);
    // falhas collects what the authority found wrong on its side: the request's schema, its
    // signature, and the answer's schema. An empty list means every exchange passed both sides.
    EXPECT_TRUE(a.autoridade.falhas().isEmpty()) << a.autoridade.falhas().join('\n').toStdString();
}

TEST(Transmissao, RequestFailingItsSchemaNeverLeaves)
{
    Ambiente a;
    transmissao::Cliente c(a.config, a.credencial);
    transmissao::Retorno r;
    // A 10-digit key breaks the chNFe rule of consSitNFe, so the client rejects its own request
    // before connecting. Its error names the schema file and the element.
    const transmissao::Resultado t = c.consulta(QStringLiteral("3526121234"), &r);
    EXPECT_EQ(t.falha, Falha::NaoEnviada);
    EXPECT_TRUE(t.erro.contains(QLatin1String("consSitNFe_v4.00.xsd"))) << t.erro.toStdString();
    EXPECT_TRUE(t.erro.contains(QLatin1String("chNFe"))) << t.erro.toStdString();
    // Zero requests at the authority proves that nothing left the client.
    EXPECT_EQ(a.autoridade.pedidos(Servico::ConsultaProtocolo), 0);

    // No address for the service: nothing sent either.
    a.config.uf = QStringLiteral("RJ");
    transmissao::Cliente outro(a.config, a.credencial);
    EXPECT_EQ(outro.status(&r).falha, Falha::NaoEnviada);
    EXPECT_EQ(a.autoridade.pedidos(Servico::StatusServico), 0);
}

TEST(Transmissao, FailedExchangesAreUncertainAndNeverBelieved)
{
    Ambiente a;
    // 400 ms is far below the 1500 ms delay of the last case, and it leaves room under the 1200 ms
    // bound checked for every case.
    a.config.conexao.tempo_total_ms = 400;
    transmissao::Cliente c(a.config, a.credencial);
    struct Caso
    {
        const char* nome;
        Autoridade::Passo passo;
        const char* erro;
    };
    // Every case scripts one status answer, and every one must come back as Incerta, not
    // NaoEnviada. The rising request count shows that each request did reach the authority.
    const Caso casos[] = {
        {"dropped after the request", {Autoridade::Passo::Derruba}, "Falha na comunicação"},
        {"answer failing its schema", {Autoridade::Passo::Invalida}, "retConsStatServ_v4.00.xsd"},
        // Last: the stand-in answers one request at a time.
        {"answer past the timeout", {Autoridade::Passo::Demora, 0, 1500}, "Falha na comunicação"},
    };
    int pedidos = 0;
    for (const Caso& caso : casos) {
        a.autoridade.roteiro(Servico::StatusServico, {caso.passo});
        transmissao::Retorno r;
        QElapsedTimer t;
        t.start();
        const transmissao::Resultado res = c.status(&r);
        EXPECT_EQ(res.falha, Falha::Incerta) << caso.nome;
        EXPECT_TRUE(res.erro.contains(QString::fromUtf8(caso.erro))) << caso.nome << ": " << res.erro.toStdString();
        // cStat 0 shows the Retorno was left untouched whether the answer was dropped, invalid or
        // late.
        EXPECT_EQ(r.cStat, 0) << caso.nome; // nothing of it was read
        // With tempo_total_ms at 400, the Demora case is cut off long before its 1500 ms. No case
        // may stretch past 1200 ms by trying again.
        EXPECT_LT(t.elapsed(), 1200) << caso.nome;
        // The count rises by exactly one per case, so a failure led to no second request.
        EXPECT_EQ(a.autoridade.pedidos(Servico::StatusServico), ++pedidos) << caso.nome;
    }
}

TEST(Transmissao, TlsRefusesWhatItCannotTrust)
{
    Ambiente a;
    transmissao::Retorno r;
    // A firm's certificate from another root: the stand-in refuses it in the handshake.
    teste::Pki outra(QStringLiteral("AC Estranha"));
    const teste::Par estranho = outra.cliente(QStringLiteral("OUTRA"), QStringLiteral("11222333000181"));
    // The credential is built here straight from the foreign certificate and key in PEM form.
    sefaz::Credencial credencial(estranho.certificado_pem, estranho.chave_pem);
    transmissao::Cliente c(a.config, credencial);
    // Only ok() is checked here. The distrusting-client case below also pins the kind of failure.
    EXPECT_FALSE(c.status(&r).ok());

    // The client trusting another root refuses the stand-in before sending anything.
    transmissao::Configuracao desconfiado = a.config;
    // This is a copy of the configuration whose trust file holds only the other root, so the
    // authority's server certificate from the shared root no longer verifies.
    desconfiado.conexao.arquivo_ca = a.grava(QStringLiteral("outra.pem"), outra.raiz().certificado_pem);
    transmissao::Cliente d(desconfiado, a.credencial);
    const transmissao::Resultado t = d.status(&r);
    // NaoEnviada means the client stopped at the server check, before any request went out.
    EXPECT_EQ(t.falha, Falha::NaoEnviada) << t.erro.toStdString();

    // No client certificate at all: the handshake fails and nothing is read.
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr); // this probe checks the server's side only
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // porta() is the authority's loopback port. The request goes straight to it, without the
    // client's addressing.
    addr.sin_port = htons(a.autoridade.porta());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    // Depending on the TLS version, a missing client certificate may fail the handshake itself or
    // only surface at the first read. Both outcomes are accepted below.
    const int conectou = SSL_connect(ssl);
    // The request is a complete, valid SOAP status request, so any refusal can come only from the
    // missing certificate, not from a malformed request.
    const QByteArray corpo = sefaz::envelope(Servico::StatusServico, transmissao::cons_stat_serv(2, 35));
    const QByteArray pedido =
        "POST /NFeStatusServico4 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml; "
        "charset=utf-8; action=\""
        + sefaz::acao(Servico::StatusServico) + "\"\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n"
        + corpo;
    // It is written only after a completed handshake. The read must then return an error or end of
    // stream instead of an answer.
    if (conectou == 1)
        SSL_write(ssl, pedido.constData(), int(pedido.size()));
    char buf[256];
    const int lidos = conectou == 1 ? SSL_read(ssl, buf, sizeof buf) : -1;
    // A result of 0 or less means closed or failed: the server sent no HTTP answer to a client
    // without a certificate.
    EXPECT_LE(lidos, 0);
    SSL_free(ssl);
    ::close(fd);
    SSL_CTX_free(ctx);
    // This clears the errors the refused handshake left in OpenSSL's per-thread error queue, so
    // later OpenSSL calls on this thread do not see them.
    ERR_clear_error();

    // The probe's request never counted as a status request.
    EXPECT_EQ(a.autoridade.pedidos(Servico::StatusServico), 0);
}

TEST(Transmissao, AuthorisationAnswersAsScripted)
{
    using P = Autoridade::Passo;
    struct Caso
    {
        const char* nome;
        std::deque<P> roteiro;
        int cStat;     // the batch's
        int protocolo; // the NF-e's, 0 for none
    };
    // When the batch itself is refused (225 here), no NF-e protocol comes back. Otherwise the
    // batch answers 104 and the NF-e carries the scripted cStat.
    const Caso casos[] = {
        {"authorised", {}, 104, 100},
        {"signature refused", {{P::Responde, 297}}, 104, 297},
        {"batch failing the schema", {{P::Responde, 225}}, 225, 0},
        {"duplicate", {{P::Responde, 204}}, 104, 204},
    };
    Ambiente a;
    transmissao::Cliente c(a.config, a.credencial);
    for (const Caso& caso : casos) {
        a.autoridade.roteiro(Servico::Autorizacao, caso.roteiro);
        QString chave;
        // Each case gets a fresh NF-e, signed anew, with the same key each time.
        const QByteArray nfe = a.nfe(&chave);
        transmissao::Retorno r;
        const transmissao::Resultado t = c.autoriza(nfe, 1, &r);
        ASSERT_TRUE(t.ok()) << caso.nome << ": " << t.erro.toStdString();
        EXPECT_EQ(r.cStat, caso.cStat) << caso.nome;
        ASSERT_EQ(r.protocolo.has_value(), caso.protocolo != 0) << caso.nome;
        if (!r.protocolo)
            continue;
        EXPECT_EQ(r.protocolo->cStat, caso.protocolo) << caso.nome;
        EXPECT_EQ(r.protocolo->chave, chave) << caso.nome;
        // Only the authorised case carries a protocol number; the refused ones leave nProt empty.
        EXPECT_EQ(r.protocolo->nProt.isEmpty(), caso.protocolo != 100) << caso.nome;
        if (caso.protocolo == 100) {
            // The signed NF-e with its protocol is a valid nfeProc.
            QString erro;
            // nfe_proc joins the signed NF-e with the protocol's XML, and valida checks the result
            // against the nfeProc schema.
            EXPECT_TRUE(transmissao::valida(transmissao::nfe_proc(nfe, r.protocolo->xml),
                                            transmissao::esquema::kProcNFe, &erro))
                << erro.toStdString();
        }
        if (caso.protocolo == 204) {
            // A duplicate is settled by asking for the key: the authority has it.
            transmissao::Retorno sit;
            // The key is the same in every case, because nota_exemplo fixes number, date and
            // numeric code. The first case's authorisation is therefore what this query finds,
            // with 100.
            ASSERT_TRUE(c.consulta(chave, &sit).ok());
            EXPECT_EQ(sit.cStat, 100);
        }
    }
    // Four requests for four cases: the scripted refusals still reached the authority and were
    // counted there.
    EXPECT_EQ(a.autoridade.pedidos(Servico::Autorizacao), 4);
    // Every request was valid and its signature sound; every answer valid.
    EXPECT_TRUE(a.autoridade.falhas().isEmpty()) << a.autoridade.falhas().join('\n').toStdString();
}

TEST(Transmissao, ReceiptIsAskedUntilTheBatchIsProcessed)
{
    using P = Autoridade::Passo;
    // false asks for the asynchronous addresses, so the authorisation returns a receipt number
    // instead of a protocol.
    Ambiente a(false);
    transmissao::Cliente c(a.config, a.credencial);
    EXPECT_FALSE(c.sincrono());
    a.autoridade.roteiro(Servico::RetAutorizacao, {{P::Responde, 105}});
    QString chave;
    const QByteArray nfe = a.nfe(&chave);
    transmissao::Retorno r;
    // Batch number 7 is sent. The answer must be 103, with a 15-character nRec and no protocol.
    ASSERT_TRUE(c.autoriza(nfe, 7, &r).ok());
    EXPECT_EQ(r.cStat, 103);
    ASSERT_EQ(r.nRec.size(), 15);
    EXPECT_FALSE(r.protocolo);
    // The first receipt query takes the scripted 105; the second gets the default answer with the
    // NF-e's protocol.
    ASSERT_TRUE(c.consulta_recibo(r.nRec, &r).ok());
    EXPECT_EQ(r.cStat, 105);
    ASSERT_TRUE(c.consulta_recibo(r.nRec, &r).ok());
    EXPECT_EQ(r.cStat, 104);
    ASSERT_TRUE(r.protocolo);
    EXPECT_EQ(r.protocolo->cStat, 100);
    EXPECT_EQ(r.protocolo->chave, chave);
    // ultima gives the last request body the authority received for the service. Here it shows the
    // client asked for asynchronous processing.
    EXPECT_TRUE(a.autoridade.ultima(Servico::Autorizacao).contains("<indSinc>0</indSinc>"));
    EXPECT_TRUE(a.autoridade.falhas().isEmpty()) << a.autoridade.falhas().join('\n').toStdString();
}

TEST(Transmissao, DroppedAuthorisationIsFoundByKeyAndSentOnce)
{
    Ambiente a;
    transmissao::Cliente c(a.config, a.credencial);
    // The authority drops the connection after taking the request. The query below shows it had
    // still authorised the NF-e.
    a.autoridade.roteiro(Servico::Autorizacao, {{Autoridade::Passo::Derruba}});
    QString chave;
    const QByteArray nfe = a.nfe(&chave);
    transmissao::Retorno r;
    // Incerta is the right result here, because the NF-e is found authorised, with a protocol
    // number, by querying its key.
    EXPECT_EQ(c.autoriza(nfe, 1, &r).falha, Falha::Incerta);
    ASSERT_TRUE(c.consulta(chave, &r).ok());
    EXPECT_EQ(r.cStat, 100);
    ASSERT_TRUE(r.protocolo);
    EXPECT_FALSE(r.protocolo->nProt.isEmpty());
    // Only one request was made, so settling the doubt by key did not send the NF-e a second time.
    EXPECT_EQ(a.autoridade.pedidos(Servico::Autorizacao), 1);
}

TEST(Transmissao, EventsAndVoidingAreSignedAndRegistered)
{
    Ambiente a;
    transmissao::Cliente c(a.config, a.credencial);
    QString chave;
    // Only the key is needed: the NF-e is never sent, and each event refers to it by key alone.
    a.nfe(&chave);
    const QDateTime agora = QDateTime::currentDateTime();
    struct Caso
    {
        int tipo;
        int sequencia;
        QString texto;
    };
    // The cancellation text carries & and < so that escaping has to survive signing and both
    // schema checks. The two correction letters use sequences 1 and 2 of the same type.
    const Caso casos[] = {
        {transmissao::kCancelamento, 1, QStringLiteral("Pedido cancelado pelo cliente & <devolvido>")},
        {transmissao::kCartaCorrecao, 1, QStringLiteral("Corrige o número do pedido do cliente para 4521")},
        {transmissao::kCartaCorrecao, 2, QStringLiteral("Acrescenta: volumes com paletes de madeira tratada")},
    };
    for (const Caso& caso : casos) {
        transmissao::Evento e{caso.tipo,
                              chave,
                              2,
                              QStringLiteral("11222333000181"),
                              agora,
                              caso.sequencia,
                              QStringLiteral("135260000000001"),
                              caso.texto};
        QByteArray xml;
        QString erro;
        ASSERT_TRUE(transmissao::evento_assinado(e, *a.certificado, &xml, &erro)) << erro.toStdString();
        transmissao::RetEvento r;
        // Every event goes in batch 1. The answer's cStat (128) and the event's own cStatEvento
        // (135) are checked separately.
        const transmissao::Resultado t = c.evento(xml, caso.tipo, 1, &r);
        ASSERT_TRUE(t.ok()) << t.erro.toStdString();
        EXPECT_EQ(r.cStat, 128);
        EXPECT_EQ(r.cStatEvento, 135);
        EXPECT_EQ(r.sequencia, caso.sequencia);
        EXPECT_EQ(r.nProt.size(), 15);
    }
    transmissao::Inutilizacao i{2, 35, 26, QStringLiteral("11222333000181"),
                                1, 15, 17, QStringLiteral("Numeros pulados por falha do sistema")};
    QByteArray xml;
    QString erro;
    ASSERT_TRUE(transmissao::inutilizacao_assinada(i, *a.certificado, &xml, &erro)) << erro.toStdString();
    transmissao::RetInut r;
    const transmissao::Resultado ti = c.inutiliza(xml, &r);
    // The authority's falhas are printed too, since a failure recorded on its side explains a
    // failed inutilização.
    ASSERT_TRUE(ti.ok()) << ti.erro.toStdString() << a.autoridade.falhas().join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(r.cStat, 102);
    EXPECT_EQ(r.nProt.size(), 15);
    // Three requests in all: the inutilização went to its own service, not to RecepcaoEvento.
    EXPECT_EQ(a.autoridade.pedidos(Servico::RecepcaoEvento), 3);
    EXPECT_TRUE(a.autoridade.falhas().isEmpty()) << a.autoridade.falhas().join('\n').toStdString();

    // A reason shorter than the schema's 15 characters never leaves.
    transmissao::Evento curto{transmissao::kCancelamento,
                              chave,
                              2,
                              QStringLiteral("11222333000181"),
                              agora,
                              1,
                              QStringLiteral("135260000000001"),
                              QStringLiteral("curto")};
    // Signing accepts the short text; only the schema check before sending catches it.
    ASSERT_TRUE(transmissao::evento_assinado(curto, *a.certificado, &xml, &erro));
    transmissao::RetEvento re;
    EXPECT_EQ(c.evento(xml, transmissao::kCancelamento, 1, &re).falha, Falha::NaoEnviada);
    // Still 3, so the short cancellation never reached the authority.
    EXPECT_EQ(a.autoridade.pedidos(Servico::RecepcaoEvento), 3);
}
