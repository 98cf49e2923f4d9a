#pragma once
// The SOAP 1.2 envelope of the NF-e 4.00 web services, as pure functions: the message
// wrapped for a service, the SOAP action of its Content-Type, and the message taken back
// out of an answer.
#include <QByteArray>
#include <QString>

struct _xmlNode;

namespace sefaz {

enum class Servico {
    Autorizacao,       // NFeAutorizacao4
    RetAutorizacao,    // NFeRetAutorizacao4
    ConsultaProtocolo, // NFeConsultaProtocolo4
    RecepcaoEvento,    // NFeRecepcaoEvento4
    Inutilizacao,      // NFeInutilizacao4
    StatusServico,     // NFeStatusServico4
};
constexpr int kServicos = 6;

// "NFeAutorizacao4"..., the name the service table uses.
QString nome(Servico s);
// The service by its name; false when there is none.
bool servico(const QString& nome, Servico* s);

// "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote"...
QByteArray acao(Servico s);

// The SOAP 1.2 envelope carrying `mensagem` (an element without an XML declaration) in
// the service's nfeDadosMsg.
QByteArray envelope(Servico s, const QByteArray& mensagem);

// The element inside an answer's nfeResultMsg as a document of its own (namespaces the
// envelope declared carried over). False with the reason when the answer is not a SOAP
// 1.2 envelope holding one, or holds a SOAP fault (its text is the reason).
bool conteudo(const QByteArray& resposta, QByteArray* mensagem, QString* erro);

// The other side of the same envelope, for a stand-in authority: the request's message
// out of nfeDadosMsg, and an answer wrapped in nfeResultMsg.
bool dados(const QByteArray& requisicao, QByteArray* mensagem, QString* erro);
QByteArray resultado(Servico s, const QByteArray& mensagem);

// An element of a parsed document as text of its own, as it stands: a copy into another
// document would rewrite its namespaces, and a signature inside it covers its exact
// form. The namespaces it uses that an ancestor declared are declared on it (its own
// document gets them), and no others, since inclusive canonicalisation renders every
// namespace in scope.
QByteArray isolado(_xmlNode* elemento);

} // namespace sefaz
