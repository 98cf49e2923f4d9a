/*
 * Builds the request messages of the web services as byte strings and reads their answers into the
 * plain structs of the header. Each request opens with abre, which writes the root with its
 * version and the portal namespace; user text passes through e and numbers through n. Each answer
 * goes through Lido, which parses it and accepts it only when its root has the expected name and
 * namespace. The le_ret_* readers then pull children by name and refuse the status codes that
 * arrive without the number they promise.
 */
#include "nfe/transmissao/Mensagens.h"

#include "nfe/xml/DocXml.h"
#include "platform/sefaz/Soap.h"

namespace transmissao {

namespace {

// Escapes markup characters so user text cannot open or close an element.
QByteArray e(const QString& s)
{
    return s.toHtmlEscaped().toUtf8();
}

QByteArray n(qint64 v)
{
    return QByteArray::number(v);
}

} // namespace

// Only a leading declaration is cut, from "<?xml" through the first "?>", with the blanks after it
// trimmed; a declaration without "?>" leaves the input unchanged.
QByteArray elemento(const QByteArray& xml)
{
    if (!xml.startsWith("<?xml"))
        return xml;
    const qsizetype fim = xml.indexOf("?>");
    return fim < 0 ? xml : xml.mid(fim + 2).trimmed();
}

namespace {

QByteArray abre(const char* raiz, const char* versao)
{
    return QByteArray("<") + raiz + " versao=\"" + versao + "\" xmlns=\"" + kNs + "\">";
}

// The text the letters of correction must carry, in the schema's ASCII form.
constexpr char kCondicaoUso[] =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja "
    "relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, aliquota, "
    "diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados cadastrais que "
    "implique "
    "mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

// An answer read for its values: the root checked, children found by name.
class Lido
{
public:
    // On a wrong root name or namespace, erro is set and raiz_ stays null, which each reader
    // checks before reading anything.
    Lido(const QByteArray& xml, const char* raiz, QString* erro) : doc_(nfe::DocXml::le(xml))
    {
        xmlNode* r = doc_.raiz();
        if (!r || !xmlStrEqual(r->name, BAD_CAST raiz) || !r->ns || !xmlStrEqual(r->ns->href, BAD_CAST kNs))
            *erro = QStringLiteral("A resposta não é um %1.").arg(QString::fromLatin1(raiz));
        else
            raiz_ = r;
    }
    xmlNode* raiz() const { return raiz_; }

    // A null parent yields null, so chains of filho through absent elements need no checks of
    // their own.
    static xmlNode* filho(xmlNode* pai, const char* nome) { return pai ? nfe::procura(pai->children, nome) : nullptr; }
    static QString texto(xmlNode* pai, const char* nome) { return nfe::texto_de(filho(pai, nome)); }
    // QString::toInt gives 0 for an absent or non-numeric value, so a missing cStat reads as 0.
    static int numero(xmlNode* pai, const char* nome) { return texto(pai, nome).toInt(); }

