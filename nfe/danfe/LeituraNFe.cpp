/*
 * Reads an invoice's XML in two passes and returns a Nota. First, Leitor streams the bytes through
 * QXmlStreamReader into a small No tree of local names, attributes Id and nItem, and trimmed
 * texts. It refuses a DTD, a root outside the layout's namespace, malformed XML, and anything past
 * the depth, element and text limits. Then nota walks that tree by paths of local names and copies
 * the texts as they are. It checks the key's check digit, the item count, and that a protocol
 * names the same key. le_nfe checks size and emptiness before either pass and puts any reason into
 * one message.
 */
#include "nfe/danfe/LeituraNFe.h"

#include <QXmlStreamReader>

#include <vector>

namespace danfe {

namespace {

// Only the root's namespace is compared against this; every element below the root is then found
// by its local name alone.
const QString kNamespace = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Limits far beyond any valid invoice (990 items; no text over 5,000 characters), so a
// hostile document costs little memory and time before it is refused.
constexpr int kMaxProfundidade = 40;
// Counted across the whole document by Leitor::nos_, the root included.
constexpr qsizetype kMaxNos = 400000;
// Applies to each element's own text after its character pieces are joined, so the limit is per
// element, not per document.
constexpr qsizetype kMaxTexto = 5000;
// A document with more det groups than this is refused as a whole, not cut short.
constexpr qsizetype kMaxItens = 990;

// The document as a small tree of elements by local name, with their own text.
struct No
{
    // Local name only; the namespace prefix is not part of it.
    QString nome;
    // The element's non-whitespace character pieces joined, then trimmed once its end tag is read.
    QString texto;
    // Every other attribute is dropped while the tree is built.
    QString id, item; // the attributes the printout reads: Id, nItem
    std::vector<No> filhos;

    // Linear scan that returns the first child of that name; later siblings with the same name are
    // reached only by iterating filhos, as nota does for det, vol and dup.
    const No* filho(QStringView n) const
    {
        for (const No& f : filhos)
            if (f.nome == n)
                return &f;
        return nullptr;
    }
    // The element at a path of local names ("enderEmit/xLgr"); null when absent.
    const No* em(QStringView caminho) const
    {
        // Each part of the path steps one level down; the first missing part ends the walk with
        // null.
        const No* n = this;
        for (const QStringView parte : caminho.split(u'/')) {
            n = n ? n->filho(parte) : nullptr;
            if (!n)
                return nullptr;
        }
        return n;
    }
    // An absent element and an empty one both give an empty string, so callers cannot tell them
    // apart.
    QString operator()(QStringView caminho) const
    {
        const No* n = em(caminho);
        return n ? n->texto : QString();
    }
    // Lets paths be written as plain literals; they are read as Latin-1, which covers the ASCII
    // names used here.
    QString operator()(const char* caminho) const { return (*this)(QStringView(QString::fromLatin1(caminho))); }
};

// Built over one byte array and meant for a single call to le; its reader and node count carry
// over between calls.
class Leitor
{
public:
    explicit Leitor(const QByteArray& xml) : r_(xml) {}

    // The root element, or nothing with the reason in erro.
    std::optional<No> le(QString& erro)
    {
        // Tokens before the first start element (declaration, comments, blanks) are skipped; a DTD
        // among them ends the read at once.
        No raiz;
        while (!r_.atEnd()) {
            const auto token = r_.readNext();
            if (token == QXmlStreamReader::DTD) {
                erro = QStringLiteral("o XML traz uma declaração de tipo de documento (DTD), que uma NF-e não tem.");
                return std::nullopt;
            }
            if (token == QXmlStreamReader::StartElement) {
                if (r_.namespaceUri() != kNamespace) {
                    erro = QStringLiteral("o elemento raiz %1 não é do leiaute da NF-e.").arg(r_.name().toString());
                    return std::nullopt;
                }
                // Only the root is built into the tree; reading stops at its end tag.
                if (!elemento(raiz, 1, erro)) {
                    // An empty erro means the reader itself failed, not a limit, so its position
                    // is reported instead.
                    if (erro.isEmpty())
                        erro = mal_formado();
                    return std::nullopt;
                }
                break;
            }
        }
        // What follows the root must be well formed too (comments, blanks).
        while (!r_.atEnd() && !r_.hasError())
            r_.readNext();
        if (r_.hasError()) {
            erro = mal_formado();
            return std::nullopt;
        }
        // No start element was ever seen, for example a file that holds only a declaration or
        // comments.
        if (raiz.nome.isEmpty()) {
            erro = QStringLiteral("o arquivo não contém um documento XML.");
            return std::nullopt;
        }
        return raiz;
    }

private:
    QString mal_formado() const
    {
        return QStringLiteral("XML mal formado: %1 (linha %2, coluna %3).")
            .arg(r_.errorString())
            .arg(r_.lineNumber())
            .arg(r_.columnNumber());
    }

