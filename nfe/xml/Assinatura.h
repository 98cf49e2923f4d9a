#pragma once
// The firm's A1 certificate (PKCS#12) and the XML-DSig enveloped signature the authority
// asks for: C14N 2001, RSA-SHA1, SHA-1, the two transforms, and the signer's certificate
// alone in KeyInfo. The password is taken only in memory: never kept, written or logged.

#include "nfe/xml/DocXml.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

using EVP_PKEY = struct evp_pkey_st;
using X509 = struct x509_st;

namespace nfe {

class Certificado
{
public:
    // Reads a .pfx from memory, older RC2-40 files included. Empty with `erro` on a wrong
    // password, a damaged file or a file without a private key.
    static std::optional<Certificado> carrega_pfx(const QByteArray& pfx, const QByteArray& senha, QString* erro);

    QString titular() const; // the subject's common name
    QString cnpj() const;    // the 14 digits after ":" in the common name, as A1 certificates carry it
    QDateTime valido_ate() const;
    QByteArray pem() const; // the signer's certificate, for checking

    EVP_PKEY* chave() const { return m_chave.get(); }
    X509* x509() const { return m_cert.get(); }

private:
    std::shared_ptr<EVP_PKEY> m_chave;
    std::shared_ptr<X509> m_cert;
};

// Signs the first element named `elemento` (infNFe, infEvento, infInut) by its Id: the
// Signature becomes the last child of that element's parent. False with `erro` on a fault.
bool assina(DocXml& doc, const char* elemento, const Certificado& certificado, QString* erro);

// A self-signed test A1 certificate, as .pfx bytes: common name "<razao_social>:<cnpj>",
// valid for `dias` days, the key RSA 2048. For demonstration databases and tests only.
QByteArray gera_pfx_teste(const QString& razao_social, const QString& cnpj, const QByteArray& senha, int dias = 3650);

} // namespace nfe
