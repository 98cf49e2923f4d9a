/*
 * Turns invoice data into signed NF-e text in two steps: prepara_nfe builds and checks the tree
 * before signing, and assina_nfe signs it and checks it again.
 */
#include "nfe/xml/GeraNfe.h"

#include "nfe/xml/Esquema.h"

namespace nfe {

namespace {

QString texto_esquema(const ErroEsquema& e)
{
    return QStringLiteral("A NF-e não confere com o esquema oficial.\n%1").arg(e.texto());
}

} // namespace

NfePreparada prepara_nfe(const DadosNfe& dados)
{
    NfePreparada p;
    p.montagem = monta_nfe(dados);
    if (!p.montagem.recusa.isEmpty()) {
        p.erro = p.montagem.recusa;
        return p;
    }
    // The check skips the Signature here, because the tree has not been signed yet.
    if (const auto e = valida(p.montagem.doc, kEsquemaNfe, true))
        p.erro = texto_esquema(*e);
    return p;
}

bool assina_nfe(NfePreparada& nfe, const Certificado& certificado, QByteArray* xml, QString* erro)
{
    if (!nfe.ok()) {
        *erro = nfe.erro;
        return false;
    }
    if (!assina(nfe.montagem.doc, "infNFe", certificado, erro))
        return false;
    // The signed tree is checked in full, Signature included.
    if (const auto e = valida(nfe.montagem.doc, kEsquemaNfe)) {
        *erro = texto_esquema(*e);
        return false;
    }
    *xml = nfe.montagem.doc.texto();
    return true;
}

} // namespace nfe
