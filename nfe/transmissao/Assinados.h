#pragma once
// What the firm's certificate does for the web services: the client certificate of the
// TLS connection, and the signature of the events and of the voiding of numbers.
#include "nfe/transmissao/Mensagens.h"
#include "nfe/xml/Assinatura.h"
#include "platform/sefaz/Https.h"

namespace transmissao {

// The certificate and its key as libcurl takes them from memory (PEM). The key's text
// is made in memory that is wiped when freed, and never written anywhere.
sefaz::Credencial credencial(const nfe::Certificado& certificado);

// The <evento> signed over its infEvento; false with the reason.
bool evento_assinado(const Evento& e, const nfe::Certificado& certificado, QByteArray* xml, QString* erro);
// The <inutNFe> signed over its infInut; false with the reason.
bool inutilizacao_assinada(const Inutilizacao& i, const nfe::Certificado& certificado, QByteArray* xml, QString* erro);

} // namespace transmissao
