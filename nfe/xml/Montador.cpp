/*
 * Builds the unsigned NFe tree of one invoice from DadosNfe. calcula runs first and gives either
 * the figures or a refusal, and monta_chave gives the access key. One pass then appends ide, emit,
 * dest, each det, total, transp, cobr, pag, infAdic and infRespTec under infNFe, through the small
 * Arvore wrapper over libxml2. The helpers valor, decimal and taxa turn cents and doubles into the
 * fixed-point text the elements take, and texto_nfe cleans each QString text before it is written.
 * The result carries the document, the key and the calculation, or only the refusal.
 */
#include "nfe/xml/Montador.h"

#include "nfe/xml/Chave.h"

#include "core/InvoiceAmounts.h"
#include "core/Rounding.h"

#include <QHash>

namespace nfe {

namespace {

// Reinterprets a C string as libxml2's unsigned-char string type; the bytes are neither copied nor
// changed.
const xmlChar* X(const char* s)
{
    return reinterpret_cast<const xmlChar*>(s);
}

// "123.45" from cents.
QByteArray valor(Centavos c)
{
    // The sign is split off so that division and remainder work on the magnitude: -5 cents gives a
    // = 5, then 0 and "05", so "-0.05"; 12345 gives "123.45".
    const char* sinal = c < 0 ? "-" : "";
    const Centavos a = c < 0 ? -c : c;
    return QByteArray(sinal) + QByteArray::number(static_cast<qlonglong>(a / 100)) + '.'
           + QByteArray::number(static_cast<qlonglong>(a % 100)).rightJustified(2, '0');
}

QByteArray decimal(double v, int casas)
{
    // Rounds with core::roundTo and then prints exactly casas decimals in fixed notation, so 2.5
    // with 4 places gives "2.5000".
    return QByteArray::number(core::roundTo(v, casas), 'f', casas);
}

// Rates: two decimals, or four where the rate has them.
QByteArray taxa(double v)
{
    // Rounded to four places, then compared at two: 18 stays 18 and prints "18.00", while 0.7625
    // rounds to 0.76 at two places, differs, and keeps four as "0.7625".
    const double quatro = core::roundTo(v, 4);
    return core::roundTo(quatro, 2) == quatro ? decimal(quatro, 2) : decimal(quatro, 4);
}

QString digitos(const QString& s)
{
    // Keeps only the characters QChar counts as digits, in order; "12.345-678" gives "12345678",
    // and a text with no digits gives an empty string.
    QString d;
    for (QChar c : s)
        if (c.isDigit())
            d += c;
    return d;
}

// A thin handle on one libxml2 element. Copies share the node, and each call appends a new child
// at the end, so the order of the calls is the order of the elements in the document.
class Arvore
{
public:
    explicit Arvore(xmlNodePtr no) : m_no(no) {}