    static QByteArray copia(xmlNode* x) { return sefaz::isolado(x); }

private:
    nfe::DocXml doc_;
    xmlNode* raiz_ = nullptr;
};

// Used by the answers whose status sits directly under the root.
void le_cabecalho(xmlNode* r, Retorno* out)
{
    out->cStat = Lido::numero(r, "cStat");
    out->xMotivo = Lido::texto(r, "xMotivo");
    out->dhRecbto = Lido::texto(r, "dhRecbto");
}

// The whole <protNFe> element is copied along with its fields. Status 100 and 150 are treated as
// authorisations, and one without nProt fails the read, leaving out->protocolo unset.
bool le_protocolo(xmlNode* prot, Retorno* out, QString* erro)
{
    xmlNode* inf = Lido::filho(prot, "infProt");
    Protocolo p;
    p.chave = Lido::texto(inf, "chNFe");
    p.dhRecbto = Lido::texto(inf, "dhRecbto");
    p.nProt = Lido::texto(inf, "nProt");
    p.digVal = Lido::texto(inf, "digVal");
    p.cStat = Lido::numero(inf, "cStat");
    p.xMotivo = Lido::texto(inf, "xMotivo");
    p.xml = Lido::copia(prot);
    if ((p.cStat == 100 || p.cStat == 150) && p.nProt.isEmpty()) {
        *erro = QStringLiteral("A autorização veio sem número de protocolo.");
        return false;
    }
    out->protocolo = std::move(p);
    return true;
}

} // namespace

// The offset is taken in seconds and written as sign, hours and minutes: an offset of -10800 gives
// m = 180, so "-03:00" follows the local time.
QString data_hora(const QDateTime& t)
{
    const int s = t.offsetFromUtc();
    const int m = std::abs(s) / 60;
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
           + QStringLiteral("%1%2:%3")
                 .arg(s < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(m / 60, 2, 10, QLatin1Char('0'))
                 .arg(m % 60, 2, 10, QLatin1Char('0'));
}

QByteArray cons_stat_serv(int tpAmb, int cUF)
{
    return abre("consStatServ", "4.00") + "<tpAmb>" + n(tpAmb) + "</tpAmb><cUF>" + n(cUF)
           + "</cUF><xServ>STATUS</xServ></consStatServ>";
}

QByteArray cons_sit_nfe(int tpAmb, const QString& chave)
{
    return abre("consSitNFe", "4.00") + "<tpAmb>" + n(tpAmb) + "</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + e(chave)
           + "</chNFe></consSitNFe>";
}

QByteArray cons_reci_nfe(int tpAmb, const QString& nRec)
{
    return abre("consReciNFe", "4.00") + "<tpAmb>" + n(tpAmb) + "</tpAmb><nRec>" + e(nRec) + "</nRec></consReciNFe>";
}

QByteArray envi_nfe(const QByteArray& nfe, qint64 idLote, bool sincrono)
{
    // indSinc is 1 for a synchronous request and 0 otherwise; the NF-e is embedded with any XML
    // declaration removed.
    return abre("enviNFe", "4.00") + "<idLote>" + n(idLote) + "</idLote><indSinc>" + (sincrono ? "1" : "0")
           + "</indSinc>" + elemento(nfe) + "</enviNFe>";
}

QByteArray evento(const Evento& ev)
{
    // With tipo 110111 and sequence 1, the Id is "ID110111", then the key, then "01", because the
    // sequence is padded to two digits.
    const QByteArray seq = QString::number(ev.sequencia).rightJustified(2, QLatin1Char('0')).toLatin1();
    const QByteArray id = "ID" + n(ev.tipo) + e(ev.chave) + seq;
    QByteArray det;
    // Any tipo other than kCancelamento is written as a letter of correction, with the fixed
    // condition of use.
    if (ev.tipo == kCancelamento)
        det = "<descEvento>Cancelamento</descEvento><nProt>" + e(ev.protocolo) + "</nProt><xJust>" + e(ev.texto)
              + "</xJust>";
    else
        det = "<descEvento>Carta de Correcao</descEvento><xCorrecao>" + e(ev.texto) + "</xCorrecao><xCondUso>"
              + kCondicaoUso + "</xCondUso>";
    // cOrgao is taken from the first two characters of the key.
    return abre("evento", "1.00") + "<infEvento Id=\"" + id + "\"><cOrgao>" + e(ev.chave.left(2)) + "</cOrgao><tpAmb>"
           + n(ev.tpAmb) + "</tpAmb><CNPJ>" + e(ev.cnpj) + "</CNPJ><chNFe>" + e(ev.chave) + "</chNFe><dhEvento>"
           + e(data_hora(ev.quando)) + "</dhEvento><tpEvento>" + n(ev.tipo) + "</tpEvento><nSeqEvento>"
           + n(ev.sequencia) + "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">" + det
           + "</detEvento></infEvento></evento>";
}

QByteArray env_evento(const QByteArray& evento_assinado, qint64 idLote)
{
    return abre("envEvento", "1.00") + "<idLote>" + n(idLote) + "</idLote>" + elemento(evento_assinado)
           + "</envEvento>";
}

QByteArray inut_nfe(const Inutilizacao& i)
{
    // d pads a number with zeros to a fixed width. For example, cUF 35, ano 26, serie 1 and
    // numbers 10 to 12 give "ID3526", then the CNPJ, then "55", "001", "000000010" and
    // "000000012".
    const auto d = [](qint64 v, int w) { return QString::number(v).rightJustified(w, QLatin1Char('0')).toLatin1(); };
    const QByteArray id =
        "ID" + d(i.cUF, 2) + d(i.ano, 2) + e(i.cnpj) + "55" + d(i.serie, 3) + d(i.de, 9) + d(i.ate, 9);
    // In the body only ano keeps its padding; cUF, serie and the numbers are written unpadded.
    return abre("inutNFe", "4.00") + "<infInut Id=\"" + id + "\"><tpAmb>" + n(i.tpAmb)
           + "</tpAmb><xServ>INUTILIZAR</xServ><cUF>" + n(i.cUF) + "</cUF><ano>" + d(i.ano, 2) + "</ano><CNPJ>"
           + e(i.cnpj) + "</CNPJ><mod>55</mod><serie>" + n(i.serie) + "</serie><nNFIni>" + n(i.de) + "</nNFIni><nNFFin>"
           + n(i.ate) + "</nNFFin><xJust>" + e(i.justificativa) + "</xJust></infInut></inutNFe>";
}

QByteArray nfe_proc(const QByteArray& nfe, const QByteArray& prot_nfe)
{
    // Unlike the requests, the stored document gets an XML declaration of its own, and both
    // embedded parts lose theirs.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + abre("nfeProc", "4.00") + elemento(nfe) + elemento(prot_nfe)
           + "</nfeProc>";
}

// No status is refused here; only the header, tMed and xObs are filled.
bool le_ret_cons_stat_serv(const QByteArray& xml, Retorno* r, QString* erro)
{
    Lido l(xml, "retConsStatServ", erro);
    if (!l.raiz())
        return false;
    le_cabecalho(l.raiz(), r);
    r->tMed = Lido::numero(l.raiz(), "tMed");
    r->xObs = Lido::texto(l.raiz(), "xObs");
    return true;
}

bool le_ret_envi_nfe(const QByteArray& xml, Retorno* r, QString* erro)
{
    Lido l(xml, "retEnviNFe", erro);
    if (!l.raiz())
        return false;
    le_cabecalho(l.raiz(), r);
    // When infRec is absent, nRec and tMed keep whatever r held before.
    if (xmlNode* inf = Lido::filho(l.raiz(), "infRec")) {
        r->nRec = Lido::texto(inf, "nRec");
        r->tMed = Lido::numero(inf, "tMed");
    }
    // A 103 batch is only useful with the receipt number it is later queried by, so its absence
    // fails the read.
    if (r->cStat == 103 && r->nRec.isEmpty()) {
        *erro = QStringLiteral("O lote foi recebido sem número de recibo.");
        return false;
    }
    xmlNode* prot = Lido::filho(l.raiz(), "protNFe");
    // An answer without protNFe is a success with protocolo left as it was.
    return !prot || le_protocolo(prot, r, erro);
}

bool le_ret_cons_reci_nfe(const QByteArray& xml, Retorno* r, QString* erro)
{
    Lido l(xml, "retConsReciNFe", erro);
    if (!l.raiz())
        return false;
    le_cabecalho(l.raiz(), r);
    // Here nRec sits directly under the root, not inside infRec.
    r->nRec = Lido::texto(l.raiz(), "nRec");
    // One invoice a batch: the first protocol is the invoice's.
    xmlNode* prot = Lido::filho(l.raiz(), "protNFe");
    return !prot || le_protocolo(prot, r, erro);
}

bool le_ret_cons_sit_nfe(const QByteArray& xml, Retorno* r, QString* erro)
{
    Lido l(xml, "retConsSitNFe", erro);
    if (!l.raiz())
        return false;
    le_cabecalho(l.raiz(), r);
    xmlNode* prot = Lido::filho(l.raiz(), "protNFe");
    return !prot || le_protocolo(prot, r, erro);
}

bool le_ret_env_evento(const QByteArray& xml, RetEvento* r, QString* erro)
{
    Lido l(xml, "retEnvEvento", erro);
    if (!l.raiz())
        return false;
    // An answer without retEvento is accepted with only the batch's status and reason set.
    r->cStat = Lido::numero(l.raiz(), "cStat");
    r->xMotivo = Lido::texto(l.raiz(), "xMotivo");
    if (xmlNode* ret = Lido::filho(l.raiz(), "retEvento")) {
        xmlNode* inf = Lido::filho(ret, "infEvento");
        r->cStatEvento = Lido::numero(inf, "cStat");
        r->xMotivoEvento = Lido::texto(inf, "xMotivo");
        r->nProt = Lido::texto(inf, "nProt");
        r->dhRegEvento = Lido::texto(inf, "dhRegEvento");
        r->sequencia = Lido::numero(inf, "nSeqEvento");
        r->xml = Lido::copia(ret);
        // 135, 136 and 155 mark the event as registered, and each must come with its protocol
        // number.
        const bool registrado = r->cStatEvento == 135 || r->cStatEvento == 136 || r->cStatEvento == 155;
        if (registrado && r->nProt.isEmpty()) {
            *erro = QStringLiteral("O evento foi registrado sem número de protocolo.");
            return false;
        }
    }
    return true;
}

bool le_ret_inut_nfe(const QByteArray& xml, RetInut* r, QString* erro)
{
    Lido l(xml, "retInutNFe", erro);
    if (!l.raiz())
        return false;
    // Unlike the other answers, the status sits inside infInut, and the whole answer is kept
    // instead of one element.
    xmlNode* inf = Lido::filho(l.raiz(), "infInut");
    r->cStat = Lido::numero(inf, "cStat");
    r->xMotivo = Lido::texto(inf, "xMotivo");
    r->nProt = Lido::texto(inf, "nProt");
    r->dhRecbto = Lido::texto(inf, "dhRecbto");
    r->xml = xml;
    // Status 102 is treated as a homologated range, which must carry its protocol number.
    if (r->cStat == 102 && r->nProt.isEmpty()) {
        *erro = QStringLiteral("A inutilização foi homologada sem número de protocolo.");
        return false;
    }
    return true;
}

} // namespace transmissao
