/*
 * Sends a SOAP envelope by HTTPS POST with a client certificate through libcurl and sorts the
 * outcome. posta first checks the address, the CA file and the credential. It then sets up one
 * easy handle with the CA file alone, at least TLS 1.2, the certificate and key from memory, the
 * timeouts, and no proxy or redirects. recebe collects the body up to a size limit. The result
 * tells a 200 answer from a failure the code classes as surely not sent, and from one whose fate
 * is uncertain. Credencial wipes its key bytes when its last copy is destroyed.
 */
#include "platform/sefaz/Https.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <memory>
#include <mutex>

namespace sefaz {

Credencial::Credencial(QByteArray certificado, QByteArray chave)
    : certificado_pem(std::move(certificado)), chave_pem(std::move(chave))
{
}

Credencial::~Credencial()
{
    if (!chave_pem.isEmpty() && !chave_pem.isDetached())
        return; // a shared copy still holds it; the last owner wipes it
    // OPENSSL_cleanse overwrites the bytes in a way the compiler does not optimise away.
    if (!chave_pem.isEmpty())
        OPENSSL_cleanse(chave_pem.data(), size_t(chave_pem.size()));
}

namespace {

// libcurl's global initialisation runs once per process, whichever thread calls posta first.
std::once_flag g_init;

// The answer is kept up to this size; an authority's answer is a few kilobytes, and a
// stream without end must not fill the memory.
constexpr qsizetype kMaxResposta = 8 * 1024 * 1024;

size_t recebe(char* data, size_t size, size_t n, void* user)
{
    auto* corpo = static_cast<QByteArray*>(user);
    const size_t len = size * n;
    // Checked before appending, so the body never passes 8 MiB. A body cut short this way is
    // cleared when the error is reported.
    if (corpo->size() + qsizetype(len) > kMaxResposta)
        return 0; // libcurl ends the transfer with a write error
    corpo->append(data, qsizetype(len));
    return len;
}

struct Fecha
{
    // One deleter type serves both the handle and the header list.
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

QString texto(CURLcode code, const char* detalhe)
{
    const QString d = QString::fromLocal8Bit(detalhe).trimmed();
    // The error buffer's detail is preferred. When it is empty, libcurl's generic text for the
    // code is used.
    return d.isEmpty() ? QString::fromLatin1(curl_easy_strerror(code)) : d;
}

} // namespace

Resposta posta(const QString& url, const QByteArray& acao, const QByteArray& envelope, const Credencial& credencial,
               const Conexao& conexao)
{
    Resposta r;
    // Each of these checks returns before libcurl is touched, with falha as Resposta starts it.
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        r.erro = QStringLiteral("Endereço do serviço não é https: %1").arg(url);
        return r;
    }
    if (conexao.arquivo_ca.trimmed().isEmpty()) {
        r.erro = QStringLiteral("Arquivo de certificados confiáveis (CA) não definido.");
        return r;
    }
    if (credencial.certificado_pem.isEmpty() || credencial.chave_pem.isEmpty()) {
        r.erro = QStringLiteral("Certificado da empresa não carregado.");
        return r;
    }
    std::call_once(g_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Fecha cleans up the handle on every return path.
    std::unique_ptr<CURL, Fecha> c(curl_easy_init());
    if (!c) {
        r.erro = QStringLiteral("Não foi possível iniciar a conexão.");
        return r;
    }
    // The CA path is passed in the local 8-bit encoding, as the file system expects.
    const QByteArray u = url.toUtf8(), ca = conexao.arquivo_ca.toLocal8Bit();
    const QByteArray tipo = "Content-Type: application/soap+xml; charset=utf-8; action=\"" + acao + "\"";
    std::unique_ptr<curl_slist, Fecha> cabecalhos(curl_slist_append(nullptr, tipo.constData()));
    curl_slist_append(cabecalhos.get(), "Expect:"); // no 100-continue round trip
    // libcurl copies the certificate but not the key: the key is read from credencial's own
    // buffer, which must outlive curl_easy_perform.
    curl_blob cert{const_cast<char*>(credencial.certificado_pem.constData()), size_t(credencial.certificado_pem.size()),
                   CURL_BLOB_COPY};
    curl_blob chave{const_cast<char*>(credencial.chave_pem.constData()), size_t(credencial.chave_pem.size()),
                    CURL_BLOB_NOCOPY};
    // Zeroed, so a buffer that libcurl never wrote reads as empty.
    char detalhe[CURL_ERROR_SIZE] = {0};
    CURL* h = c.get();
    curl_easy_setopt(h, CURLOPT_URL, u.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    // Keeps libcurl from using signals, as a program with several threads requires.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl does not copy POSTFIELDS, so envelope must outlive curl_easy_perform. The explicit
    // size also allows zero bytes in the body.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, envelope.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(envelope.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the server certificate's name to match the host.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    // No CA directory: only the roots in the named file verify the server.
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, "PEM");
    curl_easy_setopt(h, CURLOPT_SSLCERT_BLOB, &cert);
    curl_easy_setopt(h, CURLOPT_SSLKEYTYPE, "PEM");
    curl_easy_setopt(h, CURLOPT_SSLKEY_BLOB, &chave);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(conexao.tempo_conexao_ms));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(conexao.tempo_total_ms));
    // Redirects are not followed, so a 3xx status arrives as a non-200 answer.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_PROXY, ""); // never through a proxy of the environment
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, recebe);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &r.corpo);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detalhe);

    const CURLcode code = curl_easy_perform(h);
    // Read even after a failure. libcurl leaves it 0 when no answer arrived.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.http);
    switch (code) {
    case CURLE_OK:
        // Only 200 counts as delivered. Any other status means the request arrived but its outcome
        // is unknown.
        if (r.http == 200) {
            r.falha = Falha::Nenhuma;
            return r;
        }
        r.falha = Falha::Incerta;
        r.erro = QStringLiteral("O serviço respondeu HTTP %1.").arg(r.http);
        return r;
    // The code classes these as failing before the request could reach the service.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
        r.falha = Falha::NaoEnviada;
        break;
    case CURLE_OPERATION_TIMEDOUT: {
        // A timeout before the request went out is as safe as a refused connection.
        curl_off_t enviados = 0;
        curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &enviados);
        // Once any byte has been uploaded, the outcome is uncertain, because the service may have
        // received the request.
        r.falha = enviados > 0 ? Falha::Incerta : Falha::NaoEnviada;
        break;
    }
    default:
        // Any other error, such as a broken receive, may happen after the service got the request.
        r.falha = Falha::Incerta;
        break;
    }
    r.erro = QStringLiteral("Falha na comunicação com o serviço: %1").arg(texto(code, detalhe));
    // A partial body is dropped, so a failed exchange never carries half an answer.
    r.corpo.clear();
    return r;
}

} // namespace sefaz