    // A child with text; an empty text gives no child when the element is optional.
    Arvore filho(const char* nome, const QByteArray& texto) const
    {
        // xmlNewTextChild escapes the text, and with a null namespace the child takes its parent's
        // namespace. An empty text still creates the element.
        return Arvore(xmlNewTextChild(m_no, nullptr, X(nome), X(texto.constData())));
    }
    // The QString form cleans the text with texto_nfe and writes it as UTF-8; the byte-array forms
    // write their bytes unchanged.
    Arvore filho(const char* nome, const QString& texto) const { return filho(nome, texto_nfe(texto).toUtf8()); }
    Arvore filho(const char* nome, const char* texto) const { return filho(nome, QByteArray(texto)); }
    Arvore filho(const char* nome, qint64 numero) const { return filho(nome, QByteArray::number(numero)); }
    void opcional(const char* nome, const QString& texto) const
    {
        // Skips the element when the text is blank after cleaning, for example only spaces or
        // tabs.
        if (!texto_nfe(texto).isEmpty())
            filho(nome, texto);
    }
    // A child with no text, which holds further children.
    Arvore grupo(const char* nome) const { return Arvore(xmlNewChild(m_no, nullptr, X(nome), nullptr)); }
    xmlNodePtr no() const { return m_no; }

private:
    xmlNodePtr m_no;
};

// Writes one address group. nro becomes "S/N" when it is blank. CEP is always written for the
// issuer, but for a recipient only when it has digits.
void endereco(const Arvore& pai, const char* nome, const Endereco& e, bool emitente)
{
    Arvore g = pai.grupo(nome);
    g.filho("xLgr", e.logradouro);
    g.filho("nro", texto_nfe(e.numero).isEmpty() ? QStringLiteral("S/N") : e.numero);
    g.opcional("xCpl", e.complemento);
    g.filho("xBairro", e.bairro);
    g.filho("cMun", QString::number(e.cod_municipio));
    g.filho("xMun", e.municipio);
    g.filho("UF", e.uf);
    if (emitente || !digitos(e.cep).isEmpty())
        g.filho("CEP", digitos(e.cep));
    g.filho("cPais", "1058");
    g.filho("xPais", "Brasil");
    g.opcional("fone", digitos(e.fone));
}

void documento(const Arvore& pai, const QString& numero)
{
    // Eleven digits make a CPF; any other length, empty included, is written as CNPJ.
    const QString d = so_digitos(numero);
    pai.filho(d.size() == 11 ? "CPF" : "CNPJ", d);
}

QString data_hora(const QDateTime& dh)
{
    // The offset comes from the QDateTime itself, in seconds east of UTC: -10800 gives h = 3, m =
    // 0 and the suffix "-03:00". The clock time is printed as the value holds it.
    const int seg = dh.offsetFromUtc();
    const int h = std::abs(seg) / 3600;
    const int m = (std::abs(seg) % 3600) / 60;
    return dh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char(seg < 0 ? '-' : '+')
           + QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

void icms(const Arvore& imposto, const Calculo& c, const Item& it, const ItemCalculado& ic, double aliquota,
          double aliquota_st)
{
    // CST 40, 41 and 50 share one group.
    const QByteArray grupo = "ICMS" + (c.cst == u"41" ? QByteArray("40") : c.cst.toLatin1());
    // Only "41" is mapped to the ICMS40 group; any other CST names its own group, so "20" gives
    // ICMS20.
    Arvore g = imposto.grupo("ICMS").grupo(grupo.constData());
    g.filho("orig", QByteArray::number(it.origem));
    g.filho("CST", c.cst);
    // CST 41 carries only orig and CST.
    if (c.cst == u"41")
        return;
    // CST 30 has no own-operation base or tax, only the ST part below.
    if (c.cst != u"30") {
        g.filho("modBC", "3"); // the operation's value
        // The base reduction is written only for CST 20 and 70.
        if (c.cst == u"20" || c.cst == u"70")
            g.filho("pRedBC", taxa(c.reducao));
        g.filho("vBC", valor(ic.base_icms));
        g.filho("pICMS", taxa(aliquota));
        g.filho("vICMS", valor(ic.icms));
    }
    // The ST fields use the MVA margin and the ST rate that monta_nfe rounds.
    if (c.cst == u"10" || c.cst == u"30" || c.cst == u"70") {
        g.filho("modBCST", "4"); // added value margin
        g.filho("pMVAST", taxa(c.mva_st));
        g.filho("vBCST", valor(ic.base_st));
        g.filho("pICMSST", taxa(aliquota_st));
        g.filho("vICMSST", valor(ic.st));
    }
}

void pis_cofins(const Arvore& imposto, const char* tributo, const QString& cst, Centavos base, double aliq,
                Centavos v)
{
    // Element names are built from the tax name: for "PIS" the groups are PISAliq, PISNT or
    // PISOutr, and the rate and value are pPIS and vPIS.
    const QByteArray t(tributo);
    Arvore g = imposto.grupo(t.constData());
    // CST 01 and 02 carry the base, the rate and the value.
    if (cst == u"01" || cst == u"02") {
        Arvore a = g.grupo((t + "Aliq").constData());
        a.filho("CST", cst);
        a.filho("vBC", valor(base));
        a.filho(("p" + t).constData(), taxa(aliq));
        a.filho(("v" + t).constData(), valor(v));
    } else if (QStringList{QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09")}.contains(cst)) {
        g.grupo((t + "NT").constData()).filho("CST", cst);
    } else {
        // Any other CST, blank included, goes to the Outr group with a zero base, rate and value.
        Arvore o = g.grupo((t + "Outr").constData());
        o.filho("CST", cst);
        o.filho("vBC", valor(0));
        o.filho(("p" + t).constData(), taxa(0));
        o.filho(("v" + t).constData(), valor(0));
    }
}

} // namespace

int codigo_uf(const QString& uf)
{
    static const QHash<QString, int> codigos{
        {QStringLiteral("RO"), 11}, {QStringLiteral("AC"), 12}, {QStringLiteral("AM"), 13}, {QStringLiteral("RR"), 14}, {QStringLiteral("PA"), 15}, {QStringLiteral("AP"), 16}, {QStringLiteral("TO"), 17},
        {QStringLiteral("MA"), 21}, {QStringLiteral("PI"), 22}, {QStringLiteral("CE"), 23}, {QStringLiteral("RN"), 24}, {QStringLiteral("PB"), 25}, {QStringLiteral("PE"), 26}, {QStringLiteral("AL"), 27},
        {QStringLiteral("SE"), 28}, {QStringLiteral("BA"), 29}, {QStringLiteral("MG"), 31}, {QStringLiteral("ES"), 32}, {QStringLiteral("RJ"), 33}, {QStringLiteral("SP"), 35}, {QStringLiteral("PR"), 41},
        {QStringLiteral("SC"), 42}, {QStringLiteral("RS"), 43}, {QStringLiteral("MS"), 50}, {QStringLiteral("MT"), 51}, {QStringLiteral("GO"), 52}, {QStringLiteral("DF"), 53}};
    // The key is trimmed and uppercased, so " sp" finds SP; anything not in the table gives 0.
    return codigos.value(uf.trimmed().toUpper(), 0);
}

QString texto_nfe(const QString& s)
{
    QString r = s;
    // Replaces the controls below 0x20 and the range 0x7f to 0x9f with spaces, then trims:
    // "a\tb\n" becomes "a b".
    for (QChar& c : r)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            c = u' ';
    return r.trimmed();
}

MontagemNfe monta_nfe(const DadosNfe& dados)
{
    MontagemNfe m;
    ResultadoCalculo r = calcula(dados);
    // When calcula refuses, only recusa is set and no document is built; prepara_nfe passes the
    // refusal on.
    if (!r.calculo) {
        m.recusa = r.recusa;
        return m;
    }
    // These are references into r.calculo; they stay valid only until r.calculo is moved out at
    // the end.
    const Calculo& c = *r.calculo;
    const Nota& nota = dados.nota;
    const Emitente& emi = dados.emitente;
    const Destinatario& dest = dados.destinatario;
    const Configuracao& cfg = dados.configuracao;
    const Totais& t = c.totais;

    // The key is built before the tree because the Id attribute and cDV both read it.
    PartesChave pc;
    pc.uf = codigo_uf(emi.endereco.uf);
    pc.ano = nota.emissao.date().year();
    pc.mes = nota.emissao.date().month();
    pc.cnpj = so_digitos(emi.cnpj);
    pc.serie = cfg.serie;
    pc.numero = nota.numero;
    pc.tipo_emissao = cfg.tp_emis;
    pc.codigo_numerico = nota.codigo_numerico;
    m.chave = monta_chave(pc);

    xmlDocPtr doc = xmlNewDoc(X("1.0"));
    xmlNodePtr raiz = xmlNewNode(nullptr, X("NFe"));
    // The namespace is declared once on the root; each child made later with a null namespace
    // takes it from its parent.
    xmlSetNs(raiz, xmlNewNs(raiz, X(kNsNfe), nullptr));
    xmlDocSetRootElement(doc, raiz);
    // The tree is placed in m.doc as soon as it has a root, before any child is added.
    m.doc = DocXml(doc);

    Arvore inf = Arvore(raiz).grupo("infNFe");
    xmlNewProp(inf.no(), X("versao"), X("4.00"));
    // Id is "NFe" followed by the key.
    xmlNewProp(inf.no(), X("Id"), X(("NFe" + m.chave).toLatin1().constData()));

    Arvore ide = inf.grupo("ide");
    ide.filho("cUF", QByteArray::number(pc.uf));
    // The numeric code is zero-padded to eight digits: 1234 gives "00001234".
    ide.filho("cNF", QByteArray::number(nota.codigo_numerico).rightJustified(8, '0'));
    ide.filho("natOp", nota.natureza);
    ide.filho("mod", "55");
    ide.filho("serie", QByteArray::number(cfg.serie));
    ide.filho("nNF", nota.numero);
    ide.filho("dhEmi", data_hora(nota.emissao));
    // dhSaiEnt appears only when the exit date-time is valid.
    if (nota.saida.isValid())
        ide.filho("dhSaiEnt", data_hora(nota.saida));
    ide.filho("tpNF", "1");
    ide.filho("idDest", c.interestadual ? "2" : "1");
    ide.filho("cMunFG", QByteArray::number(emi.endereco.cod_municipio));
    ide.filho("tpImp", "1");
    ide.filho("tpEmis", QByteArray::number(cfg.tp_emis));
    // The check digit is the key's last character.
    ide.filho("cDV", m.chave.right(1));
    ide.filho("tpAmb", QByteArray::number(cfg.ambiente));
    ide.filho("finNFe", "1");
    // indFinal is 1 unless core::eh_revenda reports the customer type as resale.
    const bool consumidor = !core::eh_revenda(nota.tipo_cliente);
    ide.filho("indFinal", consumidor ? "1" : "0");
    ide.filho("indPres", QByteArray::number(cfg.ind_pres));
    if (cfg.ind_pres == 2 || cfg.ind_pres == 3 || cfg.ind_pres == 4 || cfg.ind_pres == 9)
        ide.filho("indIntermed", "0"); // sold by the firm itself
    ide.filho("procEmi", "0");
    ide.filho("verProc", cfg.versao_programa);
    // Any emission type other than 1 needs the contingency time and its justification.
    if (cfg.tp_emis != 1) {
        ide.filho("dhCont", data_hora(cfg.dh_cont));
        ide.filho("xJust", cfg.x_just);
    }

    Arvore em = inf.grupo("emit");
    em.filho("CNPJ", so_digitos(emi.cnpj));
    em.filho("xNome", emi.razao_social);
    em.opcional("xFant", emi.fantasia);
    endereco(em, "enderEmit", emi.endereco, true);
    em.filho("IE", digitos(emi.ie));
    em.opcional("IEST", digitos(emi.iest));
    em.filho("CRT", QByteArray::number(emi.crt));

    Arvore de = inf.grupo("dest");
    documento(de, dest.cnpj_cpf);
    // The authority wants this name on every test-environment NF-e.
    de.filho("xNome", cfg.ambiente == 2 ? QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                                        : dest.nome);
    endereco(de, "enderDest", dest.endereco, false);
    // The recipient IE is cleaned and uppercased. " isento " gives ISENTO, which means indIEDest 2
    // and no IE. A text with no digits gives 9. Anything with digits gives 1 plus the digits.
    const QString ie = texto_nfe(dest.ie).toUpper();
    if (ie == u"ISENTO") {
        de.filho("indIEDest", "2");
    } else if (digitos(ie).isEmpty()) {
        de.filho("indIEDest", "9");
    } else {
        de.filho("indIEDest", "1");
        de.filho("IE", digitos(ie));
    }
    de.opcional("email", dest.email);

    // The two ICMS rates are rounded once to core::kCasasValor places and shared by every item.
    const double aliquota = core::roundTo(nota.icms, core::kCasasValor);
    const double aliquota_st = core::roundTo(nota.icms_st, core::kCasasValor);
    for (std::size_t i = 0; i < dados.itens.size(); ++i) {
        const Item& it = dados.itens[i];
        // c.itens is read at the same index as dados.itens, so calcula's item list must match the
        // input items one to one.
        const ItemCalculado& ic = c.itens[i];
        Arvore det = inf.grupo("det");
        // nItem counts from 1.
        xmlNewProp(det.no(), X("nItem"), X(QByteArray::number(static_cast<qulonglong>(i + 1)).constData()));
        Arvore p = det.grupo("prod");
        // A blank GTIN is written as "SEM GTIN" in both cEAN and cEANTrib.
        const QString gtin = texto_nfe(it.gtin).isEmpty() ? QStringLiteral("SEM GTIN") : it.gtin;
        p.filho("cProd", it.codigo);
        p.filho("cEAN", gtin);
        p.filho("xProd", core::descricao_item(texto_nfe(it.produto), texto_nfe(it.ordem_compra)));
        p.filho("NCM", digitos(it.ncm));
        p.opcional("CEST", digitos(it.cest));
        p.filho("CFOP", QByteArray::number(c.cfop));
        p.filho("uCom", it.unidade);
        p.filho("qCom", decimal(it.quantidade, 4));
        // The unit price without IPI is written with ten decimals.
        p.filho("vUnCom", decimal(ic.preco_sem_ipi, 10));
        p.filho("vProd", valor(ic.produtos));
        p.filho("cEANTrib", gtin);
        p.filho("uTrib", it.unidade);
        p.filho("qTrib", decimal(it.quantidade, 4));
        p.filho("vUnTrib", decimal(ic.preco_sem_ipi, 10));
        // Freight, insurance and other charges appear on an item only when they are nonzero.
        if (ic.frete)
            p.filho("vFrete", valor(ic.frete));
        if (ic.seguro)
            p.filho("vSeg", valor(ic.seguro));
        if (ic.outras)
            p.filho("vOutro", valor(ic.outras));
        p.filho("indTot", "1");
        if (!texto_nfe(it.ordem_compra).isEmpty())
            p.filho("xPed", it.ordem_compra);

        Arvore imp = det.grupo("imposto");
        icms(imp, c, it, ic, aliquota, aliquota_st);
        Arvore ipi = imp.grupo("IPI");
        // A blank enquadramento is written as "999".
        ipi.filho("cEnq", texto_nfe(it.ipi_enquadramento).isEmpty() ? QStringLiteral("999") : it.ipi_enquadramento);
        // A blank IPI CST becomes "50", which falls in the taxed group. 00, 49, 50 and 99 use
        // IPITrib with the product value as base; any other code uses IPINT.
        const QString ipi_cst = texto_nfe(it.ipi_cst).isEmpty() ? QStringLiteral("50") : it.ipi_cst;
        if (ipi_cst == u"00" || ipi_cst == u"49" || ipi_cst == u"50" || ipi_cst == u"99") {
            Arvore trib = ipi.grupo("IPITrib");
            trib.filho("CST", ipi_cst);
            trib.filho("vBC", valor(ic.produtos));
            trib.filho("pIPI", taxa(it.ipi));
            trib.filho("vIPI", valor(ic.ipi));
        } else {
            ipi.grupo("IPINT").filho("CST", ipi_cst);
        }
        // The item's PIS and COFINS CST win over the configuration's when they are not empty. Both
        // calls below pass ic.base_pis as the base.
        const QString pis_cst = it.pis_cst.isEmpty() ? cfg.pis_cst : it.pis_cst;
        const QString cofins_cst = it.cofins_cst.isEmpty() ? cfg.cofins_cst : it.cofins_cst;
        pis_cofins(imp, "PIS", pis_cst, ic.base_pis, cfg.pis, ic.pis);
        pis_cofins(imp, "COFINS", cofins_cst, ic.base_pis, cfg.cofins, ic.cofins);
        // The IBS/CBS group is added only when the configuration enables it. vIBS is the sum of
        // the state and municipal parts.
        if (cfg.ibscbs) {
            Arvore ib = imp.grupo("IBSCBS");
            ib.filho("CST", it.ibscbs_cst.isEmpty() ? cfg.ibscbs_cst : it.ibscbs_cst);
            ib.filho("cClassTrib", it.ibscbs_classificacao.isEmpty() ? cfg.ibscbs_classificacao : it.ibscbs_classificacao);
            Arvore g = ib.grupo("gIBSCBS");
            g.filho("vBC", valor(ic.base_ibscbs));
            Arvore uf = g.grupo("gIBSUF");
            uf.filho("pIBSUF", taxa(cfg.ibs_uf));
            uf.filho("vIBSUF", valor(ic.ibs_uf));
            Arvore mun = g.grupo("gIBSMun");
            mun.filho("pIBSMun", taxa(cfg.ibs_mun));
            mun.filho("vIBSMun", valor(ic.ibs_mun));
            g.filho("vIBS", valor(ic.ibs_uf + ic.ibs_mun));
            Arvore cbs = g.grupo("gCBS");
            cbs.filho("pCBS", taxa(cfg.cbs));
            cbs.filho("vCBS", valor(ic.cbs));
        }
    }

    // The totals come from calcula; fields this code never fills are written as "0.00".
    Arvore tot = inf.grupo("total");
    Arvore it = tot.grupo("ICMSTot");
    it.filho("vBC", valor(t.base_icms));
    it.filho("vICMS", valor(t.icms));
    it.filho("vICMSDeson", valor(0));
    it.filho("vFCP", valor(0));
    it.filho("vBCST", valor(t.base_st));
    it.filho("vST", valor(t.st));
    it.filho("vFCPST", valor(0));
    it.filho("vFCPSTRet", valor(0));
    it.filho("vProd", valor(t.produtos));
    it.filho("vFrete", valor(t.frete));
    it.filho("vSeg", valor(t.seguro));
    it.filho("vDesc", valor(0));
    it.filho("vII", valor(0));
    it.filho("vIPI", valor(t.ipi));
    it.filho("vIPIDevol", valor(0));
    it.filho("vPIS", valor(t.pis));
    it.filho("vCOFINS", valor(t.cofins));
    it.filho("vOutro", valor(t.outras));
    it.filho("vNF", valor(t.nota));
    // The IBS/CBS totals are under the same switch as the per-item groups.
    if (cfg.ibscbs) {
        Arvore ib = tot.grupo("IBSCBSTot");
        ib.filho("vBCIBSCBS", valor(t.base_ibscbs));
        Arvore gibs = ib.grupo("gIBS");
        Arvore uf = gibs.grupo("gIBSUF");
        uf.filho("vDif", valor(0));
        uf.filho("vDevTrib", valor(0));
        uf.filho("vIBSUF", valor(t.ibs_uf));
        Arvore mun = gibs.grupo("gIBSMun");
        mun.filho("vDif", valor(0));
        mun.filho("vDevTrib", valor(0));
        mun.filho("vIBSMun", valor(t.ibs_mun));
        gibs.filho("vIBS", valor(t.ibs_uf + t.ibs_mun));
        gibs.filho("vCredPres", valor(0));
        gibs.filho("vCredPresCondSus", valor(0));
        Arvore gcbs = ib.grupo("gCBS");
        gcbs.filho("vDif", valor(0));
        gcbs.filho("vDevTrib", valor(0));
        gcbs.filho("vCBS", valor(t.cbs));
        gcbs.filho("vCredPres", valor(0));
        gcbs.filho("vCredPresCondSus", valor(0));
    }

    const Transporte& tr = dados.transporte;
    Arvore transp = inf.grupo("transp");
    // frete 1 gives "0", 2 gives "1", and any other value gives "9".
    transp.filho("modFrete", tr.frete == 1 ? "0" : tr.frete == 2 ? "1" : "9");
    if (tr.tem_transportadora) {
        Arvore ta = transp.grupo("transporta");
        const QString d = so_digitos(tr.cnpj_cpf);
        // The transporter's document is written only when it has 11 or 14 digits.
        if (d.size() == 11 || d.size() == 14)
            documento(ta, d);
        ta.opcional("xNome", tr.nome);
        const QString ie_t = texto_nfe(tr.ie).toUpper();
        // IE is ISENTO as written, or else its digits; with neither it is left out.
        if (ie_t == u"ISENTO" || !digitos(ie_t).isEmpty())
            ta.filho("IE", ie_t == u"ISENTO" ? ie_t : digitos(ie_t));
        ta.opcional("xEnder", tr.endereco);
        ta.opcional("xMun", tr.municipio);
        ta.opcional("UF", tr.uf.toUpper());
    }
    // A vehicle is told only within the state.
    QString placa = tr.placa.toUpper();
    // The plate is uppercased and its hyphens removed, so "abc-1234" gives "ABC1234"; a blank
    // plate gives no veicTransp.
    placa.remove(u'-');
    placa = texto_nfe(placa);
    if (!c.interestadual && !placa.isEmpty()) {
        Arvore v = transp.grupo("veicTransp");
        v.filho("placa", placa);
        v.opcional("UF", tr.uf_placa.toUpper());
    }
    // The vol group is made only when at least one volume field has content, so no empty vol
    // appears.
    const bool tem_volume = tr.quantidade > 0 || !texto_nfe(tr.especie).isEmpty() || !texto_nfe(tr.marca).isEmpty()
                            || !texto_nfe(tr.numero).isEmpty() || tr.peso_bruto > 0 || tr.peso_liquido > 0;
    if (tem_volume) {
        Arvore vol = transp.grupo("vol");
        if (tr.quantidade > 0)
            vol.filho("qVol", QByteArray::number(tr.quantidade));
        vol.opcional("esp", tr.especie);
        vol.opcional("marca", tr.marca);
        vol.opcional("nVol", tr.numero);
        if (tr.peso_liquido > 0)
            vol.filho("pesoL", decimal(tr.peso_liquido, 3));
        if (tr.peso_bruto > 0)
            vol.filho("pesoB", decimal(tr.peso_bruto, 3));
    }

    // Instalments make a term sale: they add cobr, and they set indPag to 1 and tPag from
    // t_pag_prazo.
    const bool a_prazo = !nota.parcelas.empty();
    if (a_prazo) {
        Arvore cobr = inf.grupo("cobr");
        Arvore fat = cobr.grupo("fat");
        // The bill number is the invoice number. The original and net values both equal the
        // invoice total, with no discount.
        fat.filho("nFat", QByteArray::number(nota.numero));
        fat.filho("vOrig", valor(t.nota));
        fat.filho("vDesc", valor(0));
        fat.filho("vLiq", valor(t.nota));
        for (std::size_t k = 0; k < nota.parcelas.size(); ++k) {
            Arvore dup = cobr.grupo("dup");
            // Instalments are numbered from 1 and zero-padded to three digits: the second is
            // "002".
            dup.filho("nDup", QByteArray::number(static_cast<qulonglong>(k + 1)).rightJustified(3, '0'));
            dup.filho("dVenc", nota.parcelas[k].vencimento.toString(QStringLiteral("yyyy-MM-dd")));
            // The instalment value is turned into cents by centavos before formatting.
            dup.filho("vDup", valor(centavos(nota.parcelas[k].valor)));
        }
    }
    // Payment is one detPag for the whole invoice total.
    Arvore pag = inf.grupo("pag").grupo("detPag");
    pag.filho("indPag", a_prazo ? "1" : "0");
    pag.filho("tPag", a_prazo ? cfg.t_pag_prazo : cfg.t_pag_vista);
    pag.filho("vPag", valor(t.nota));

    // The additional data on one line.
    QStringList linhas;
    // Blank lines are dropped and the rest are joined by one space: "a\n\n b" gives "a b".
    for (const QString& l : nota.dados_adicionais.split(u'\n'))
        if (!texto_nfe(l).isEmpty())
            linhas << texto_nfe(l);
    if (!linhas.isEmpty())
        inf.grupo("infAdic").filho("infCpl", linhas.join(u' '));

    const ResponsavelTecnico& rt = dados.responsavel;
    // The technical-responsible group appears only when its CNPJ has digits.
    if (!so_digitos(rt.cnpj).isEmpty()) {
        Arvore resp = inf.grupo("infRespTec");
        resp.filho("CNPJ", so_digitos(rt.cnpj));
        resp.filho("xContato", rt.contato);
        resp.filho("email", rt.email);
        resp.filho("fone", digitos(rt.fone));
    }

    // This move comes last, because c and t refer into r.calculo.
    m.calculo = std::move(r.calculo);
    return m;
}

} // namespace nfe
