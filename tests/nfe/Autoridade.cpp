/*
 * Runs a local HTTPS emulator of the tax authority for tests. A background thread accepts loopback
 * connections one at a time. For each one, atende reads a whole HTTP request over TLS with a
 * required client certificate, checks the path, SOAP action and envelope, and hands the message to
 * processa, which builds the service's answer. Answers follow per-service scripts of Passo steps;
 * when a script is empty they follow the state kept in Estado: authorised keys, receipts and one
 * shared sequence number. Signatures are checked with canonical XML and OpenSSL, requests and
 * answers are checked against schemas, and every problem goes to a failure list that the tests
 * read through locked accessors.
 */
#include "nfe/Autoridade.h"

#include "nfe/transmissao/Cliente.h"
#include "nfe/transmissao/Mensagens.h"
#include "nfe/xml/Esquema.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace teste {

using sefaz::Servico;
namespace tx = transmissao;

namespace {

// Namespace URI of the XML-DSig elements; eh compares it against each node's namespace href when
// looking for Signature, SignedInfo and their children.
constexpr char kDsig[] = "http://www.w3.org/2000/09/xmldsig#";

// Shifts the current UTC time to a fixed offset of minus three hours before tx::data_hora formats
// it, so every dhRecbto and dhRegEvento carries that offset.
QString agora()
{
    // The events' answers accept only Brazil's offsets.
    return tx::data_hora(QDateTime::currentDateTimeUtc().toOffsetFromUtc(-3 * 3600));
}

// Matches only element nodes with this exact local name whose namespace href equals `ns`; an
// element with no namespace never matches, even with the right name.
bool eh(const xmlNode* n, const char* ns, const char* nome)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST nome) && n->ns
           && xmlStrEqual(n->ns->href, BAD_CAST ns);
}

