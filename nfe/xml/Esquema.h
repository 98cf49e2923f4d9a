#pragma once
// Validation against the pinned official schemas, in the process (libxml2). The schema
// files lie beside the program (schemas/PL_010b_V1.30) or, installed, in the system's
// share folder; each is read once per process.

#include "nfe/xml/DocXml.h"

#include <QString>

#include <optional>

namespace nfe {

// The folder that holds the schema files.
QString pasta_esquemas();
// Sets it (tests, or a folder chosen by the user's installation).
void define_pasta_esquemas(const QString& pasta);

struct ErroEsquema
{
    QString caminho; // "/NFe/infNFe/det[3]/prod/NCM"
    QString motivo;  // the schema's reason
    QString texto() const;
};

// Validates `doc` against `arquivo` ("nfe_v4.00.xsd"). With sem_assinatura the missing
// Signature at the end of the root is not a fault: the document is checked before it is
// signed. Empty when the document is valid; a schema that cannot be read is a fault too.
std::optional<ErroEsquema> valida(const DocXml& doc, const char* arquivo, bool sem_assinatura = false);

} // namespace nfe
