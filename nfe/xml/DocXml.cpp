/*
 * Parses and writes the libxml2 documents that DocXml owns, and offers two helpers for walking a
 * tree: a depth-first search by element name and a node's text. texto saves the root element
 * without libxml2's own declaration and prepends a fixed UTF-8 one.
 */
#include "nfe/xml/DocXml.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <cstring>

namespace nfe {

DocXml DocXml::le(const QByteArray& texto, QString* erro)
{
    xmlDocPtr doc = xmlReadMemory(texto.constData(), static_cast<int>(texto.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // On failure the last libxml2 message is reported, or a generic one when there is none; the
    // returned DocXml is empty, as its bool test shows.
    if (!doc && erro) {
        const xmlError* e = xmlGetLastError();
        *erro = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("XML inválido");
    }
    return DocXml(doc);
}

QByteArray DocXml::texto() const
{
    if (!m_doc)
        return {};
    xmlBufferPtr buf = xmlBufferCreate();
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_DECL);
    // Only the root element is saved, so nodes outside it, such as comments before the root, are
    // not in the text.
    xmlSaveTree(ctx, raiz());
    xmlSaveClose(ctx);
    QByteArray r = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    r.append(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return r;
}

xmlNodePtr procura(xmlNodePtr de, const char* nome)
{
    // Each element's descendants are searched before its next sibling, so the first match in
    // document order is returned.
    for (xmlNodePtr n = de; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (std::strcmp(reinterpret_cast<const char*>(n->name), nome) == 0)
            return n;
        if (xmlNodePtr f = procura(n->children, nome))
            return f;
    }
    return nullptr;
}

QString texto_de(xmlNodePtr no)
{
    if (!no)
        return {};
    // xmlNodeGetContent returns a copy, freed here with xmlFree, holding the text of all
    // descendants.
    xmlChar* c = xmlNodeGetContent(no);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return s;
}

} // namespace nfe