// Looks only at the direct children of `pai` and returns the first match in document order; a null
// parent or no match gives null, so chained calls such as filho(filho(...)) stay null-safe.
xmlNode* filho(xmlNode* pai, const char* ns, const char* nome)
{
    for (xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (eh(n, ns, nome))
            return n;
    return nullptr;
}

// Depth-first, pre-order search over `n`, its following siblings and all their descendants,
// returning the first match. Called on sig->children it searches the whole Signature subtree, and
// called on the root it searches the whole document.
xmlNode* procura(xmlNode* n, const char* ns, const char* nome)
{
    for (; n; n = n->next) {
        if (eh(n, ns, nome))
            return n;
        if (xmlNode* f = procura(n->children, ns, nome))
            return f;
    }
    return nullptr;
}

// Returns the concatenated text of the node and all its descendants, with an empty array for a
// null node. The libxml2 string is copied and then freed, so the result owns its bytes.
QByteArray texto(xmlNode* n)
{
    if (!n)
        return {};
    xmlChar* t = xmlNodeGetContent(n);
    QByteArray r(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return r;
}

// Inclusive C14N 1.0 of the subtree of an element inside its document: the namespaces
// in scope rendered on it, as a signature over a reference to that element digests.
int no_subconjunto(void* apex, xmlNodePtr no, xmlNodePtr pai)
{
    // A namespace node is told by its element (xmlNs and xmlNode share the place of `type`).
    for (xmlNodePtr n = no && no->type != XML_NAMESPACE_DECL ? no : pai; n; n = n->parent)
        if (n == apex)
            return 1;
    // Nodes outside the apex subtree are left out of the canonical output.
    return 0;
}

// Serialises the subtree of `n` through no_subconjunto into a growable output buffer. If
// canonicalisation fails the result is an empty array, which the caller then hashes or verifies
// like any other bytes.
QByteArray c14n(xmlNode* n)
{
    xmlOutputBufferPtr buf = xmlAllocOutputBuffer(nullptr);
    QByteArray r;
    // Inclusive C14N 1.0 without comments and with no inclusive prefix list; the node set is
    // whatever the callback accepts under `n`.
    if (xmlC14NExecute(n->doc, no_subconjunto, n, XML_C14N_1_0, nullptr, 0, buf) >= 0)
        r = QByteArray(reinterpret_cast<const char*>(xmlOutputBufferGetContent(buf)), int(xmlOutputBufferGetSize(buf)));
    xmlOutputBufferClose(buf);
    return r;
}

// Checks the XML-DSig signature that follows `assinado` (infNFe, infEvento, infInut):
// its reference, digest, RSA-SHA1 value and certificate (from the test root). Returns the
// fault, empty when sound; `digest` gets the DigestValue.
QString confere(xmlNode* assinado, X509_STORE* raizes, QByteArray* digest)
{
    // The Signature is looked for among the following siblings of the signed element, not inside
    // it, so the signed subtree never contains its own signature.
    xmlNode* sig = nullptr;
    for (xmlNode* n = assinado->next; n && !sig; n = n->next)
        if (eh(n, kDsig, "Signature"))
            sig = n;
    if (!sig)
        return QStringLiteral("sem assinatura");
    xmlNode* si = filho(sig, kDsig, "SignedInfo");
    xmlNode* ref = filho(si, kDsig, "Reference");
    xmlChar* uri = ref ? xmlGetProp(ref, BAD_CAST "URI") : nullptr;
    xmlChar* id = xmlGetProp(assinado, BAD_CAST "Id");
    const QByteArray u(reinterpret_cast<const char*>(uri)), i(reinterpret_cast<const char*>(id));
    xmlFree(uri);
    xmlFree(id);
    // The reference must name the signed element exactly. For example, Id "NFe123" needs URI
    // "#NFe123". When both attributes are missing, "#" still differs from the empty URI, so an
    // unsigned element is rejected here.
    if (u != "#" + i)
        return QStringLiteral("a referência %1 não é o Id %2").arg(QString::fromLatin1(u), QString::fromLatin1(i));
    *digest = texto(filho(ref, kDsig, "DigestValue")).trimmed();
    // The digest is SHA-1 over the canonical form of the signed element alone, base64-encoded. The
    // transforms listed in the Reference are not read.
    const QByteArray calculado = QCryptographicHash::hash(c14n(assinado), QCryptographicHash::Sha1).toBase64();
    if (calculado != *digest)
        return QStringLiteral("o resumo difere do calculado");
    // The certificate is the first X509Certificate found anywhere under Signature, base64-decoded
    // after whitespace is collapsed.
    const QByteArray der = QByteArray::fromBase64(texto(procura(sig->children, kDsig, "X509Certificate")).simplified());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    // An empty or malformed DER buffer leaves cert null, which is reported as an unreadable
    // certificate.
    X509* cert = d2i_X509(nullptr, &p, long(der.size()));
    if (!cert)
        return QStringLiteral("certificado ilegível");
    QString f;
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    // No intermediate certificates are supplied, so the signer's certificate must be issued
    // directly by a root held in `raizes`.
    X509_STORE_CTX_init(ctx, raizes, cert, nullptr);
    if (X509_verify_cert(ctx) != 1)
        f = QStringLiteral("certificado fora da cadeia de teste");
    X509_STORE_CTX_free(ctx);
    // The signature value is verified only after the chain check passes, so only the first fault
    // found is reported.
    if (f.isEmpty()) {
        const QByteArray valor = QByteArray::fromBase64(texto(filho(sig, kDsig, "SignatureValue")).simplified());
        // SignedInfo is canonicalised in its document context, so namespace declarations inherited
        // from ancestors are part of the signed bytes, and these bytes are verified with SHA-1
        // under the certificate's public key.
        const QByteArray info = c14n(si);
        EVP_MD_CTX* md = EVP_MD_CTX_new();
        const bool ok =
            EVP_DigestVerifyInit(md, nullptr, EVP_sha1(), nullptr, X509_get0_pubkey(cert)) == 1
            && EVP_DigestVerify(md, reinterpret_cast<const unsigned char*>(valor.constData()), size_t(valor.size()),
                                reinterpret_cast<const unsigned char*>(info.constData()), size_t(info.size()))
                   == 1;
        EVP_MD_CTX_free(md);
        if (!ok)
            f = QStringLiteral("valor da assinatura não confere");
    }
    // The certificate is freed on every path after a successful parse; `f` stays empty only when
    // the reference, digest, chain and value all passed.
    X509_free(cert);
    return f;
}

// Builds a root element that carries `versao` and the default namespace tx::kNs. The body is
// spliced in verbatim without escaping, so it must already be well-formed XML.
QByteArray ret(const char* raiz, const char* versao, const QByteArray& corpo)
{
    return QByteArray("<") + raiz + " versao=\"" + versao + "\" xmlns=\"" + tx::kNs + "\">" + corpo + "</" + raiz + ">";
}

// Wraps `v` in an element with no escaping. For example, el("cStat", "100") gives
// <cStat>100</cStat>, and a nested el call yields nested elements.
QByteArray el(const char* nome, const QByteArray& v)
{
    return QByteArray("<") + nome + ">" + v + "</" + nome + ">";
}

// Maps a status code to its xMotivo text. A code missing from the table, such as a scripted 999,
// gets the generic script text, so every scripted cStat still produces an answer.
QByteArray motivo(int cStat)
{
    static const QHash<int, QByteArray> m{
        {100, "Autorizado o uso da NF-e"},
        {102, "Inutilizacao de numero homologado"},
        {103, "Lote recebido com sucesso"},
        {104, "Lote processado"},
        {105, "Lote em processamento"},
        {106, "Lote nao localizado"},
        {107, "Servico em Operacao"},
        {108, "Servico Paralisado Momentaneamente (curto prazo)"},
        {128, "Lote de Evento Processado"},
        {135, "Evento registrado e vinculado a NF-e"},
        {204, "Rejeicao: Duplicidade de NF-e"},
        {215, "Rejeicao: Falha no schema XML"},
        {217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ"},
        {225, "Rejeicao: Falha no Schema XML da NFe"},
        {297, "Rejeicao: Assinatura difere do calculado"},
        {301, "Uso Denegado: Irregularidade fiscal do emitente"},
    };
    return m.value(cStat, "Rejeicao: motivo do roteiro de teste");
}

} // namespace

// Shared state between the serving thread and the test thread. Every container and `falhas` is
// guarded by `m`, which is mutable so that the const accessors can lock it. `ctx` and `raizes` are
// set once in the constructor.
struct Autoridade::Estado
{
    mutable std::mutex m;
    // One queue of steps per service; each request pops the front step, and an empty queue means
    // the default Passo.
    QHash<int, std::deque<Passo>> roteiros;
    // Counts requests per service once a whole request has been read, including requests whose
    // path, action or envelope then failed.
    QHash<int, int> contagem;
    // The message extracted from the last request's SOAP body; it stays empty when extraction
    // failed.
    QHash<int, QByteArray> ultimas;
    QStringList falhas;
    // What the authority knows: authorised keys with their protocols, receipts' results.
    QHash<QString, QByteArray> protocolos; // key -> <protNFe>
    QHash<QByteArray, QByteArray> recibos; // nRec -> <protNFe>
    // A single counter shared by protocol, receipt and event numbers, so no two numbers issued by
    // one instance repeat.
    long long sequencia = 0;
    SSL_CTX* ctx = nullptr;
    X509_STORE* raizes = nullptr;
    // Increments before formatting, so the first call with width 12 gives "000000000001".
    QByteArray nova_sequencia(int largura) { return QByteArray::number(++sequencia).rightJustified(largura, '0'); }
};

// Configures the schema folder, builds the TLS server context, then binds an ephemeral loopback
// port and starts the serving thread. The certificates come from `pki`: the server pair for the
// TLS identity and the root for trusting clients.
Autoridade::Autoridade(const Pki& pki, const QString& pasta_esquemas, int vida_ms) : e_(std::make_unique<Estado>())
{
    nfe::define_pasta_esquemas(pasta_esquemas);
    // A client that gave up closes its end; writing there must not end the test run.
    ::signal(SIGPIPE, SIG_IGN);
    const Par& srv = pki.servidor();
    // The TLS context uses the server certificate and key issued by the same Pki that signs the
    // client certificates.
    e_->ctx = SSL_CTX_new(TLS_server_method());
    BIO* b = BIO_new_mem_buf(srv.certificado_pem.constData(), int(srv.certificado_pem.size()));
    X509* cert = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    b = BIO_new_mem_buf(srv.chave_pem.constData(), int(srv.chave_pem.size()));
    EVP_PKEY* chave = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    SSL_CTX_use_certificate(e_->ctx, cert);
    SSL_CTX_use_PrivateKey(e_->ctx, chave);
    X509_free(cert);
    EVP_PKEY_free(chave);
    b = BIO_new_mem_buf(pki.raiz().certificado_pem.constData(), int(pki.raiz().certificado_pem.size()));
    X509* raiz = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    // The root goes into two separate stores: the TLS context's store, which vets client
    // certificates during the handshake, and `raizes`, which confere uses for the certificates
    // embedded in XML signatures.
    X509_STORE_add_cert(SSL_CTX_get_cert_store(e_->ctx), raiz);
    e_->raizes = X509_STORE_new();
    X509_STORE_add_cert(e_->raizes, raiz);
    X509_free(raiz);
    // With no verify callback, the handshake fails when the client sends no certificate or one
    // that does not chain to the root.
    SSL_CTX_set_verify(e_->ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);

    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int um = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // loopback only, never another address
    // Port 0 lets the kernel pick a free port; the actual number is read back with getsockname and
    // used by url().
    a.sin_port = 0;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(socket_, 8) != 0)
        throw std::runtime_error("stand-in: bind/listen");
    socklen_t len = sizeof a;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &len);
    porta_ = ntohs(a.sin_port);
    // The deadline is fixed once. After it passes, the loop exits even if parar_ is never set, and
    // later connections wait in the backlog without being served.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(vida_ms);
    // Connections are served strictly one after another on this thread, so a Demora step holds up
    // every other request, including requests to other services.
    fio_ = std::thread([this, fim] {
        while (!parar_ && std::chrono::steady_clock::now() < fim) {
            pollfd p{socket_, POLLIN, 0};
            // The 50 ms poll timeout bounds how long the loop takes to notice parar_ or the
            // deadline.
            if (::poll(&p, 1, 50) == 1) {
                const int fd = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    // atende runs the whole exchange on this thread and frees the SSL object; the
                    // descriptor is closed here afterwards.
                    atende(fd);
                    ::close(fd);
                }
            }
        }
    });
}

