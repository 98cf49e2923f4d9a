#pragma once
// The life cycle of an invoice's NF-e with the tax authority, with nothing lost:
//   not sent -> sent (signed XML and number committed first) -> authorised / refused /
//   denied; authorised -> cancelled.
// An NF-e whose request may have reached the authority without an answer coming back
// (dropped connection, program killed, an answer that fails its schema, a duplicate) is
// asked about by key before anything is sent again: never twice blind.
#include "db/SituacaoNfe.h"
#include "nfe/emissao/Dm_Transmissao.h"
#include "nfe/transmissao/Cliente.h"
#include "nfe/xml/Assinatura.h"

#include <functional>

namespace emissao {

// NOTAS_NFE.SITUACAO
enum Situacao {
    Nenhuma = db::NfeNenhuma,
    Assinada = db::NfeAssinada,
    Enviada = db::NfeEnviada,
    Autorizada = db::NfeAutorizada,
    Rejeitada = db::NfeRejeitada,
    Denegada = db::NfeDenegada,
    Cancelada = db::NfeCancelada
};

// The caption of a state, as the invoice list shows it.
inline QString nome_situacao(int situacao)
{
    return db::nome_situacao_nfe(situacao);
}

// The limits the authority sets on the events' and the voiding's texts.
inline constexpr int kJustificativaMinima = 15, kJustificativaMaxima = 255;
inline constexpr int kCorrecaoMinima = 15, kCorrecaoMaxima = 1000;
// The contingency's reason (xJust) may be one character longer than an event's.
inline constexpr int kContingenciaMaxima = 256;
// A cancellation is taken up to this long after the authorisation.
inline constexpr int kPrazoCancelamentoHoras = 24;
// Correction letters an NF-e may have.
inline constexpr int kMaximoCorrecoes = 20;

// Why a text cannot go as an event's or a voiding's text (its length out of
// [minimo, maximo], blanks at its ends, a line break, a character outside ISO8859_1),
// naming it as `nome` ("A justificativa"); empty when it can.
QString recusa_texto(const QString& texto, int minimo, int maximo, const QString& nome);

// An invoice's signed NF-e as the XML layer makes it.
struct NfeAssinada
{
    QByteArray xml; // the <NFe> document, signed
    QString chave;
    int serie = 0;
    qint64 numero = 0;
    int tpAmb = 2;
    int tpEmis = 1;
    QString dhEmi;
};
// Builds and signs the NF-e of an invoice; false with the clerk's message.
using Gerador = std::function<bool(int cod_nota, NfeAssinada* nfe, QString* erro)>;

struct Resposta
{
    bool ok = false;  // the NF-e reached the state asked for
    int situacao = 0; // the state it is in now
    int cStat = 0;    // the authority's code, when it answered
    QString mensagem; // for the clerk
};

class Transmissao
{
public:
    // `certificado` signs the events and the voiding; without it they are refused.
    Transmissao(TDmTransmissao& dm, const sefaz::Enderecos& enderecos, const sefaz::Credencial& credencial, Gerador gerador,
                const nfe::Certificado* certificado = nullptr);

    // Sends the invoice's NF-e, or first asks what became of one that may have been sent.
    Resposta envia(int cod_nota);
    // Asks the authority for the state of the invoice's NF-e and keeps its answer.
    Resposta consulta(int cod_nota);
    // The status service of the company's authoriser.
    Resposta status_servico(const QString& uf, int tpAmb);

    // Cancels the authorised NF-e (event 110111) within the authority's time limit; on its
    // yes (135, 155) the NF-e is marked cancelled and the stock of the invoice's items
    // returns, in one commit.
    Resposta cancela(int cod_nota, const QString& justificativa);
    // Registers a correction letter (event 110110) of the authorised NF-e, the invoice's
    // next sequence, stored with its protocol.
    Resposta corrige(int cod_nota, const QString& correcao);
    // Switches the company to its state's SVC (tpEmis 6 for SVC-AN, 7 for SVC-RS) from now,
    // with the reason (15 to 256 characters) its NF-e then state; refused while the status
    // service says its own authoriser is working. Its NF-e signed and not sent yet are
    // signed again in the new emission when sent.
    Resposta entra_contingencia(int cod_empresa, const QString& justificativa);
    // Back to the company's own authoriser: the user's choice, never automatic.
    Resposta sai_contingencia(int cod_empresa);

    // Voids the unused numbers [de, ate] of a company's series at the authority and keeps
    // the range with its protocol; no invoice can take them afterwards.
    Resposta inutiliza(int cod_empresa, int serie, int de, int ate, const QString& justificativa);

    // How long to wait before asking for a receipt's result (the tests do not wait).
    std::function<void(int ms)> espera;

private:
    struct Emitente;
    bool trava(int cod_nota, Resposta* r, const QString& sem_nfe = {});
    // A cancellation or a correction letter of the authorised NF-e.
    Resposta evento(int cod_nota, int tipo, const QString& texto);
    Emitente emitente(int cod_nota);
    transmissao::Configuracao configuracao(const Emitente& e, bool contingencia) const;
    Resposta pergunta(int cod_nota, const Emitente& e, bool enviar_se_desconhecida);
    Resposta aplica(int cod_nota, const transmissao::Protocolo& p, const QByteArray& xml);
    Resposta resposta_envio(int cod_nota, const Emitente& e, transmissao::Cliente& c,
                            const transmissao::Retorno& ret);
    Resposta recibo(int cod_nota, const Emitente& e, transmissao::Cliente& c, const QString& nRec);
    Resposta incerta(const transmissao::Resultado& t);
    bool le_empresa(int cod_empresa, Emitente* e, Resposta* r);
    void grava(fb::Query& q, int cod_nota);

    TDmTransmissao& dm_;
    const sefaz::Enderecos& enderecos_;
    const sefaz::Credencial& credencial_;
    Gerador gerador_;
    const nfe::Certificado* certificado_;
};

} // namespace emissao
