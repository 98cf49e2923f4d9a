#pragma once
// The life cycle of an invoice's NF-e with the tax authority, with nothing lost:
//   not sent -> sent (signed XML and number committed first) -> authorised / refused /
//   denied; authorised -> cancelled.
// An NF-e whose request may have reached the authority without an answer coming back
// (dropped connection, program killed, an answer that fails its schema, a duplicate) is
// asked about by key before anything is sent again: never twice blind.
#include "nfe/emissao/Dm_Transmissao.h"
#include "nfe/transmissao/Cliente.h"

#include <functional>

namespace emissao {

// NOTAS_NFE.SITUACAO
enum Situacao { Nenhuma = 0, Assinada = 1, Enviada = 2, Autorizada = 3, Rejeitada = 4, Denegada = 5, Cancelada = 6 };

// The caption of a state, as the invoice list shows it.
QString nome_situacao(int situacao);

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
    Transmissao(TDmTransmissao& dm, const sefaz::Enderecos& enderecos, const sefaz::Credencial& credencial, Gerador gerador);

    // Sends the invoice's NF-e, or first asks what became of one that may have been sent.
    Resposta envia(int cod_nota);
    // Asks the authority for the state of the invoice's NF-e and keeps its answer.
    Resposta consulta(int cod_nota);
    // The status service of the company's authoriser.
    Resposta status_servico(const QString& uf, int tpAmb);

    // How long to wait before asking for a receipt's result (the tests do not wait).
    std::function<void(int ms)> espera;

private:
    struct Emitente;
    bool trava(int cod_nota, Resposta* r);
    Emitente emitente(int cod_nota);
    transmissao::Configuracao configuracao(const Emitente& e, bool contingencia) const;
    Resposta pergunta(int cod_nota, const Emitente& e, bool enviar_se_desconhecida);
    Resposta aplica(int cod_nota, const transmissao::Protocolo& p, const QByteArray& xml);
    Resposta recibo(int cod_nota, const Emitente& e, transmissao::Cliente& c, const QString& nRec);
    Resposta incerta(const transmissao::Resultado& t);
    void grava(fb::Query& q, int cod_nota);

    TDmTransmissao& dm_;
    const sefaz::Enderecos& enderecos_;
    const sefaz::Credencial& credencial_;
    Gerador gerador_;
};

} // namespace emissao
