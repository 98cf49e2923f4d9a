/*
 * Turns the firm's certificate into the PEM texts of the TLS credential and signs the event and
 * voiding messages. pem runs a PEM writer into a secure-memory BIO and copies out what it wrote.
 * assinado parses a message built by Mensagens, signs the named element with the certificate and
 * gives back the document's text.
 */
#include "nfe/transmissao/Assinados.h"

#include <openssl/bio.h>
#include <openssl/pem.h>

namespace transmissao {

namespace {

template <typename Escreve>
QByteArray pem(Escreve escreve)
{
    // Secure memory: cleared when the BIO is freed.
    BIO* b = BIO_new(BIO_s_secmem());
    QByteArray r;
    // An empty result stands for failure: either the BIO could not be made or the writer did not
    // return 1.
    if (b && escreve(b) == 1) {
        char* d = nullptr;
        const long n = BIO_get_mem_data(b, &d);
        // The bytes are copied out here because `d` points into the BIO's own memory, which
        // BIO_free releases below.
        r = QByteArray(d, n);
    }
    BIO_free(b);
    return r;
}

bool assinado(const QByteArray& xml, const char* elemento, const nfe::Certificado& certificado, QByteArray* saida,
              QString* erro)
{
    nfe::DocXml doc = nfe::DocXml::le(xml, erro);
    // On either failure `erro` holds the parser's or the signer's reason and `*saida` is left
    // untouched.
    if (!doc || !nfe::assina(doc, elemento, certificado, erro))
        return false;
    *saida = doc.texto();
    return true;
}

} // namespace

sefaz::Credencial credencial(const nfe::Certificado& certificado)
{
    return sefaz::Credencial(pem([&](BIO* b) { return PEM_write_bio_X509(b, certificado.x509()); }), pem([&](BIO* b) {
                                 // With no cipher and no passphrase, the key is written
                                 // unencrypted, as the TLS layer reads it straight from memory.
                                 return PEM_write_bio_PrivateKey(b, certificado.chave(), nullptr, nullptr, 0, nullptr,
                                                                 nullptr);
                             }));
}

bool evento_assinado(const Evento& e, const nfe::Certificado& certificado, QByteArray* xml, QString* erro)
{
    return assinado(evento(e), "infEvento", certificado, xml, erro);
}

bool inutilizacao_assinada(const Inutilizacao& i, const nfe::Certificado& certificado, QByteArray* xml, QString* erro)
{
    return assinado(inut_nfe(i), "infInut", certificado, xml, erro);
}

} // namespace transmissao
