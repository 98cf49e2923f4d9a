/*
 * Carries every web-service exchange with the authority along one path. Each public method builds
 * its message and names the request schema, the answer schema and the reader. pede hands these to
 * troca and then runs the reader. troca checks the request against its schema, finds the
 * authoriser for the UF and the contingency setting, then that authoriser's URL for the
 * environment and service. It then posts the SOAP envelope with the credential, takes out the
 * answer's content and checks it against its schema. Failures before the post are NaoEnviada;
 * failures after it are Incerta.
 */
#include "nfe/transmissao/Cliente.h"

#include "nfe/xml/Esquema.h"

namespace transmissao {

using sefaz::Falha;
using sefaz::Servico;

namespace {

Resultado falhou(Falha f, const QString& erro)
{
    Resultado r;
    r.falha = f;
    r.erro = erro;
    return r;
}

// An answer the schema accepted but its reader could not use is as good as none.
Resultado lido(bool ok, const QString& erro)
{
    return ok ? Resultado{Falha::Nenhuma, {}} : falhou(Falha::Incerta, erro);
}

} // namespace

bool valida(const QByteArray& xml, const char* xsd, QString* erro)
{
    QString leitura;
    const nfe::DocXml doc = nfe::DocXml::le(xml, &leitura);
    // The parser's own message is kept so the clerk sees why the text is not XML.
    if (!doc) {
        *erro = QStringLiteral("o documento não é XML bem formado: %1").arg(leitura);
        return false;
    }
    // nfe::valida gives back an error only when the document breaks the schema; no value means it
    // passed.
    if (const std::optional<nfe::ErroEsquema> e = nfe::valida(doc, xsd)) {
        *erro = e->texto();
        return false;
    }
    return true;
}

Cliente::Cliente(const Configuracao& c, const sefaz::Credencial& credencial) : c_(c), credencial_(credencial) {}

QString Cliente::autorizador() const
{
    return c_.enderecos.autorizador(c_.uf, c_.contingencia);
}

bool Cliente::sincrono() const
{
    return c_.enderecos.sincrono(autorizador());
}

Resultado Cliente::troca(Servico s, const QByteArray& mensagem, const char* xsd, const char* xsd_ret,
                         QByteArray* resposta)
{
    QString erro;
    // The request is checked before anything goes on the network, so a malformed one ends as
    // NaoEnviada and nothing was posted.
    if (!valida(mensagem, xsd, &erro))
        return falhou(Falha::NaoEnviada,
                      QStringLiteral("O pedido não passou no esquema %1: %2").arg(QString::fromLatin1(xsd), erro));
    const QString aut = autorizador();
    // An empty name means the endpoint table has no authoriser for this UF in the current
    // contingency mode.
    if (aut.isEmpty())
        return falhou(Falha::NaoEnviada, QStringLiteral("Não há autorizador para a UF \"%1\".").arg(c_.uf));
    const QString url = c_.enderecos.url(aut, c_.tpAmb, s);
    if (url.isEmpty())
        return falhou(
            Falha::NaoEnviada,
            QStringLiteral("O autorizador %1 não oferece %2 no ambiente %3.").arg(aut, sefaz::nome(s)).arg(c_.tpAmb));
    const sefaz::Resposta http =
        sefaz::posta(url, sefaz::acao(s), sefaz::envelope(s, mensagem), credencial_, c_.conexao);
    // Transport failures keep the kind sefaz::posta reported, unchanged.
    if (http.falha != Falha::Nenhuma)
        return falhou(http.falha, http.erro);
    // From here on the request was posted, so an answer that cannot be unwrapped or fails its
    // schema is Incerta: the authority may have acted on it.
    if (!sefaz::conteudo(http.corpo, resposta, &erro))
        return falhou(Falha::Incerta, erro);
    if (!valida(*resposta, xsd_ret, &erro))
        return falhou(Falha::Incerta, QStringLiteral("A resposta do autorizador não passou no esquema %1: %2")
                                          .arg(QString::fromLatin1(xsd_ret), erro));
    return Resultado{Falha::Nenhuma, {}};
}

// A failed exchange is returned as it is; the reader runs only on an answer that passed its
// schema, and a reader failure also becomes Incerta through lido.
template <typename R>
Resultado Cliente::pede(Servico s, const QByteArray& mensagem, const char* xsd, const char* xsd_ret,
                        bool (*le)(const QByteArray&, R*, QString*), R* r)
{
    QByteArray x;
    Resultado t = troca(s, mensagem, xsd, xsd_ret, &x);
    if (!t.ok())
        return t;
    QString erro;
    return lido(le(x, r, &erro), erro);
}

Resultado Cliente::status(Retorno* r)
{
    return pede(Servico::StatusServico, cons_stat_serv(c_.tpAmb, c_.cUF), esquema::kConsStatServ,
                esquema::kRetConsStatServ, le_ret_cons_stat_serv, r);
}

Resultado Cliente::autoriza(const QByteArray& nfe, qint64 idLote, Retorno* r)
{
    // The batch is built in the synchronous or asynchronous form according to what the endpoint
    // table says of the current authoriser.
    return pede(Servico::Autorizacao, envi_nfe(nfe, idLote, sincrono()), esquema::kEnviNFe, esquema::kRetEnviNFe,
                le_ret_envi_nfe, r);
}

Resultado Cliente::consulta_recibo(const QString& nRec, Retorno* r)
{
    return pede(Servico::RetAutorizacao, cons_reci_nfe(c_.tpAmb, nRec), esquema::kConsReciNFe, esquema::kRetConsReciNFe,
                le_ret_cons_reci_nfe, r);
}

Resultado Cliente::consulta(const QString& chave, Retorno* r)
{
    return pede(Servico::ConsultaProtocolo, cons_sit_nfe(c_.tpAmb, chave), esquema::kConsSitNFe,
                esquema::kRetConsSitNFe, le_ret_cons_sit_nfe, r);
}

Resultado Cliente::evento(const QByteArray& evento, int tipo, qint64 idLote, RetEvento* r)
{
    // Only event 110111 uses the cancellation schemas; every other type is checked against the
    // correction letter's schemas.
    const bool cancela = tipo == kCancelamento;
    return pede(Servico::RecepcaoEvento, env_evento(evento, idLote),
                cancela ? esquema::kEnvCancelamento : esquema::kEnvCCe,
                cancela ? esquema::kRetEnvCancelamento : esquema::kRetEnvCCe, le_ret_env_evento, r);
}

Resultado Cliente::inutiliza(const QByteArray& inut, RetInut* r)
{
    return pede(Servico::Inutilizacao, elemento(inut), esquema::kInutNFe, esquema::kRetInutNFe, le_ret_inut_nfe, r);
}

} // namespace transmissao