// Joins the serving thread before closing the socket and freeing the TLS context and store,
// because the thread uses all three. A Demora wait checks parar_ every 10 ms, so shutdown is not
// held for the full delay.
Autoridade::~Autoridade()
{
    parar_ = true;
    if (fio_.joinable())
        fio_.join();
    ::close(socket_);
    SSL_CTX_free(e_->ctx);
    X509_STORE_free(e_->raizes);
}

QString Autoridade::url(Servico s) const
{
    return QStringLiteral("https://127.0.0.1:%1/%2").arg(porta_).arg(sefaz::nome(s));
}

// With uf "XX", autorizador "YY" and sincrono true, the text starts with "UF XX YY SVC-TESTE",
// "SINCRONO YY 1" and "SINCRONO SVC-TESTE 1". The first arg call fills %1 and %2, and the second
// fills the remaining %3.
QByteArray Autoridade::enderecos(const QString& uf, const QString& autorizador, bool sincrono) const
{
    QByteArray t = QStringLiteral("UF %1 %2 SVC-TESTE\nSINCRONO %2 %3\nSINCRONO SVC-TESTE 1\n")
                       .arg(uf, autorizador)
                       .arg(sincrono ? 1 : 0)
                       .toUtf8();
    // Walks every Servico index from 0 to kServicos-1. Each service gets a line for the authoriser
    // and, except for Inutilizacao, one for SVC-TESTE, and both lines point at the same local URL.
    for (int i = 0; i < sefaz::kServicos; ++i) {
        const Servico s = Servico(i);
        t += QStringLiteral("URL %1 2 %2 %3\n").arg(autorizador, sefaz::nome(s), url(s)).toUtf8();
        if (s != Servico::Inutilizacao)
            t += QStringLiteral("URL SVC-TESTE 2 %1 %2\n").arg(sefaz::nome(s), url(s)).toUtf8();
    }
    return t;
}

