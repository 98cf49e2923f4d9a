#pragma once
// The NFe/infNFe tree of one sales invoice, from DadosNfe alone (no widgets, no SQL).

#include "nfe/xml/Calculo.h"
#include "nfe/xml/DadosNfe.h"
#include "nfe/xml/DocXml.h"

#include <QString>

#include <optional>

namespace nfe {

struct MontagemNfe
{
    DocXml doc;    // NFe with infNFe, not signed yet
    QString chave; // 44 digits
    std::optional<Calculo> calculo;
    QString recusa; // set when the invoice cannot become an NF-e
};

MontagemNfe monta_nfe(const DadosNfe& dados);

// IBGE code of a state ("SP" -> 35); 0 for an unknown one.
int codigo_uf(const QString& uf);

// A text as the layout's text types take it: control characters as blanks, no blank at
// either end.
QString texto_nfe(const QString& s);

} // namespace nfe
