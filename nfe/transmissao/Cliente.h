#pragma once
// The web services of one company, state and environment: each request validated against
// its schema before it leaves, each answer validated against its ret* schema before a
// value of it is read.
#include "nfe/transmissao/Mensagens.h"
#include "platform/sefaz/Enderecos.h"
#include "platform/sefaz/Https.h"

namespace transmissao {

// True when `xml` is valid against the pinned schema `xsd` ("retEnviNFe_v4.00.xsd");
// otherwise the element's path and the schema's reason.
bool valida(const QByteArray& xml, const char* xsd, QString* erro);

struct Configuracao
{
    sefaz::Enderecos enderecos;
    sefaz::Conexao conexao;
    QString uf;                // the company's state
    int cUF = 0;               // its IBGE code
    int tpAmb = 2;             // 1 production, 2 homologation
    bool contingencia = false; // through the state's SVC
};

// How a call ended. `falha` is Nenhuma when an answer was read; NaoEnviada when nothing
// reached the authority (a request its own schema refuses never leaves); Incerta when the
// request may have been processed but no valid answer came back (dropped, timed out, an
// answer failing its schema): the caller asks before asking again.
struct Resultado
{
    sefaz::Falha falha = sefaz::Falha::NaoEnviada;
    QString erro;
    bool ok() const { return falha == sefaz::Falha::Nenhuma; }
};

class Cliente
{
public:
    Cliente(const Configuracao& c, const sefaz::Credencial& credencial);

    // The authoriser the calls go to ("SP", "SVRS", "SVC-AN"...).
    QString autorizador() const;
    bool sincrono() const;

    Resultado status(Retorno* r);
    // `nfe` signed; synchronous where the authoriser offers it, else a receipt (103).
    Resultado autoriza(const QByteArray& nfe, qint64 idLote, Retorno* r);
    Resultado consulta_recibo(const QString& nRec, Retorno* r);
    Resultado consulta(const QString& chave, Retorno* r);
    // `evento` signed, of the type `tipo` (kCancelamento, kCartaCorrecao).
    Resultado evento(const QByteArray& evento, int tipo, qint64 idLote, RetEvento* r);
    // `inut` signed.
    Resultado inutiliza(const QByteArray& inut, RetInut* r);

private:
    Resultado troca(sefaz::Servico s, const QByteArray& mensagem, const char* xsd, const char* xsd_ret,
                    QByteArray* resposta);
    // troca(), then the answer read by `le`.
    template <typename R>
    Resultado pede(sefaz::Servico s, const QByteArray& mensagem, const char* xsd, const char* xsd_ret,
                   bool (*le)(const QByteArray&, R*, QString*), R* r);

    const Configuracao c_; // a copy: callers build it for one call
    const sefaz::Credencial& credencial_;
};

} // namespace transmissao