// Replaces any steps still queued for the service instead of appending to them.
void Autoridade::roteiro(Servico s, std::deque<Passo> passos)
{
    std::lock_guard l(e_->m);
    e_->roteiros[int(s)] = std::move(passos);
}

// A service that was never requested reports 0.
int Autoridade::pedidos(Servico s) const
{
    std::lock_guard l(e_->m);
    return e_->contagem.value(int(s));
}

// Returns a copy taken under the lock, so the caller can read it while the serving thread keeps
// appending.
QStringList Autoridade::falhas() const
{
    std::lock_guard l(e_->m);
    return e_->falhas;
}

QByteArray Autoridade::ultima(Servico s) const
{
    std::lock_guard l(e_->m);
    return e_->ultimas.value(int(s));
}

// Appends under the lock; it is called from the serving thread, including from inside processa
// while the lock is not held.
void Autoridade::falha(const QString& f)
{
    std::lock_guard l(e_->m);
    e_->falhas << f;
}

// Performs the handshake, reads one complete HTTP request, dispatches it and answers with
// Connection: close, all as blocking calls on `fd`.
void Autoridade::atende(int fd)
{
    SSL* ssl = SSL_new(e_->ctx);
    SSL_set_fd(ssl, fd);
    // A failed handshake counts nothing and records no failure; the OpenSSL error queue is cleared
    // so it cannot leak into the next connection.
    if (SSL_accept(ssl) != 1) { // no certificate, or one from another root
        SSL_free(ssl);
        ERR_clear_error();
        return;
    }
    QByteArray dados;
    qsizetype fim_cab = -1;
    qsizetype tamanho = -1;
    char buf[16384];
    while (true) {
        // The header end is searched for only until it is found. Content-Length is matched
        // case-insensitively, and a missing one means an empty body. For example, a terminator at
        // index 196 and a length of 512 keep the loop reading until 712 bytes have arrived.
        if (fim_cab < 0 && (fim_cab = dados.indexOf("\r\n\r\n")) >= 0) {
            static const QRegularExpression cl(QStringLiteral("(?i)\r\ncontent-length:\\s*(\\d+)"));
            const auto m = cl.match(QString::fromLatin1(dados.left(fim_cab)));
            tamanho = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            fim_cab += 4;
        }
        if (fim_cab >= 0 && dados.size() - fim_cab >= tamanho)
            break;
        const int n = SSL_read(ssl, buf, sizeof buf);
        // When the peer closes early or the data grows past 16 MiB, the connection is dropped
        // before anything is counted or recorded.
        if (n <= 0 || dados.size() > 16 * 1024 * 1024) {
            SSL_free(ssl);
            ERR_clear_error();
            return;
        }
        dados.append(buf, n);
    }
    // Bytes beyond the declared length are dropped.
    const QByteArray cab = dados.left(fim_cab), corpo = dados.mid(fim_cab, tamanho);
    // The service from the path, checked against the SOAP action of the Content-Type.
    Servico s = Servico::StatusServico;
    // The request line "POST /Name HTTP/1.1", split on spaces, yields "/Name", and mid(1) turns it
    // into "Name"; a malformed line yields an empty path.
    const QByteArray caminho = cab.left(cab.indexOf("\r\n")).split(' ').value(1).mid(1);
    QString f;
    if (!sefaz::servico(QString::fromLatin1(caminho), &s))
        f = QStringLiteral("serviço desconhecido: %1").arg(QString::fromLatin1(caminho));
    else if (!cab.contains("Content-Type: application/soap+xml; charset=utf-8; action=\"" + sefaz::acao(s) + "\""))
        f = QStringLiteral("%1: Content-Type sem a ação SOAP").arg(sefaz::nome(s));
    QByteArray mensagem;
    QString erro;
    if (f.isEmpty() && !sefaz::dados(corpo, &mensagem, &erro))
        f = QStringLiteral("%1: %2").arg(sefaz::nome(s), erro);
    // A default-constructed step means Responde with cStat 0, the service's usual answer.
    Passo passo;
    {
        std::lock_guard l(e_->m);
        // An unknown path leaves `s` as StatusServico, so such a request is counted under that
        // service and consumes that service's next step.
        e_->contagem[int(s)]++;
        e_->ultimas[int(s)] = mensagem;
        std::deque<Passo>& r = e_->roteiros[int(s)];
        if (!r.empty()) {
            passo = r.front();
            r.pop_front();
        }
    }
    QByteArray resposta;
    bool derruba = passo.modo == Passo::Derruba;
    // A bad path, action or envelope is recorded, and the connection is closed without any HTTP
    // answer.
    if (!f.isEmpty()) {
        falha(f);
        derruba = true;
    } else {
        resposta = processa(s, mensagem, passo, &derruba);
    }
    // The delay comes after processing, so whatever the request changed, such as an authorised
    // key, is already stored while the client waits.
    if (passo.modo == Passo::Demora)
        for (int t = 0; t < passo.ms && !parar_; t += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!derruba) {
        // sefaz::resultado wraps the answer in the service's SOAP envelope, and Content-Length is
        // the size of that envelope.
        const QByteArray env = sefaz::resultado(s, resposta);
        const QByteArray http =
            "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: "
            + QByteArray::number(env.size()) + "\r\nConnection: close\r\n\r\n" + env;
        SSL_write(ssl, http.constData(), int(http.size()));
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ERR_clear_error();
}

// Parses the message without network access, builds the answer for the service, validates both
// request and answer against the selected schemas, and then applies the step's mode. Shared state
// is touched only under the lock.
QByteArray Autoridade::processa(Servico s, const QByteArray& mensagem, Passo passo, bool* derruba)
{
    Estado& e = *e_;
    // On unparsable XML, doc and raiz are null, so every val() is empty and the request's schema
    // check records the failure.
    xmlDoc* doc = xmlReadMemory(mensagem.constData(), int(mensagem.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    xmlNode* raiz = doc ? xmlDocGetRootElement(doc) : nullptr;
    const auto val = [&](const char* nome) { return texto(procura(raiz, tx::kNs, nome)); };
    // tpAmb echoes the request's value and falls back to "2" when it is absent.
    const QByteArray tpAmb = val("tpAmb").isEmpty() ? QByteArray("2") : val("tpAmb");
    const QByteArray cab = el("tpAmb", tpAmb) + el("verAplic", "STANDIN_1.0");
    // A scripted cStat of 0 leaves each case below to pick its own default code.
    const int pedido = passo.cStat;
    QByteArray resposta, esquema_pedido, esquema_resposta;
    QString erro;

    switch (s) {
    case Servico::StatusServico: {
        esquema_pedido = tx::esquema::kConsStatServ;
        esquema_resposta = tx::esquema::kRetConsStatServ;
        const int c = pedido ? pedido : 107;
        resposta = ret("retConsStatServ", "4.00",
                       cab + el("cStat", QByteArray::number(c)) + el("xMotivo", motivo(c)) + el("cUF", val("cUF"))
                           + el("dhRecbto", agora().toLatin1()) + el("tMed", "1"));
        break;
    }
    case Servico::Autorizacao: {
        esquema_pedido = tx::esquema::kEnviNFe;
        esquema_resposta = tx::esquema::kRetEnviNFe;
        xmlNode* inf = procura(raiz, tx::kNs, "infNFe");
        QByteArray digest;
        // The key is the Id without its first three characters, and cUF is the key's first two
        // digits. A missing infNFe gives an empty key and cUF.
        const QString assinatura = inf ? confere(inf, e.raizes, &digest) : QStringLiteral("sem infNFe");
        xmlChar* id = inf ? xmlGetProp(inf, BAD_CAST "Id") : nullptr;
        const QString chave = QString::fromLatin1(reinterpret_cast<const char*>(id)).mid(3);
        xmlFree(id);
        const QByteArray cUF = chave.left(2).toLatin1();
        if (!assinatura.isEmpty())
            falha(QStringLiteral("NFe %1: %2").arg(chave, assinatura));
        // A scripted code overrides the signature outcome, but a signature fault has already been
        // recorded as a failure.
        int c = pedido ? pedido : (assinatura.isEmpty() ? 100 : 297);
        // 103 asks for a receipt even from a synchronous request; the invoice is authorised.
        const bool sincrono = val("indSinc") == "1" && c != 103;
        if (c == 103)
            c = 100;
        const QByteArray cabLote = cab;
        // Code 225 rejects the whole batch: no protocol is built and nothing is stored.
        if (c == 225) {
            resposta = ret("retEnviNFe", "4.00",
                           cabLote + el("cStat", "225") + el("xMotivo", motivo(225)) + el("cUF", cUF)
                               + el("dhRecbto", agora().toLatin1()));
            break;
        }
        // nProt is present only for 100, 150, 301 and 302, and digVal only when a DigestValue was
        // read. The default namespace added by ret is removed because protNFe sits inside a parent
        // in that namespace. With cUF "35" and sequence 7, nProt is "135000000000007".
        const auto protocolo = [&](int codigo) {
            const bool vale = codigo == 100 || codigo == 150 || codigo == 301 || codigo == 302;
            return ret("protNFe", "4.00",
                       el("infProt", cab + el("chNFe", chave.toLatin1()) + el("dhRecbto", agora().toLatin1())
                                         + (vale ? el("nProt", "1" + cUF + e.nova_sequencia(12)) : QByteArray())
                                         + (digest.isEmpty() ? QByteArray() : el("digVal", digest))
                                         + el("cStat", QByteArray::number(codigo)) + el("xMotivo", motivo(codigo))))
                .replace(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "");
        };
        // For 204, the key gets an authorised protocol if it has none, so a later
        // ConsultaProtocolo answers 100; this uses one sequence number even though the answer
        // itself carries 204.
        if (c == 204) {
            // A duplicate: the authority authorised this key before.
            std::lock_guard l(e.m);
            if (!e.protocolos.contains(chave))
                e.protocolos[chave] = protocolo(100);
        }
        const QByteArray prot = protocolo(c);
        // Only 100 and 150 store or overwrite the key's protocol; a denial such as 301 is not
        // stored, so a later query for that key answers 217.
        if (c == 100 || c == 150) {
            std::lock_guard l(e.m);
            e.protocolos[chave] = prot;
        }
        // Asynchronously, a receipt number made of cUF, "1" and 12 digits is mapped to the
        // protocol and returned with 103. Synchronously, the answer is 104 with protNFe inline.
        if (!sincrono) {
            const QByteArray nRec = cUF + "1" + e.nova_sequencia(12);
            {
                std::lock_guard l(e.m);
                e.recibos[nRec] = prot;
            }
            resposta = ret("retEnviNFe", "4.00",
                           cabLote + el("cStat", "103") + el("xMotivo", motivo(103)) + el("cUF", cUF)
                               + el("dhRecbto", agora().toLatin1()) + el("infRec", el("nRec", nRec) + el("tMed", "1")));
        } else {
            resposta = ret("retEnviNFe", "4.00",
                           cabLote + el("cStat", "104") + el("xMotivo", motivo(104)) + el("cUF", cUF)
                               + el("dhRecbto", agora().toLatin1()) + prot);
        }
        break;
    }
    case Servico::RetAutorizacao: {
        esquema_pedido = tx::esquema::kConsReciNFe;
        esquema_resposta = tx::esquema::kRetConsReciNFe;
        // The receipt's result is read from the shared map; the protocol is attached only when the
        // code is 104, so a scripted 105 hides it.
        const QByteArray nRec = val("nRec");
        QByteArray prot;
        {
            std::lock_guard l(e.m);
            prot = e.recibos.value(nRec);
        }
        // An unknown receipt answers 106. cUF is taken from the receipt's first two characters.
        const int c = pedido ? pedido : (prot.isEmpty() ? 106 : 104);
        resposta =
            ret("retConsReciNFe", "4.00",
                cab + el("nRec", nRec) + el("cStat", QByteArray::number(c)) + el("xMotivo", motivo(c))
                    + el("cUF", nRec.left(2)) + el("dhRecbto", agora().toLatin1()) + (c == 104 ? prot : QByteArray()));
        break;
    }
    case Servico::ConsultaProtocolo: {
        esquema_pedido = tx::esquema::kConsSitNFe;
        esquema_resposta = tx::esquema::kRetConsSitNFe;
        const QByteArray chave = val("chNFe");
        QByteArray prot;
        {
            std::lock_guard l(e.m);
            prot = e.protocolos.value(QString::fromLatin1(chave));
        }
        // A key with no stored protocol answers 217. The protocol is attached only with 100, so a
        // scripted 100 for an unknown key carries none.
        const int c = pedido ? pedido : (prot.isEmpty() ? 217 : 100);
        resposta =
            ret("retConsSitNFe", "4.00",
                cab + el("cStat", QByteArray::number(c)) + el("xMotivo", motivo(c)) + el("cUF", chave.left(2))
                    + el("dhRecbto", agora().toLatin1()) + el("chNFe", chave) + (c == 100 ? prot : QByteArray()));
        break;
    }
    case Servico::RecepcaoEvento: {
        // Event type 110111 selects the cancellation schemas, and every other event type is
        // checked against the kEnvCCe pair.
        const bool cancela = val("tpEvento") == "110111";
        esquema_pedido = cancela ? tx::esquema::kEnvCancelamento : tx::esquema::kEnvCCe;
        esquema_resposta = cancela ? tx::esquema::kRetEnvCancelamento : tx::esquema::kRetEnvCCe;
        xmlNode* inf = procura(raiz, tx::kNs, "infEvento");
        QByteArray digest;
        const QString assinatura = inf ? confere(inf, e.raizes, &digest) : QStringLiteral("sem infEvento");
        if (!assinatura.isEmpty())
            falha(QStringLiteral("evento: %1").arg(assinatura));
        // Only 135 carries an event nProt. The batch status is 128 whatever `c` is, and events
        // leave the stored protocols unchanged.
        const int c = pedido ? pedido : (assinatura.isEmpty() ? 135 : 297);
        const QByteArray chave = val("chNFe"), cOrgao = val("cOrgao");
        const QByteArray registro = el("tpAmb", tpAmb) + el("verAplic", "STANDIN_1.0") + el("cOrgao", cOrgao)
                                    + el("cStat", QByteArray::number(c)) + el("xMotivo", motivo(c)) + el("chNFe", chave)
                                    + el("tpEvento", val("tpEvento")) + el("nSeqEvento", val("nSeqEvento"))
                                    + el("dhRegEvento", agora().toLatin1())
                                    + (c == 135 ? el("nProt", "1" + cOrgao + e.nova_sequencia(12)) : QByteArray());
        resposta = ret("retEnvEvento", "1.00",
                       el("idLote", val("idLote")) + cab + el("cOrgao", cOrgao) + el("cStat", "128")
                           + el("xMotivo", motivo(128)) + "<retEvento versao=\"1.00\">" + el("infEvento", registro)
                           + "</retEvento>");
        break;
    }
    case Servico::Inutilizacao: {
        esquema_pedido = tx::esquema::kInutNFe;
        esquema_resposta = tx::esquema::kRetInutNFe;
        xmlNode* inf = procura(raiz, tx::kNs, "infInut");
        QByteArray digest;
        const QString assinatura = inf ? confere(inf, e.raizes, &digest) : QStringLiteral("sem infInut");
        if (!assinatura.isEmpty())
            falha(QStringLiteral("inutilização: %1").arg(assinatura));
        // Code 102 is the default; it adds nProt with the request's cUF. The answer echoes the
        // requested range, mod is fixed at 55, and nothing is stored.
        const int c = pedido ? pedido : (assinatura.isEmpty() ? 102 : 297);
        resposta =
            ret("retInutNFe", "4.00",
                el("infInut", cab + el("cStat", QByteArray::number(c)) + el("xMotivo", motivo(c))
                                  + el("cUF", val("cUF")) + el("ano", val("ano")) + el("CNPJ", val("CNPJ"))
                                  + el("mod", "55") + el("serie", val("serie")) + el("nNFIni", val("nNFIni"))
                                  + el("nNFFin", val("nNFFin")) + el("dhRecbto", agora().toLatin1())
                                  + (c == 102 ? el("nProt", "1" + val("cUF") + e.nova_sequencia(12)) : QByteArray())));
        break;
    }
    }
    // The document is freed only after the switch, because the nodes found by val, procura and
    // confere point into it.
    if (doc)
        xmlFreeDoc(doc);
    // Schema failures are recorded, but the answer is still sent.
    if (!tx::valida(mensagem, esquema_pedido.constData(), &erro))
        falha(QStringLiteral("pedido %1: %2").arg(sefaz::nome(s), erro));
    if (!tx::valida(resposta, esquema_resposta.constData(), &erro))
        falha(QStringLiteral("resposta %1: %2").arg(sefaz::nome(s), erro));
    // Turns <cStat>100</cStat> into <cStat>X100</cStat> after the own-answer check has already
    // passed, so only the client sees a message its schema refuses.
    if (passo.modo == Passo::Invalida)
        resposta.replace(resposta.indexOf("<cStat>"), 7, "<cStat>X");
    *derruba = *derruba || passo.modo == Passo::Derruba;
    return resposta;
}

} // namespace teste
