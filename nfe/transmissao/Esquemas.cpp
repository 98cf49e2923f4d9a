/*
 * Validates XML documents against XSD files read from one folder, compiling each schema file on
 * first use and keeping it in a cache keyed by file name. Both compiling and validating report
 * through guarda, which keeps only the first libxml2 error as a location and a message.
 */
#include "nfe/transmissao/Esquemas.h"

#include <QDir>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace transmissao {

struct Esquemas::Compilado
{
    xmlSchema* schema = nullptr;
    ~Compilado()
    {
        if (schema)
            xmlSchemaFree(schema);
    }
};

namespace {

struct Falhas
{
    QString primeira;
};

// Only the first error is kept and later ones return early. The location is the element's path
// when libxml2 names an element node, and the line number otherwise.
void guarda(void* user, xmlError* e)
{
    auto* f = static_cast<Falhas*>(user);
    if (!f->primeira.isEmpty() || !e)
        return;
    QString onde;
    if (e->node && static_cast<xmlNode*>(e->node)->type == XML_ELEMENT_NODE) {
        xmlChar* p = xmlGetNodePath(static_cast<xmlNode*>(e->node));
        onde = QString::fromUtf8(reinterpret_cast<const char*>(p));
        xmlFree(p);
    } else {
        onde = QStringLiteral("linha %1").arg(e->line);
    }
    f->primeira = QStringLiteral("%1: %2").arg(onde, QString::fromUtf8(e->message).trimmed());
}

} // namespace

Esquemas::Esquemas(QString pasta) : pasta_(std::move(pasta)) {}

Esquemas::~Esquemas() = default;

bool Esquemas::valida(const QByteArray& xml, const QString& arquivo, QString* erro)
{
    // operator[] inserts an empty entry for a new file name; if the compile fails, that entry is
    // removed again so the next call tries to compile once more.
    std::shared_ptr<Compilado>& c = cache_[arquivo];
    if (!c) {
        auto novo = std::make_shared<Compilado>();
        const QByteArray caminho = QDir(pasta_).filePath(arquivo).toLocal8Bit();
        Falhas f;
        xmlSchemaParserCtxt* pc = xmlSchemaNewParserCtxt(caminho.constData());
        if (pc) {
            xmlSchemaSetParserStructuredErrors(pc, guarda, &f);
            novo->schema = xmlSchemaParse(pc);
            xmlSchemaFreeParserCtxt(pc);
        }
        if (!novo->schema) {
            cache_.remove(arquivo);
            *erro = QStringLiteral("Esquema %1 não pôde ser lido em %2. %3").arg(arquivo, pasta_, f.primeira);
            return false;
        }
        c = std::move(novo);
    }
    // NONET stops the parser from fetching anything over the network, and the two silencing flags
    // keep parse errors off stderr, so a document that is not well formed gets only the generic
    // message.
    xmlDoc* doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        *erro = QStringLiteral("O documento não é XML bem formado.");
        return false;
    }
    Falhas f;
    xmlSchemaValidCtxt* vc = xmlSchemaNewValidCtxt(c->schema);
    xmlSchemaSetValidStructuredErrors(vc, guarda, &f);
    const int r = xmlSchemaValidateDoc(vc, doc);
    xmlSchemaFreeValidCtxt(vc);
    xmlFreeDoc(doc);
    // Nonzero means invalid or an internal failure; when no error was captured, the message names
    // the schema instead.
    if (r != 0) {
        *erro = f.primeira.isEmpty() ? QStringLiteral("Documento inválido pelo esquema %1.").arg(arquivo) : f.primeira;
        return false;
    }
    return true;
}

} // namespace transmissao
