/*
 * Creates an in-memory test certificate authority and issues certificates from it. Construction
 * makes a self-signed RSA 2048 root, and emite signs server or client leaves with that root and
 * returns each as a PEM certificate and key pair. The server pair is issued once on first request
 * and cached. pfx packs any pair into PKCS#12 DER.
 */
#include "nfe/Pki.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace teste {

namespace {

// A process-wide serial counter, so every certificate from any Pki in the process gets a distinct
// serial starting at 1.
std::atomic<long> g_serie{1};

// The BIO's buffer is copied into the QByteArray before the BIO is freed, so the result owns its
// data.
QByteArray pem_cert(X509* c)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, c);
    char* d = nullptr;
    const long n = BIO_get_mem_data(b, &d);
    QByteArray r(d, n);
    BIO_free(b);
    return r;
}

// The key is written unencrypted PEM, with no cipher or passphrase.
QByteArray pem_chave(EVP_PKEY* k)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
    char* d = nullptr;
    const long n = BIO_get_mem_data(b, &d);
    QByteArray r(d, n);
    BIO_free(b);
    return r;
}

X509* le_cert(const QByteArray& pem)
{
    BIO* b = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509* c = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return c;
}

EVP_PKEY* le_chave(const QByteArray& pem)
{
    BIO* b = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* k = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return k;
}

// The issuer is passed in the context so that authority key identifier "keyid" can read the
// issuer's subject key identifier. Any rejected value throws.
void extensao(X509* c, X509* emissor, int nid, const char* valor)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emissor, c, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    if (!e)
        throw std::runtime_error("extensão");
    X509_add_ext(c, e, -1);
    X509_EXTENSION_free(e);
}

// Version value 2 means X.509 v3. Validity runs from one hour ago to 30 days ahead, and the
// subject is C=BR plus the CN. The issuer and signature are left to the caller.
X509* novo(const QString& cn, EVP_PKEY* chave)
{
    X509* c = X509_new();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), g_serie++);
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 3600L * 24 * 30);
    X509_set_pubkey(c, chave);
    X509_NAME* n = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(n, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
    const QByteArray u = cn.toUtf8();
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(u.constData()), -1, -1,
                               0);
    return c;
}

} // namespace

// The root is self-signed: issuer equals subject, CA:TRUE, and a SHA-256 signature with its own
// key.
Pki::Pki(const QString& nome)
{
    EVP_PKEY* k = EVP_RSA_gen(2048);
    X509* c = novo(nome, k);
    X509_set_issuer_name(c, X509_get_subject_name(c));
    extensao(c, c, NID_basic_constraints, "critical,CA:TRUE");
    extensao(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
    extensao(c, c, NID_subject_key_identifier, "hash");
    X509_sign(c, k, EVP_sha256());
    raiz_ = {pem_cert(c), pem_chave(k)};
    X509_free(c);
    EVP_PKEY_free(k);
}

Par Pki::emite(const QString& cn, bool servidor, const QString& cnpj) const
{
    X509* ca = le_cert(raiz_.certificado_pem);
    EVP_PKEY* ca_k = le_chave(raiz_.chave_pem);
    EVP_PKEY* k = EVP_RSA_gen(2048);
    X509* c = novo(servidor ? cn : cn + QLatin1Char(':') + cnpj, k);
    X509_set_issuer_name(c, X509_get_subject_name(ca));
    extensao(c, ca, NID_basic_constraints, "critical,CA:FALSE");
    extensao(c, ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    extensao(c, ca, NID_ext_key_usage, servidor ? "serverAuth" : "clientAuth");
    extensao(c, ca, NID_authority_key_identifier, "keyid");
    if (servidor)
        extensao(c, ca, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    X509_sign(c, ca_k, EVP_sha256());
    Par p{pem_cert(c), pem_chave(k)};
    X509_free(c);
    EVP_PKEY_free(k);
    X509_free(ca);
    EVP_PKEY_free(ca_k);
    return p;
}

// Issued on the first call and cached in servidor_; later calls return the same pair.
const Par& Pki::servidor() const
{
    if (servidor_.certificado_pem.isEmpty())
        servidor_ = emite(QStringLiteral("127.0.0.1"), true, {});
    return servidor_;
}

Par Pki::cliente(const QString& nome, const QString& cnpj) const
{
    return emite(nome, false, cnpj);
}

// Packs the certificate and key under friendly name "firma". If creation or encoding fails, the
// result is an empty array.
QByteArray Pki::pfx(const Par& par, const QByteArray& senha)
{
    X509* c = le_cert(par.certificado_pem);
    EVP_PKEY* k = le_chave(par.chave_pem);
    PKCS12* p = PKCS12_create(senha.constData(), "firma", k, c, nullptr, 0, 0, 0, 0, 0);
    unsigned char* der = nullptr;
    const int n = p ? i2d_PKCS12(p, &der) : 0;
    QByteArray r(reinterpret_cast<const char*>(der), n > 0 ? n : 0);
    OPENSSL_free(der);
    PKCS12_free(p);
    EVP_PKEY_free(k);
    X509_free(c);
    return r;
}

} // namespace teste
