// The web-service client against the stand-in authority on loopback: TLS both ways, the
// schemas on both sides, and every way an exchange can fail.
#include "nfe/Autoridade.h"
#include "nfe/Pki.h"
#include "nfe/transmissao/Cliente.h"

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

const QString kChave = QStringLiteral("35261212345678000195550010000000121000000126");

// The test root, made once: keys take a while to make.
const teste::Pki& raiz()
{
    static const teste::Pki pki;
    return pki;
}

// The stand-in, a firm's certificate from the test root, and the trust file.
struct Ambiente
{
    const teste::Pki& pki = raiz();
    QTemporaryDir dir;
    Autoridade autoridade{pki, QStringLiteral(MVX_ESQUEMAS_TESTE)};
    transmissao::Esquemas esquemas{QStringLiteral(MVX_ESQUEMAS_TESTE)};
    transmissao::Configuracao config;
    sefaz::Credencial credencial;

    Ambiente()
    {
        const teste::Par firma = pki.cliente(QStringLiteral("INDUSTRIA TESTE LTDA"), QStringLiteral("12345678000195"));
        credencial = sefaz::Credencial(firma.certificado_pem, firma.chave_pem);
        config.conexao.arquivo_ca = grava(QStringLiteral("ca.pem"), pki.raiz().certificado_pem);
        config.conexao.tempo_conexao_ms = 2000;
        config.conexao.tempo_total_ms = 3000;
        config.uf = QStringLiteral("SP");
        config.cUF = 35;
        config.tpAmb = 2;
        QString erro;
        EXPECT_TRUE(config.enderecos.le(autoridade.enderecos(config.uf, QStringLiteral("SP"), true), &erro))
            << erro.toStdString();
    }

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
    transmissao::Cliente c(a.config, a.credencial, a.esquemas);
    transmissao::Retorno r;
    const transmissao::Resultado t = c.status(&r);
    ASSERT_TRUE(t.ok()) << t.erro.toStdString();
    EXPECT_EQ(r.cStat, 107);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Servico em Operacao"));

    a.autoridade.roteiro(Servico::StatusServico, {{Autoridade::Passo::Responde, 108}});
    ASSERT_TRUE(c.status(&r).ok());
    EXPECT_EQ(r.cStat, 108);

    // A key the authority does not know.
    ASSERT_TRUE(c.consulta(kChave, &r).ok());
    EXPECT_EQ(r.cStat, 217);
    EXPECT_FALSE(r.protocolo.has_value());

    EXPECT_EQ(a.autoridade.pedidos(Servico::StatusServico), 2);
    EXPECT_EQ(a.autoridade.pedidos(Servico::ConsultaProtocolo), 1);
    EXPECT_TRUE(a.autoridade.falhas().isEmpty()) << a.autoridade.falhas().join('\n').toStdString();
}

TEST(Transmissao, RequestFailingItsSchemaNeverLeaves)
{
    Ambiente a;
    transmissao::Cliente c(a.config, a.credencial, a.esquemas);
    transmissao::Retorno r;
    const transmissao::Resultado t = c.consulta(QStringLiteral("3526121234"), &r);
    EXPECT_EQ(t.falha, Falha::NaoEnviada);
    EXPECT_TRUE(t.erro.contains(QLatin1String("consSitNFe_v4.00.xsd"))) << t.erro.toStdString();
    EXPECT_TRUE(t.erro.contains(QLatin1String("chNFe"))) << t.erro.toStdString();
    EXPECT_EQ(a.autoridade.pedidos(Servico::ConsultaProtocolo), 0);

    // No address for the service: nothing sent either.
    a.config.uf = QStringLiteral("RJ");
    transmissao::Cliente outro(a.config, a.credencial, a.esquemas);
    EXPECT_EQ(outro.status(&r).falha, Falha::NaoEnviada);
    EXPECT_EQ(a.autoridade.pedidos(Servico::StatusServico), 0);
}

TEST(Transmissao, FailedExchangesAreUncertainAndNeverBelieved)
{
    Ambiente a;
    a.config.conexao.tempo_total_ms = 400;
    transmissao::Cliente c(a.config, a.credencial, a.esquemas);
    struct Caso
    {
        const char* nome;
        Autoridade::Passo passo;
        const char* erro;
    };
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
        EXPECT_EQ(r.cStat, 0) << caso.nome; // nothing of it was read
        EXPECT_LT(t.elapsed(), 1200) << caso.nome;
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
    sefaz::Credencial credencial(estranho.certificado_pem, estranho.chave_pem);
    transmissao::Cliente c(a.config, credencial, a.esquemas);
    EXPECT_FALSE(c.status(&r).ok());

    // The client trusting another root refuses the stand-in before sending anything.
    transmissao::Configuracao desconfiado = a.config;
    desconfiado.conexao.arquivo_ca = a.grava(QStringLiteral("outra.pem"), outra.raiz().certificado_pem);
    transmissao::Cliente d(desconfiado, a.credencial, a.esquemas);
    const transmissao::Resultado t = d.status(&r);
    EXPECT_EQ(t.falha, Falha::NaoEnviada) << t.erro.toStdString();

    // No client certificate at all: the handshake fails and nothing is read.
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr); // this probe checks the server's side only
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(a.autoridade.porta());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    const int conectou = SSL_connect(ssl);
    const QByteArray corpo = sefaz::envelope(Servico::StatusServico, transmissao::cons_stat_serv(2, 35));
    const QByteArray pedido =
        "POST /NFeStatusServico4 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml; "
        "charset=utf-8; action=\""
        + sefaz::acao(Servico::StatusServico) + "\"\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n"
        + corpo;
    if (conectou == 1)
        SSL_write(ssl, pedido.constData(), int(pedido.size()));
    char buf[256];
    const int lidos = conectou == 1 ? SSL_read(ssl, buf, sizeof buf) : -1;
    EXPECT_LE(lidos, 0);
    SSL_free(ssl);
    ::close(fd);
    SSL_CTX_free(ctx);
    ERR_clear_error();

    EXPECT_EQ(a.autoridade.pedidos(Servico::StatusServico), 0);
}
