/*
 * Builds and takes apart the SOAP 1.2 envelopes of the NF-e 4.00 services, using libxml2 for
 * parsing. Outgoing text is made by plain concatenation: envelope and resultado wrap a message in
 * nfeDadosMsg or nfeResultMsg under the service's WSDL namespace, and acao joins that namespace
 * with the operation. Incoming text goes through extrai, which parses with network access off and
 * checks in turn for the Envelope, a Fault, the wrapper and its first element. isolado then
 * serialises that element, after declaring on it the namespaces it borrows from ancestors. Every
 * per-service value comes from kInfo indexed by int(Servico).
 */
#include "platform/sefaz/Soap.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace sefaz {

namespace {

// One row of kInfo. The table is indexed by int(Servico), so its rows must follow the enum's
// order.
struct Info
{
    const char* nome;
    const char* operacao;
};

// The service names and their operations in layout 4.00's WSDLs.
constexpr Info kInfo[kServicos] = {
    {"NFeAutorizacao4", "nfeAutorizacaoLote"},  {"NFeRetAutorizacao4", "nfeRetAutorizacaoLote"},
    {"NFeConsultaProtocolo4", "nfeConsultaNF"}, {"NFeRecepcaoEvento4", "nfeRecepcaoEvento"},
    {"NFeInutilizacao4", "nfeInutilizacaoNF"},  {"NFeStatusServico4", "nfeStatusServicoNF"},
};

// kWsdl ends in '/', so a service name appended to it gives that service's namespace. extrai
// matches only this prefix.
constexpr char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";
constexpr char kWsdl[] = "http://www.portalfiscal.inf.br/nfe/wsdl/";

// Doc frees the parsed tree on every return from extrai, error paths included.
struct FechaDoc
{
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, FechaDoc>;

// A null `ns` accepts any namespace or none. A null node never matches, so callers may pass the
// result of a failed lookup.
bool nomeado(const xmlNode* n, const char* ns, const char* local)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST local)
           && (!ns || (n->ns && xmlStrEqual(n->ns->href, BAD_CAST ns)));
}

// Skips text, whitespace and comment nodes. A null parent yields null.
xmlNode* primeiro_elemento(xmlNode* pai)
{
    for (xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            return n;
    return nullptr;
}

xmlNode* filho(xmlNode* pai, const char* ns, const char* local)
{
    for (xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (nomeado(n, ns, local))
            return n;
    return nullptr;
}

// Gives the whole subtree's text with runs of whitespace collapsed. For a Fault, that is its code
// and reason texts run together.
QString texto_de(xmlNode* n)
{
    xmlChar* t = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(t)).simplified();
    xmlFree(t);
    return s;
}

// Whether `ns` is declared on `n` or between it and `raiz`.
bool declarado(const xmlNs* ns, xmlNode* n, xmlNode* raiz)
{
    // libxml points an element's ns at the xmlNs struct of the declaration in force, so pointer
    // identity tells where it was declared. The walk stops at raiz, so declarations above it do
    // not count.
    for (; n; n = n->parent) {
        for (xmlNs* d = n->nsDef; d; d = d->next)
            if (d == ns)
                return true;
        if (n == raiz)
            break;
    }
    return false;
}

void declara(xmlNode* raiz, const xmlNs* ns)
{
    // A raiz that already declares the same prefix keeps its own declaration. This also covers the
    // default namespace, where both prefixes are null.
    if (xmlStrEqual(ns->prefix, BAD_CAST "xml"))
        return; // bound by definition, never declared
    for (xmlNs* d = raiz->nsDef; d; d = d->next)
        if (xmlStrEqual(d->prefix, ns->prefix))
            return;
    // The new declaration goes in raiz->nsDef, which xmlNodeDump prints. Elements still point at
    // the ancestor's xmlNs, but they share its prefix and href.
    xmlNewNs(raiz, ns->href, ns->prefix);
}

// Declares on `raiz` each namespace its subtree uses that is declared above it.
void declara_usados(xmlNode* n, xmlNode* raiz)
{
    // For raiz itself only raiz is visited, not its siblings. Below it, each call walks a whole
    // sibling chain and recurses into children.
    for (; n; n = n == raiz ? nullptr : n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (n->ns && !declarado(n->ns, n, raiz))
            declara(raiz, n->ns);
        for (xmlAttr* a = n->properties; a; a = a->next)
            if (a->ns && !declarado(a->ns, n, raiz))
                declara(raiz, a->ns);
        declara_usados(n->children, raiz);
    }
}

// The only element of `wrapper` (in any service's WSDL namespace) inside the envelope's
// Body, serialised as a document of its own.
bool extrai(const QByteArray& xml, const char* wrapper, QByteArray* mensagem, QString* erro)
{
    // XML_PARSE_NONET stops fetches of external entities or DTDs. The NOERROR and NOWARNING flags
    // keep libxml from printing. A parse failure leaves doc null, which the Envelope check
    // reports.
    Doc doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8",
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    xmlNode* env = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!nomeado(env, kSoap12, "Envelope")) {
        *erro = QStringLiteral("A resposta não é um envelope SOAP 1.2.");
        return false;
    }
    // A missing Body leaves body null. filho and primeiro_elemento accept null, so this ends at
    // the "não traz" error.
    xmlNode* body = filho(env, kSoap12, "Body");
    if (xmlNode* fault = filho(body, kSoap12, "Fault")) {
        *erro = QStringLiteral("O serviço respondeu com uma falha SOAP: %1").arg(texto_de(fault));
        return false;
    }
    xmlNode* w = primeiro_elemento(body);
    // Only the namespace prefix is compared, so the wrapper of any service is accepted.
    if (!w || !xmlStrEqual(w->name, BAD_CAST wrapper) || !w->ns
        || xmlStrncmp(w->ns->href, BAD_CAST kWsdl, int(sizeof kWsdl - 1)) != 0) {
        *erro = QStringLiteral("A resposta não traz %1.").arg(QString::fromLatin1(wrapper));
        return false;
    }
    // Only the first element inside the wrapper is taken; any after it are ignored.
    xmlNode* m = primeiro_elemento(w);
    if (!m) {
        *erro = QStringLiteral("A resposta vem vazia.");
        return false;
    }
    *mensagem = isolado(m);
    return true;
}

} // namespace

