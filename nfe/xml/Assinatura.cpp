/*
 * Loads A1 certificates from PKCS#12 data and signs XML elements with XML-DSig through xmlsec on
 * OpenSSL. The OpenSSL providers and xmlsec are set up once per process on first use. Signing runs
 * under one mutex, and xmlsec's errors are collected in a per-thread string that is cleared before
 * each signature. assina builds the signature template by hand beside the element bearing the Id,
 * signs it and then strips blanks outside SignedInfo. gera_pfx_teste makes a self-signed
 * certificate whose common name carries a CNPJ in the form cnpj() reads back.
 */
#include "nfe/xml/Assinatura.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>

#include <mutex>

namespace nfe {

namespace {

const xmlChar* X(const char* s)
{
    return reinterpret_cast<const xmlChar*>(s);
}

// The legacy provider reads RC2-40 files; loading any provider by name drops the implicit
// default one, so both are loaded.
void inicia_openssl()
{
    static std::once_flag feito;
    std::call_once(feito, [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
    });
}

// Cleared by assina before key setup; erro_xmlsec fills it and the first message wins.
thread_local QString t_ultimo_erro;

// The first fault xmlsec tells, where it was found.
void erro_xmlsec(const char*, int, const char* funcao, const char* objeto, const char* sujeito, int reason, const char* msg)
{
    if (!t_ultimo_erro.isEmpty())
        return;
    t_ultimo_erro = QStringLiteral("%1 %2 %3: %4 (%5)")
                        .arg(QString::fromUtf8(funcao ? funcao : ""), QString::fromUtf8(objeto ? objeto : ""),
                             QString::fromUtf8(sujeito ? sujeito : ""), QString::fromUtf8(msg ? msg : ""),
                             QString::number(reason))
                        .simplified();
}

std::mutex g_xmlsec;
bool g_xmlsec_ok = false;

// call_once runs the setup a single time. If any step fails, g_xmlsec_ok stays false and every
// later call returns false without retrying. xmlSecCheckVersion must return exactly 1.
bool inicia_xmlsec()
{
    inicia_openssl();
    static std::once_flag feito;
    std::call_once(feito, [] {
        if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1 || xmlSecOpenSSLAppInit(nullptr) < 0 || xmlSecOpenSSLInit() < 0)
            return;
        // No line breaks in base64 (lines longer than any value) or between tags: the
        // authority refuses them.
        xmlSecBase64SetDefaultLineSize(1 << 20);
        xmlSecSetDefaultLineFeed(X(""));
        xmlSecErrorsSetCallback(&erro_xmlsec);
        g_xmlsec_ok = true;
    });
    return g_xmlsec_ok;
}

// Returns the oldest queued error and drops the rest of the queue; it is empty when nothing was
// queued.
QString erro_openssl()
{
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (!e)
        return {};
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

// With a null namespace, xmlNewChild gives the child its parent's namespace, so the whole template
// lands in the dsig namespace set on Signature.
xmlNodePtr filho(xmlNodePtr pai, const char* nome, const char* algoritmo = nullptr)
{
    xmlNodePtr n = xmlNewChild(pai, nullptr, X(nome), nullptr);
    if (algoritmo)
        xmlNewProp(n, X("Algorithm"), X(algoritmo));
    return n;
}

// Removes the blanks xmlsec may leave in the values it writes outside SignedInfo.
void limpa(xmlNodePtr no)
{
    // Walks `no` and the siblings after it, recursing into each element's children.
    for (xmlNodePtr n = no; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        // SignedInfo is left untouched: its canonical form is what was signed, so any change
        // inside it would break the signature.
        if (xmlStrEqual(n->name, X("SignedInfo")))
            continue;
        if (xmlStrEqual(n->name, X("SignatureValue")) || xmlStrEqual(n->name, X("X509Certificate"))) {
            xmlChar* c = xmlNodeGetContent(n);
            QByteArray t(reinterpret_cast<const char*>(c));
            xmlFree(c);
            // simplified turns each run of whitespace, line breaks included, into one space, which
            // is then removed, leaving the base64 value on a single line.
            t = t.simplified().replace(' ', "");
            xmlNodeSetContent(n, X(t.constData()));
            continue;
        }
        // Whitespace-only text between elements.
        for (xmlNodePtr k = n->children; k;) {
            xmlNodePtr prox = k->next;
            if (k->type == XML_TEXT_NODE && xmlIsBlankNode(k)) {
                xmlUnlinkNode(k);
                xmlFreeNode(k);
            }
            k = prox;
        }
        limpa(n->children);
    }
}

} // namespace

// Keeps only the private key and the signer's certificate; any chain in the file is freed at once.
// erro may be null.
std::optional<Certificado> Certificado::carrega_pfx(const QByteArray& pfx, const QByteArray& senha, QString* erro)
{
    inicia_openssl();
    ERR_clear_error();
    BIO* bio = BIO_new_mem_buf(pfx.constData(), static_cast<int>(pfx.size()));
    PKCS12* p12 = bio ? d2i_PKCS12_bio(bio, nullptr) : nullptr;
    BIO_free(bio);
    if (!p12) {
        ERR_clear_error();
        if (erro)
            *erro = QStringLiteral("O arquivo do certificado não é um certificado A1 (.pfx) válido.");
        return std::nullopt;
    }
    // A NUL-terminated copy the library reads; wiped before it is freed.
    QByteArray s(senha.constData(), senha.size());
    // The MAC is checked before parsing so that a wrong password gets its own message instead of a
    // parse error.
    if (!PKCS12_verify_mac(p12, s.constData(), static_cast<int>(s.size()))) {
        OPENSSL_cleanse(s.data(), s.size());
        PKCS12_free(p12);
        ERR_clear_error();
        if (erro)
            *erro = QStringLiteral("Senha do certificado incorreta.");
        return std::nullopt;
    }
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    const int ok = PKCS12_parse(p12, s.constData(), &chave, &cert, &cadeia);
    // The password copy is wiped right after its last use, whatever the outcome.
    OPENSSL_cleanse(s.data(), s.size());
    PKCS12_free(p12);
    sk_X509_pop_free(cadeia, X509_free);
    // On failure, whatever PKCS12_parse allocated is freed, and the OpenSSL reason is added in
    // parentheses when one was queued.
    if (!ok || !chave || !cert) {
        const QString motivo = erro_openssl();
        EVP_PKEY_free(chave);
        X509_free(cert);
        if (erro)
            *erro = QStringLiteral("O certificado não pôde ser lido%1.")
                        .arg(motivo.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(motivo));
        return std::nullopt;
    }
    Certificado c;
    // shared_ptr with the OpenSSL free functions, so copies of Certificado share one key and one
    // certificate.
    c.m_chave.reset(chave, &EVP_PKEY_free);
    c.m_cert.reset(cert, &X509_free);
    return c;
}

// The first commonName entry of the subject, converted to UTF-8; empty when there is none or the
// conversion fails.
QString Certificado::titular() const
{
    X509_NAME* nome = X509_get_subject_name(m_cert.get());
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i < 0)
        return {};
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i)));
    if (n < 0)
        return {};
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(utf8), n);
    OPENSSL_free(utf8);
    return r;
}