    // Reads the element the reader stands on, to its end.
    bool elemento(No& no, int profundidade, QString& erro)
    {
        // The root enters at depth 1, so a chain of 41 nested elements is refused; every element,
        // nested or not, adds one to nos_.
        if (profundidade > kMaxProfundidade || ++nos_ > kMaxNos) {
            erro = QStringLiteral("o XML excede os limites de uma NF-e.");
            return false;
        }
        no.nome = r_.name().toString();
        const QXmlStreamAttributes atributos = r_.attributes();
        no.id = atributos.value(QLatin1String("Id")).toString();
        no.item = atributos.value(QLatin1String("nItem")).toString();
        while (!r_.atEnd()) {
            switch (r_.readNext()) {
            case QXmlStreamReader::StartElement:
                no.filhos.emplace_back();
                // Recursion follows nesting, which kMaxProfundidade bounds; the child is placed
                // first so it is filled in place.
                if (!elemento(no.filhos.back(), profundidade + 1, erro))
                    return false;
                break;
            case QXmlStreamReader::Characters:
                // The indentation between a group's elements is not its text.
                if (r_.isWhitespace())
                    break;
                // Text may come in several pieces (entities, CDATA), so it is appended rather than
                // assigned.
                no.texto += r_.text();
                // Checked after each append, so one large piece is kept in memory until this test
                // refuses it.
                if (no.texto.size() > kMaxTexto) {
                    erro = QStringLiteral("o elemento %1 tem mais de %2 caracteres.").arg(no.nome).arg(kMaxTexto);
                    return false;
                }
                break;
            case QXmlStreamReader::EndElement:
                // Surrounding blanks inside a text element are dropped: " x " becomes "x".
                no.texto = no.texto.trimmed();
                return true;
            default:
                break;
            }
        }
        // The input ended before this element's end tag; false whenever the reader reports the
        // error it raises for that.
        return !r_.hasError();
    }