// Changes the parsed document by adding declarations to m. Level 0 and format 0 add no
// indentation, keeping the bytes a signature covers.
QByteArray isolado(_xmlNode* m)
{
    declara_usados(m, m);
    xmlBuffer* buf = xmlBufferCreate();
    xmlNodeDump(buf, m->doc, m, 0, 0);
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return r;
}

QString nome(Servico s)
{
    // s must be one of the enumerators: the index is not checked against kServicos.
    return QString::fromLatin1(kInfo[int(s)].nome);
}

bool servico(const QString& nome, Servico* s)
{
    // Exact, case-sensitive match against the table's names.
    for (int i = 0; i < kServicos; ++i)
        if (nome == QLatin1String(kInfo[i].nome)) {
            *s = Servico(i);
            return true;
        }
    return false;
}

QByteArray acao(Servico s)
{
    const Info& i = kInfo[int(s)];
    return QByteArray(kWsdl) + i.nome + '/' + i.operacao;
}

QByteArray envelope(Servico s, const QByteArray& mensagem)
{
    // mensagem is inserted unescaped. Its unprefixed elements fall under nfeDadosMsg's default
    // namespace unless they declare their own.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<soap12:Envelope xmlns:soap12=\"")
           + kSoap12 + "\"><soap12:Body><nfeDadosMsg xmlns=\"" + kWsdl + kInfo[int(s)].nome + "\">" + mensagem
           + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

QByteArray resultado(Servico s, const QByteArray& mensagem)
{
    // Same shape as envelope with nfeResultMsg, so conteudo reads it back.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<soap12:Envelope xmlns:soap12=\"")
           + kSoap12 + "\"><soap12:Body><nfeResultMsg xmlns=\"" + kWsdl + kInfo[int(s)].nome + "\">" + mensagem
           + "</nfeResultMsg></soap12:Body></soap12:Envelope>";
}

bool conteudo(const QByteArray& resposta, QByteArray* mensagem, QString* erro)
{
    return extrai(resposta, "nfeResultMsg", mensagem, erro);
}

bool dados(const QByteArray& requisicao, QByteArray* mensagem, QString* erro)
{
    return extrai(requisicao, "nfeDadosMsg", mensagem, erro);
}

} // namespace sefaz
