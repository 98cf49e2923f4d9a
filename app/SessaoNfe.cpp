/*
 * Opens an NF-e session in a fixed order. First the service addresses are read from a file in the
 * config folder, then the certificate is opened, then a credential is derived from it. A second
 * function returns a generator that signs an invoice with that certificate.
 */
#include "app/SessaoNfe.h"

#include "app/Config.h"
#include "nfe/Dm_Nfe.h"
#include "nfe/transmissao/Assinados.h"

#include <QCoreApplication>

namespace app {

bool abre_sessao_nfe(const QString& certificado, const nfe::PedeSenha& senha, SessaoNfe* s, QString* erro)
{
    // If the addresses fail to load, it returns before the certificate is touched; erro is filled
    // by carrega.
    if (!sefaz::Enderecos::carrega(pastaDoConfig(QCoreApplication::applicationDirPath())
                                       + QString::fromLatin1(sefaz::kArquivoEnderecos),
                                   &s->enderecos, erro))
        return false;
    s->certificado = nfe::abre_certificado(certificado, senha, erro);
    if (!s->certificado)
        return false;
    // Reached only after the certificate opened.
    s->credencial = transmissao::credencial(*s->certificado);
    return true;
}

emissao::Gerador gerador_nfe(const SessaoNfe& s)
{
    // The generator holds s by reference and dereferences s.certificado. The session must outlive
    // it and must have been opened successfully.
    return [&s](int cod_nota, emissao::NfeAssinada* n, QString* erro) {
        nfe::XmlGerado x;
        // The note is read through the global DmNfe data module.
        if (!nfe::assina_nota(*DmNfe, cod_nota, *s.certificado, &x, erro))
            return false;
        n->xml = x.xml;
        n->chave = x.chave;
        n->serie = x.serie;
        n->numero = x.numero;
        n->tpAmb = x.tpAmb;
        n->tpEmis = x.tpEmis;
        n->dhEmi = x.dhEmi;
        return true;
    };
}

} // namespace app
