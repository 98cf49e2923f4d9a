#pragma once
// What a talk with the tax authority needs, for the window's actions and the headless
// commands alike: the service addresses (corrected by the file beside config.ini), the
// company's certificate opened, and the NF-e signed through "Gerar XML da NF-e"'s path.
#include "nfe/Gera_Xml_Nfe.h"
#include "nfe/emissao/Transmissao.h"

#include <optional>

namespace app {

struct SessaoNfe
{
    std::optional<nfe::Certificado> certificado;
    sefaz::Credencial credencial;
    sefaz::Enderecos enderecos;
};

// The addresses read, then the company's certificate file opened with the password
// `senha` gives; false with `erro` (empty when the clerk gave up).
bool abre_sessao_nfe(const QString& certificado, const nfe::PedeSenha& senha, SessaoNfe* s, QString* erro);

// The NF-e of an invoice made and signed with the session's certificate, stored by the
// life cycle under its own lock.
emissao::Gerador gerador_nfe(const SessaoNfe& s);

} // namespace app