    QXmlStreamReader r_;
    qsizetype nos_ = 0;
};

// Only ASCII digits pass; an empty string is not digits.
bool digitos(const QString& t)
{
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return !t.isEmpty();
}

// The access key's check digit: modulo 11 with weights 2 to 9 from the right.
bool chave_valida(const QString& chave)
{
    if (chave.size() != 44 || !digitos(chave))
        return false;
    int soma = 0, peso = 2;
    for (qsizetype i = 42; i >= 0; --i) {
        soma += (chave[i].unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    const int dv = resto < 2 ? 0 : 11 - resto;
    return chave[43].unicode() - u'0' == dv;
}

// The only element child of a group whose name varies (ICMS00, ICMS10, ICMSSN102...).
const No* unico(const No* grupo)
{
    // Takes the first child without looking at its name, since the name varies with the tax
    // situation; a null or empty group gives null.
    return grupo && !grupo->filhos.empty() ? &grupo->filhos.front() : nullptr;
}

Endereco endereco(const No* n)
{
    // A missing address group leaves every field empty.
    if (!n)
        return {};
    const No& e = *n;
    return {e("xLgr"), e("nro"), e("xCpl"), e("xBairro"), e("xMun"), e("UF"), e("CEP"), e("fone")};
}

QString documento(const No& n)
{
    // The first of CNPJ, CPF or idEstrangeiro present, tried in that order.
    for (const QStringView tag : {u"CNPJ", u"CPF", u"idEstrangeiro"})
        if (const No* d = n.filho(tag))
            return d->texto;
    return {};
}

Item item(const No& det)
{
    Item i;
    i.numero = det.item;
    // Without a prod group the item's fields are looked up directly under det.
    const No& prod = det.filho(u"prod") ? *det.filho(u"prod") : det;
    i.codigo = prod("cProd");
    i.descricao = prod("xProd");
    i.ncm = prod("NCM");
    i.cfop = prod("CFOP");
    i.unidade = prod("uCom");
    i.quantidade = prod("qCom");
    i.valor_unitario = prod("vUnCom");
    i.valor_total = prod("vProd");
    i.desconto = prod("vDesc");
    i.info_adicional = det("infAdProd");
    if (const No* icms = unico(det.em(u"imposto/ICMS"))) {
        const QString cst = (*icms)("CST");
        // Origin and situation joined into one code: orig "0" with CST "00" gives "000"; with no
        // CST, orig "0" and CSOSN "102" give "0102".
        i.cst = (*icms)("orig") + (cst.isEmpty() ? (*icms)("CSOSN") : cst);
        i.base_icms = (*icms)("vBC");
        i.aliquota_icms = (*icms)("pICMS");
        i.valor_icms = (*icms)("vICMS");
    }
    // Only a taxed IPI group fills these; any other IPI form leaves them empty.
    if (const No* ipi = det.em(u"imposto/IPI/IPITrib")) {
        i.aliquota_ipi = (*ipi)("pIPI");
        i.valor_ipi = (*ipi)("vIPI");
    }
    return i;
}

std::optional<Nota> nota(const No& raiz, QString& erro)
{
    const No* nfe = nullptr;
    const No* prot = nullptr;
    // An nfeProc carries the NFe and the protocol side by side; a bare NFe has no protocol, so it
    // never counts as authorised.
    if (raiz.nome == u"nfeProc") {
        nfe = raiz.filho(u"NFe");
        prot = raiz.em(u"protNFe/infProt");
    } else if (raiz.nome == u"NFe") {
        nfe = &raiz;
    } else {
        erro = QStringLiteral("o documento %1 não é uma NF-e nem uma NF-e com protocolo (nfeProc).").arg(raiz.nome);
        return std::nullopt;
    }
    const No* inf = nfe ? nfe->filho(u"infNFe") : nullptr;
    if (!inf) {
        erro = QStringLiteral("o documento não tem o grupo infNFe.");
        return std::nullopt;
    }
    Nota n;
    // The Id carries the key after the "NFe" prefix; an Id without the prefix is taken whole and
    // must still pass the check.
    n.chave = inf->id.startsWith(QLatin1String("NFe")) ? inf->id.mid(3) : inf->id;
    if (!chave_valida(n.chave)) {
        // The raw Id is cut to 60 characters so a huge attribute does not flood the message.
        erro = QStringLiteral("a chave de acesso \"%1\" não tem 44 dígitos com o dígito verificador correto.")
                   .arg(inf->id.left(60));
        return std::nullopt;
    }
    const No& x = *inf;
    n.natureza = x("ide/natOp");
    n.modelo = x("ide/mod");
    n.serie = x("ide/serie");
    n.numero = x("ide/nNF");
    n.emissao = x("ide/dhEmi");
    n.saida = x("ide/dhSaiEnt");
    n.tipo = x("ide/tpNF");
    n.ambiente = x("ide/tpAmb");
    n.emissao_tipo = x("ide/tpEmis");

    if (const No* e = x.filho(u"emit")) {
        n.emitente = {documento(*e), (*e)("xNome"), (*e)("xFant"), (*e)("IE"), (*e)("IEST"), endereco(e->filho(u"enderEmit"))};
    }
    if (const No* d = x.filho(u"dest")) {
        n.destinatario = {documento(*d), (*d)("xNome"), (*d)("IE"), endereco(d->filho(u"enderDest"))};
    }
    // Items keep the document's order; only direct det children of infNFe are read.
    for (const No& f : x.filhos) {
        if (f.nome != u"det")
            continue;
        if (n.itens.size() >= kMaxItens) {
            erro = QStringLiteral("o documento tem mais de %1 itens.").arg(kMaxItens);
            return std::nullopt;
        }
        n.itens.append(item(f));
    }

    if (const No* t = x.em(u"total/ICMSTot")) {
        const No& v = *t;
        n.totais.base_icms = v("vBC");
        n.totais.valor_icms = v("vICMS");
        n.totais.base_icms_st = v("vBCST");
        n.totais.valor_icms_st = v("vST");
        n.totais.produtos = v("vProd");
        n.totais.frete = v("vFrete");
        n.totais.seguro = v("vSeg");
        n.totais.desconto = v("vDesc");
        n.totais.outras = v("vOutro");
        n.totais.ipi = v("vIPI");
        n.totais.nota = v("vNF");
    }
    if (const No* t = x.em(u"total/IBSCBSTot")) {
        const No& v = *t;
        // The flag follows the group's presence alone, even when its values are empty.
        n.totais.tem_ibs_cbs = true;
        n.totais.base_ibs_cbs = v("vBCIBSCBS");
        n.totais.ibs_uf = v("gIBS/gIBSUF/vIBSUF");
        n.totais.ibs_municipio = v("gIBS/gIBSMun/vIBSMun");
        n.totais.ibs = v("gIBS/vIBS");
        n.totais.cbs = v("gCBS/vCBS");
    }

    if (const No* t = x.filho(u"transp")) {
        Transporte& tr = n.transporte;
        tr.modalidade = (*t)("modFrete");
        if (const No* c = t->filho(u"transporta")) {
            tr.cnpj_cpf = documento(*c);
            tr.nome = (*c)("xNome");
            tr.ie = (*c)("IE");
            tr.endereco = (*c)("xEnder");
            tr.municipio = (*c)("xMun");
            tr.uf = (*c)("UF");
        }
        if (const No* v = t->filho(u"veicTransp")) {
            tr.placa = (*v)("placa");
            tr.uf_placa = (*v)("UF");
            tr.rntc = (*v)("RNTC");
        }
        // Every vol child is kept, in order.
        for (const No& v : t->filhos)
            if (v.nome == u"vol")
                tr.volumes.append({v("qVol"), v("esp"), v("marca"), v("nVol"), v("pesoL"), v("pesoB")});
    }

    if (const No* c = x.filho(u"cobr")) {
        n.fatura = (*c)("fat/nFat");
        n.fatura_original = (*c)("fat/vOrig");
        n.fatura_desconto = (*c)("fat/vDesc");
        n.fatura_liquido = (*c)("fat/vLiq");
        for (const No& d : c->filhos)
            if (d.nome == u"dup")
                n.duplicatas.append({d("nDup"), d("dVenc"), d("vDup")});
    }
    n.info_fisco = x("infAdic/infAdFisco");
    n.info_complementar = x("infAdic/infCpl");

    if (prot) {
        const No& p = *prot;
        // An nfeProc without protNFe/infProt leaves protocolo unset rather than refusing the
        // document.
        n.protocolo = Protocolo{p("nProt"), p("dhRecbto"), p("cStat"), p("xMotivo"), p("chNFe")};
        // A protocol joined to another invoice is refused rather than printed.
        if (n.protocolo->chave != n.chave) {
            erro = QStringLiteral("o protocolo de autorização é da chave %1, não da chave da NF-e %2.")
                       .arg(n.protocolo->chave.left(60), n.chave);
            return std::nullopt;
        }
    }
    return n;
}

} // namespace

bool Nota::autorizada() const
{
    // Only a protocol read from the document counts; status 100 or 150, compared as text.
    return protocolo && (protocolo->status == u"100" || protocolo->status == u"150");
}

bool Nota::sem_valor_fiscal() const
{
    // Anything but production ("1") or anything not authorised is marked without fiscal value.
    return ambiente != u"1" || !autorizada();
}

std::optional<Nota> le_nfe(const QByteArray& xml, QString* erro)
{
    QString motivo;
    std::optional<Nota> n;
    // Size and emptiness are checked before a reader is built, so an oversized file is refused
    // unread.
    if (xml.size() > kMaxBytes) {
        motivo = QStringLiteral("o arquivo tem mais de %1 MB.").arg(kMaxBytes / (1024 * 1024));
    } else if (xml.trimmed().isEmpty()) {
        motivo = QStringLiteral("o arquivo está vazio.");
    } else {
        Leitor leitor(xml);
        if (const std::optional<No> raiz = leitor.le(motivo))
            n = nota(*raiz, motivo);
    }
    // erro may be null; the reason is then dropped and only the empty optional tells of failure.
    if (!n && erro)
        *erro = QStringLiteral("Não foi possível ler o XML da NF-e: %1").arg(motivo);
    return n;
}

} // namespace danfe
