#pragma once
// The messages of the NF-e 4.00 web services as pure functions: each request built from
// plain values, each answer read into plain values. Nothing here signs, validates or
// sends; the client does, in that order.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace transmissao {

inline constexpr char kNs[] = "http://www.portalfiscal.inf.br/nfe";

// The schema each message is validated against.
namespace esquema {
inline constexpr char kConsStatServ[] = "consStatServ_v4.00.xsd";
inline constexpr char kRetConsStatServ[] = "retConsStatServ_v4.00.xsd";
inline constexpr char kConsSitNFe[] = "consSitNFe_v4.00.xsd";
inline constexpr char kRetConsSitNFe[] = "retConsSitNFe_v4.00.xsd";
inline constexpr char kEnviNFe[] = "enviNFe_v4.00.xsd";
inline constexpr char kRetEnviNFe[] = "retEnviNFe_v4.00.xsd";
inline constexpr char kConsReciNFe[] = "consReciNFe_v4.00.xsd";
inline constexpr char kRetConsReciNFe[] = "retConsReciNFe_v4.00.xsd";
inline constexpr char kEnvCancelamento[] = "envEventoCancNFe_v1.00.xsd";
inline constexpr char kRetEnvCancelamento[] = "retEnvEventoCancNFe_v1.00.xsd";
inline constexpr char kEnvCCe[] = "envCCe_v1.00.xsd";
inline constexpr char kRetEnvCCe[] = "retEnvCCe_v1.00.xsd";
inline constexpr char kInutNFe[] = "inutNFe_v4.00.xsd";
inline constexpr char kRetInutNFe[] = "retInutNFe_v4.00.xsd";
inline constexpr char kProcNFe[] = "procNFe_v4.00.xsd";
} // namespace esquema

// Date and time as the layouts write them: 2026-12-17T10:15:00-03:00.
QString data_hora(const QDateTime& t);

// A signed element handed over as a document, without its XML declaration, which
// cannot sit inside another document.
QByteArray elemento(const QByteArray& xml);

// Requests. Texts go in as the user typed them and come out escaped; the callers check
// lengths and characters first (the schema checks them again).
QByteArray cons_stat_serv(int tpAmb, int cUF);
QByteArray cons_sit_nfe(int tpAmb, const QString& chave);
QByteArray cons_reci_nfe(int tpAmb, const QString& nRec);
// `nfe` is the signed <NFe> element, without an XML declaration.
QByteArray envi_nfe(const QByteArray& nfe, qint64 idLote, bool sincrono);

inline constexpr int kCancelamento = 110111;
inline constexpr int kCartaCorrecao = 110110;

struct Evento
{
    int tipo = kCancelamento; // kCancelamento or kCartaCorrecao
    QString chave;
    int tpAmb = 2;
    QString cnpj;
    QDateTime quando;
    int sequencia = 1;
    QString protocolo; // the authorisation's, for a cancellation
    QString texto;     // the reason (cancellation) or the correction (letter)
};
// The unsigned <evento>, whose <infEvento Id="ID..."> is what gets signed.
QByteArray evento(const Evento& e);
// The envelope of one signed <evento>.
QByteArray env_evento(const QByteArray& evento_assinado, qint64 idLote);

struct Inutilizacao
{
    int tpAmb = 2;
    int cUF = 0;
    int ano = 0; // two digits
    QString cnpj;
    int serie = 0;
    int de = 0;
    int ate = 0;
    QString justificativa;
};
// The unsigned <inutNFe>, whose <infInut Id="ID..."> is what gets signed.
QByteArray inut_nfe(const Inutilizacao& i);

// The authorised NF-e as it is kept: the signed <NFe> and its <protNFe>.
QByteArray nfe_proc(const QByteArray& nfe, const QByteArray& prot_nfe);

// Answers.
struct Protocolo
{
    QString chave, dhRecbto, nProt, digVal, xMotivo;
    int cStat = 0;
    QByteArray xml; // the <protNFe> element as a document of its own
};

struct Retorno
{
    int cStat = 0;
    QString xMotivo, dhRecbto;
    QString nRec; // retEnviNFe (asynchronous), retConsReciNFe
    int tMed = 0; // seconds the authority expects to take
    QString xObs; // retConsStatServ
    std::optional<Protocolo> protocolo;
};

struct RetEvento
{
    int cStat = 0; // the batch's
    QString xMotivo;
    int cStatEvento = 0; // the event's (135, 136, 155 registered)
    QString xMotivoEvento, nProt, dhRegEvento;
    int sequencia = 0;
    QByteArray xml; // the <retEvento> element as a document of its own
};

struct RetInut
{
    int cStat = 0;
    QString xMotivo, nProt, dhRecbto;
    QByteArray xml; // the whole answer
};

// Each reader expects its own root; false with the reason otherwise. The answers were
// validated before they get here: what a reader refuses is what the schema allows but
// the life cycle cannot use (e.g. an authorisation without its protocol number).
bool le_ret_cons_stat_serv(const QByteArray& xml, Retorno* r, QString* erro);
bool le_ret_envi_nfe(const QByteArray& xml, Retorno* r, QString* erro);
bool le_ret_cons_reci_nfe(const QByteArray& xml, Retorno* r, QString* erro);
bool le_ret_cons_sit_nfe(const QByteArray& xml, Retorno* r, QString* erro);
bool le_ret_env_evento(const QByteArray& xml, RetEvento* r, QString* erro);
bool le_ret_inut_nfe(const QByteArray& xml, RetInut* r, QString* erro);

} // namespace transmissao
