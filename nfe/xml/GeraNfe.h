#pragma once
// One invoice to its signed NF-e: the figures, the tree, the schema check before the
// signature (so the clerk fixes the data before typing a password), the signature, and
// the check of the signed file.

#include "nfe/xml/Assinatura.h"
#include "nfe/xml/DadosNfe.h"
#include "nfe/xml/Montador.h"

#include <QByteArray>
#include <QString>

namespace nfe {

inline constexpr const char* kEsquemaNfe = "nfe_v4.00.xsd";

struct NfePreparada
{
    MontagemNfe montagem;
    QString erro; // a refusal or the schema's fault, for the clerk
    bool ok() const { return erro.isEmpty() && montagem.doc; }
};

NfePreparada prepara_nfe(const DadosNfe& dados);

// Signs a prepared NF-e and checks the signed document; its text in `xml`.
bool assina_nfe(NfePreparada& nfe, const Certificado& certificado, QByteArray* xml, QString* erro);

} // namespace nfe
