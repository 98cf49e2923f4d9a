#pragma once
// One SOAP 1.2 request over HTTPS with the firm's certificate as the client certificate,
// on libcurl with OpenSSL. The certificate and its key are handed to libcurl from memory:
// the key never touches the disk. The server is always verified against the CA file the
// user chose; there is no way to turn that off.
#include <QByteArray>
#include <QString>

namespace sefaz {

// The client certificate and its private key, both PEM, in memory. The key is wiped when
// the object goes away.
struct Credencial
{
    QByteArray certificado_pem;
    QByteArray chave_pem;

    Credencial() = default;
    Credencial(QByteArray certificado, QByteArray chave);
    Credencial(const Credencial&) = delete;
    Credencial& operator=(const Credencial&) = delete;
    Credencial(Credencial&&) = default;
    Credencial& operator=(Credencial&&) = default;
    ~Credencial();
};

struct Conexao
{
    QString arquivo_ca;           // trusted roots (PEM); the ICP-Brasil roots are not in Debian's store
    int tempo_conexao_ms = 10000; // to connect and shake hands
    int tempo_total_ms = 30000;   // the whole exchange
};

// How an exchange ended. Only `Nenhuma` carries an answer; after `Incerta` the request may
// have reached the authority, so whatever it asked for must be asked about before it is
// asked again.
enum class Falha {
    Nenhuma,
    NaoEnviada, // never left: address, connection refused, TLS handshake, settings
    Incerta,    // sent or partly sent, no whole answer (dropped, timed out, HTTP error)
};

struct Resposta
{
    Falha falha = Falha::NaoEnviada;
    long http = 0;
    QByteArray corpo;
    QString erro; // the reason, in Portuguese, when falha is not Nenhuma
};

// POSTs `envelope` to `url` with Content-Type application/soap+xml carrying `acao`.
// Only https addresses are accepted.
Resposta posta(const QString& url, const QByteArray& acao, const QByteArray& envelope, const Credencial& credencial,
               const Conexao& conexao);

} // namespace sefaz