// The CNPJ is what follows the last ':' of the common name, and only when it is exactly 14 digits:
// "NAME:" followed by 14 digits gives those digits, while a 13-character or non-digit tail gives
// an empty string.
QString Certificado::cnpj() const
{
    const QString cn = titular();
    const qsizetype p = cn.lastIndexOf(u':');
    const QString d = p < 0 ? QString() : cn.mid(p + 1).trimmed();
    if (d.size() != 14)
        return {};
    for (QChar c : d)
        if (!c.isDigit())
            return {};
    return d;
}

// notAfter as a UTC date and time, or an invalid QDateTime when it cannot be converted.
QDateTime Certificado::valido_ate() const
{
    struct tm t{};
    if (!ASN1_TIME_to_tm(X509_get0_notAfter(m_cert.get()), &t))
        return {};
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec),
                     Qt::UTC);
}

// Only the certificate, in PEM form, without the key.
QByteArray Certificado::pem() const
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, m_cert.get());
    char* dados = nullptr;
    const long n = BIO_get_mem_data(b, &dados);
    QByteArray r(dados, static_cast<qsizetype>(n));
    BIO_free(b);
    return r;
}

// The element named by `elemento` is found by procura from the root and must carry an Id
// attribute. The signature is appended as the last child of that element's parent. After the
// template is attached, any failure unlinks and frees it, so doc keeps its former content.
bool assina(DocXml& doc, const char* elemento, const Certificado& certificado, QString* erro)
{
    const auto falha = [erro](const QString& t) {
        if (erro)
            *erro = t;
        return false;
    };
    if (!inicia_xmlsec())
        return falha(QStringLiteral("A biblioteca de assinatura não pôde ser iniciada."));
    xmlNodePtr alvo = procura(doc.raiz(), elemento);
    xmlAttrPtr id = alvo ? xmlHasProp(alvo, X("Id")) : nullptr;
    if (!id)
        return falha(QStringLiteral("Elemento %1 com Id não encontrado.").arg(QString::fromLatin1(elemento)));
    xmlChar* valor_id = xmlNodeListGetString(doc.get(), id->children, 1);
    const QByteArray uri = "#" + QByteArray(reinterpret_cast<const char*>(valor_id));
    // The Id is registered as an XML ID, unless it already is one, so that xmlsec can resolve the
    // Reference URI "#" plus the Id.
    if (!xmlGetID(doc.get(), valor_id))
        xmlAddID(nullptr, doc.get(), valor_id, id);
    xmlFree(valor_id);

    // The template, built without blanks.
    xmlNodePtr sig = xmlNewNode(nullptr, X("Signature"));
    xmlSetNs(sig, xmlNewNs(sig, X(kNsDsig), nullptr));
    xmlAddChild(alvo->parent, sig);
    xmlNodePtr si = filho(sig, "SignedInfo");
    filho(si, "CanonicalizationMethod", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    // RSA with SHA-1 signs, and SHA-1 digests; inclusive canonicalization is used both for
    // SignedInfo and after the enveloped-signature transform.
    filho(si, "SignatureMethod", "http://www.w3.org/2000/09/xmldsig#rsa-sha1");
    xmlNodePtr ref = filho(si, "Reference");
    xmlNewProp(ref, X("URI"), X(uri.constData()));
    xmlNodePtr tr = filho(ref, "Transforms");
    filho(tr, "Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    filho(tr, "Transform", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    filho(ref, "DigestMethod", "http://www.w3.org/2000/09/xmldsig#sha1");
    filho(ref, "DigestValue");
    filho(sig, "SignatureValue");
    filho(filho(filho(sig, "KeyInfo"), "X509Data"), "X509Certificate");

    // Key setup and signing run under g_xmlsec; the template above is built outside it.
    std::lock_guard lock(g_xmlsec);
    t_ultimo_erro.clear();
    xmlSecKeyPtr chave = xmlSecKeyCreate();
    // xmlsec adopts one reference to the key, so one is added first and the Certificado keeps its
    // own.
    EVP_PKEY_up_ref(certificado.chave());
    xmlSecKeyDataPtr valor = xmlSecOpenSSLEvpKeyAdopt(certificado.chave());
    bool ok = chave && valor && xmlSecKeySetValue(chave, valor) == 0;
    if (!ok && valor)
        xmlSecKeyDataDestroy(valor);
    // Only the signer's certificate: a chain in the .pfx must not reach KeyInfo.
    xmlSecKeyDataPtr x509 = ok ? xmlSecKeyEnsureData(chave, xmlSecOpenSSLKeyDataX509Id) : nullptr;
    // Each adopt call takes ownership of the certificate it is given, hence a separate X509_dup
    // for each.
    ok = x509 && xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, X509_dup(certificado.x509())) == 0
         && xmlSecOpenSSLKeyDataX509AdoptCert(x509, X509_dup(certificado.x509())) == 0;
    if (!ok) {
        if (chave)
            xmlSecKeyDestroy(chave);
        xmlUnlinkNode(sig);
        xmlFreeNode(sig);
        return falha(QStringLiteral("A chave do certificado não pôde ser usada. %1").arg(t_ultimo_erro));
    }
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    // The context takes over the key and frees it when it is destroyed.
    ctx->signKey = chave;
    const int r = xmlSecDSigCtxSign(ctx, sig);
    xmlSecDSigCtxDestroy(ctx);
    // Leftover OpenSSL errors are dropped so they do not surface in a later erro_openssl.
    ERR_clear_error();
    if (r < 0) {
        xmlUnlinkNode(sig);
        xmlFreeNode(sig);
        return falha(QStringLiteral("A assinatura falhou. %1").arg(t_ultimo_erro));
    }
    // Blanks are stripped only after a successful signature, and only outside SignedInfo.
    limpa(sig);
    return true;
}

// Returns the DER bytes of a PKCS#12 file protected by senha, or an empty array if any step fails.
// The CN joins up to 40 characters of razao_social, ':' and cnpj, so cnpj() reads the given value
// back. Issuer and subject are the same name, so the certificate is self-signed.
QByteArray gera_pfx_teste(const QString& razao_social, const QString& cnpj, const QByteArray& senha, int dias)
{
    inicia_openssl();
    EVP_PKEY* chave = EVP_RSA_gen(2048);
    X509* x = X509_new();
    QByteArray r;
    if (chave && x) {
        // The version value 2 denotes X.509 v3.
        X509_set_version(x, 2);
        std::uint32_t serie = 0;
        RAND_bytes(reinterpret_cast<unsigned char*>(&serie), sizeof serie);
        // Masking to 31 bits and adding 1 gives a positive, nonzero serial that fits in a long.
        ASN1_INTEGER_set(X509_get_serialNumber(x), static_cast<long>(serie & 0x7fffffff) + 1);
        // Valid from one hour before now until dias days after now.
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), static_cast<long>(dias) * 86400L);
        X509_set_pubkey(x, chave);
        X509_NAME* nome = X509_get_subject_name(x);
        const auto entrada = [nome](const char* campo, const QByteArray& v) {
            X509_NAME_add_entry_by_txt(nome, campo, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(v.constData()),
                                       static_cast<int>(v.size()), -1, 0);
        };
        entrada("C", "BR");
        entrada("O", "ICP-Brasil");
        entrada("OU", "Certificado de teste");
        entrada("CN", (razao_social.left(40) + u':' + cnpj).toUtf8());
        X509_set_issuer_name(x, nome);
        if (X509_sign(x, chave, EVP_sha256()) > 0) {
            QByteArray s(senha.constData(), senha.size());
            // The zeros leave the algorithms, iteration counts and key type at OpenSSL's defaults.
            PKCS12* p12 = PKCS12_create(s.constData(), "Merovix teste", chave, x, nullptr, 0, 0, 0, 0, 0);
            OPENSSL_cleanse(s.data(), s.size());
            if (p12) {
                BIO* b = BIO_new(BIO_s_mem());
                i2d_PKCS12_bio(b, p12);
                char* dados = nullptr;
                const long n = BIO_get_mem_data(b, &dados);
                r = QByteArray(dados, static_cast<qsizetype>(n));
                BIO_free(b);
                PKCS12_free(p12);
            }
        }
    }
    X509_free(x);
    EVP_PKEY_free(chave);
    ERR_clear_error();
    return r;
}

} // namespace nfe
