#pragma once
// An XML document of libxml2 owned by one object, and its text as the authority takes it:
// UTF-8, the declaration, no whitespace between tags.

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <memory>

namespace nfe {

inline constexpr const char* kNsNfe = "http://www.portalfiscal.inf.br/nfe";
inline constexpr const char* kNsDsig = "http://www.w3.org/2000/09/xmldsig#";

class DocXml
{
public:
    DocXml() = default;
    explicit DocXml(xmlDocPtr doc) : m_doc(doc, &xmlFreeDoc) {}

    // Parses a document (no network, no entities from outside); empty on a fault.
    static DocXml le(const QByteArray& texto, QString* erro = nullptr);

    xmlDocPtr get() const { return m_doc.get(); }
    explicit operator bool() const { return m_doc != nullptr; }
    xmlNodePtr raiz() const { return m_doc ? xmlDocGetRootElement(m_doc.get()) : nullptr; }

    QByteArray texto() const;

private:
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> m_doc{nullptr, &xmlFreeDoc};
};

// The first element named `nome` (local name) under `de`, depth first; null when none.
xmlNodePtr procura(xmlNodePtr de, const char* nome);

// An element's text.
QString texto_de(xmlNodePtr no);

} // namespace nfe
