/*
 * Converts print-model objects to and from object images, and holds the unit conversions, kind
 * words, colour identifiers and data-column table around them. de_imagem decodes the bytes, checks
 * the class against the requested kind and reads each known property entry into an Objeto, keeping
 * the decoded image as `original`. para_imagem starts again from that original and, through
 * Escritor, changes only the entries whose meaning differs, placing new ones in a per-class order
 * before encoding. colunas builds the column list once from kLinhas, and oferecidas and liga only
 * query it.
 */
#include "printing/ModeloImpressao.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace modelo {

using imagem::Imagem;
using imagem::Propriedade;
using imagem::TipoValor;
using imagem::Valor;

// ---- Units ----

int arredonda_par(double v)
{
    // The default rounding mode: ties to even. Kept inside int, whatever a measure holds.
    const double r = std::nearbyint(v);
    // Negated comparison so NaN also lands here and clamps to int's minimum instead of converting
    // out of range. nearbyint rounds ties to even, so 2.5 gives 2 and 3.5 gives 4.
    if (!(r > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (r > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(r);
}

int cm_para_px(double cm)
{
    // Centimetres become millimetres (times 10), then pixels through kPixelsPorMm, rounded ties to
    // even.
    return arredonda_par(cm * 10 * kPixelsPorMm);
}

int altura_linha_impressa(double detail_cm)
{
    // Only scales by 10 and rounds ties to even: 0.25 gives 2.5, which rounds to 2, and 0.75 gives
    // 7.5, which rounds to 8.
    return arredonda_par(detail_cm * 10);
}

QString texto_avanco_linha(double detail_cm)
{
    // QString::number always uses a '.' separator, so it is swapped for the comma the message
    // uses. The integer from altura_linha_impressa is divided by kPixelsPorMm before formatting to
    // one decimal.
    const QString mm = QString::number(altura_linha_impressa(detail_cm) / kPixelsPorMm, 'f', 1).replace('.', ',');
    return QStringLiteral("Cada linha de produto avança %1 mm no papel.").arg(mm);
}

double px_para_cm(int px)
{
    // Inverse of cm_para_px without rounding, so cm_para_px then px_para_cm can give back a value
    // slightly off the original.
    return px / 10.0 / kPixelsPorMm;
}

// ---- Kinds ----

QString palavra(Tipo t)
{
    // These words are written as each control's Hint and read back by tipo_da_palavra. The
    // trailing empty return only covers values outside the enum.
    switch (t) {
    case Tipo::Texto:
        return QStringLiteral("TEXTO");
    case Tipo::Banco:
        return QStringLiteral("BANCO");
    case Tipo::Espaco:
        return QStringLiteral("ESPAÇO");
    case Tipo::Linha:
        return QStringLiteral("LINHA");
    case Tipo::Figura:
        return QStringLiteral("FIGURA");
    }
    return {};
}

std::optional<Tipo> tipo_da_palavra(const QString& p)
{
    // Exact, case-sensitive match over kTipos; any other word, including an empty one, gives
    // nullopt.
    for (Tipo t : kTipos)
        if (palavra(t) == p)
            return t;
    return std::nullopt;
}

QByteArray classe(Tipo t)
{
    // Texto and Banco share TLabel, so the class alone cannot tell them apart; de_imagem takes the
    // kind from its caller.
    switch (t) {
    case Tipo::Texto:
    case Tipo::Banco:
        return "TLabel";
    case Tipo::Espaco:
        return "TStaticText";
    case Tipo::Linha:
        return "TShape";
    case Tipo::Figura:
        return "TImage";
    }
    return {};
}

QString prefixo_nome(Tipo t)
{
    // Espaco has no prefix; Objeto::nome returns an empty name for it, so that object is written
    // unnamed.
    switch (t) {
    case Tipo::Texto:
        return QStringLiteral("Texto");
    case Tipo::Banco:
        return QStringLiteral("Banco");
    case Tipo::Espaco:
        return {};
    case Tipo::Linha:
        return QStringLiteral("Linha");
    case Tipo::Figura:
        return QStringLiteral("Figura");
    }
    return {};
}

int Fonte::pontos() const
{
    // Negates altura and scales 96 to 72, so a negative height gives positive points: -16 gives
    // 12, and -15 gives 11.25, which rounds to 11.
    return arredonda_par(-double(altura) * 72.0 / 96.0);
}

QString Objeto::nome() const
{
    if (tipo == Tipo::Espaco)
        return {};
    // For example, a Banco with indice 4 is named "Banco4".
    return prefixo_nome(tipo) + QString::number(indice);
}

QList<const Objeto*> Modelo::do_tipo(Tipo t) const
{
    // The pointers aim into `objetos` and become invalid once that list is modified or
    // reallocated.
    QList<const Objeto*> r;
    for (const Objeto& o : objetos)
        if (o.tipo == t)
            r.append(&o);
    return r;
}

// ---- Colours ----

namespace {

// One colour identifier and the integer it stands for in an image.
struct CorNomeada
{
    const char* nome;
    quint32 valor;
};
// Names and values are each unique here, so cor_de (looked up by name) and valor_cor (looked up by
// value) are inverse for every listed entry.
constexpr CorNomeada kCores[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
};

// Integers of any width are taken as they are. An Ident must match a listed name exactly. Any
// other type, or an unknown identifier, gives nullopt, which de_imagem treats as a wrong-typed
// value.
std::optional<qint32> cor_de(const Valor& v)
{
    if (v.eh_inteiro())
        return v.inteiro;
    if (v.tipo == TipoValor::Ident)
        for (const CorNomeada& c : kCores)
            if (v.bytes == c.nome)
                return qint32(c.valor);
    return std::nullopt;
}

// A value that matches a listed colour is written as its identifier, so an image keeps the
// symbolic form. Any other value is written as the smallest integer that holds it. The qint32 cast
// matches the one in cor_de, so large listed values compare equal in both directions.
Valor valor_cor(qint32 cor)
{
    for (const CorNomeada& c : kCores)
        if (qint32(c.valor) == cor)
            return Valor::de_ident(c.nome);
    return Valor::de_inteiro(cor);
}

// ---- Writing entries into an image, keeping what did not change ----

// Where new entries go, per class; entries already in the image keep their places.
QList<QByteArray> ordem_canonica(Tipo t)
{
    // Used only to place entries that are not yet in the image; entries already present never
    // move.
    const QList<QByteArray> geometria = {"Tag", "Left", "Top", "Width", "Height"};
    const QList<QByteArray> fonte = {"Font.Charset", "Font.Color", "Font.Height",
                                     "Font.Name",    "Font.Style", "ParentFont"};
    switch (t) {
    case Tipo::Texto:
    case Tipo::Banco:
        return geometria + QList<QByteArray>{"Hint", "Caption"} + fonte;
    case Tipo::Espaco:
        return geometria + QList<QByteArray>{"Hint", "AutoSize", "BorderStyle", "Caption"} + fonte;
    case Tipo::Linha:
        return geometria + QList<QByteArray>{"Hint", "Brush.Color", "Pen.Color", "Pen.Width"};
    case Tipo::Figura:
        return geometria + QList<QByteArray>{"HelpContext", "HelpKeyword", "Hint", "Picture.Data", "Stretch"};
    }
    return geometria;
}

// Edits an Imagem in place through a reference, so it must not outlive the image it was built on.
class Escritor
{
public:
    Escritor(Imagem& img, Tipo t) : m_img(img), m_ordem(ordem_canonica(t)) {}

    // Sets `nome` to `v` unless its entry already means the same (`igual`).
    template <typename Igual>
    void define(const QByteArray& nome, const Valor& v, Igual igual)
    {
        // Scans the whole list and keeps the last match, agreeing with busca's rule that the last
        // entry of a name wins; earlier duplicates are left untouched.
        auto& ps = m_img.propriedades;
        qsizetype achada = -1;
        for (qsizetype i = 0; i < ps.size(); ++i)
            if (ps[i].nome == nome)
                achada = i;
        if (achada >= 0) {
            // Leaving an equal entry alone keeps its original encoding: an Int32 holding 5 stays
            // Int32 even though a fresh value would be Int8.
            if (!igual(ps[achada].valor))
                ps[achada].valor = v;
            return;
        }
        // New entries go right after the last entry ranked below them. For a Texto with [Left,
        // Caption], adding Top (rank 2) finds Left (rank 1) as the last lower rank, giving [Left,
        // Top, Caption]. With no lower-ranked entry, pos stays 0 and the entry goes first. A name
        // missing from the order goes after the last ranked entry.
        const qsizetype k = m_ordem.indexOf(nome);
        qsizetype pos = 0;
        for (qsizetype i = 0; i < ps.size(); ++i) {
            const qsizetype ki = m_ordem.indexOf(ps[i].nome);
            if (ki >= 0 && (k < 0 || ki < k))
                pos = i + 1;
        }
        ps.insert(pos, Propriedade{nome, v});
    }
    void define(const QByteArray& nome, const Valor& v)
    {
        // Default equality is mesmo_valor, so integers match by value whatever their stored width.
        define(nome, v, [&](const Valor& atual) { return atual.mesmo_valor(v); });
    }
    void define_cor(const QByteArray& nome, qint32 cor)
    {
        // Compares colour numbers, so a stored identifier and the equal integer count as the same
        // colour, and neither is rewritten.
        define(nome, valor_cor(cor), [&](const Valor& atual) { return cor_de(atual) == cor; });
    }
    void remove(const QByteArray& nome)
    {
        // Removes every entry of that name, duplicates included; a missing name is a no-op.
        m_img.propriedades.removeIf([&](const Propriedade& p) { return p.nome == nome; });
    }

private:
    Imagem& m_img;
    QList<QByteArray> m_ordem;
};

// Maps the four flags to the toolkit's style identifiers; the order does not matter, because sets
// are compared with mesmos_elementos.
QList<QByteArray> estilos(const Fonte& f)
{
    QList<QByteArray> r;
    if (f.negrito)
        r << "fsBold";
    if (f.italico)
        r << "fsItalic";
    if (f.sublinhado)
        r << "fsUnderline";
    if (f.riscado)
        r << "fsStrikeOut";
    return r;
}

// Takes copies and sorts them, so element order is ignored but repeated elements still count.
bool mesmos_elementos(QList<QByteArray> a, QList<QByteArray> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

} // namespace

// Starts from the decoded original so unknown entries and encodings survive. If the kind's class
// changed, the original is dropped and a fresh image is built. The object name is always
// recomputed from tipo and indice.
QByteArray para_imagem(const Objeto& o)
{
    Imagem img = o.original;
    if (img.classe != classe(o.tipo))
        img = Imagem{classe(o.tipo), {}, {}};
    img.nome = imagem::para_ansi(o.nome());
    Escritor e(img, o.tipo);

    // An index of zero is written by leaving Tag out.
    if (o.indice != 0)
        e.define("Tag", Valor::de_inteiro(o.indice));
    else
        e.remove("Tag");
    e.define("Left", Valor::de_inteiro(o.left));
    e.define("Top", Valor::de_inteiro(o.top));
    e.define("Width", Valor::de_inteiro(o.width));
    e.define("Height", Valor::de_inteiro(o.height));
    // Hint always carries the kind word, which is how tipo_da_palavra can recover the kind later.
    e.define("Hint", Valor::de_texto(palavra(o.tipo)));

    switch (o.tipo) {
    // Espaco adds its own two entries, then falls through to share the caption and font handling
    // with the text kinds.
    case Tipo::Espaco:
        e.define("AutoSize", Valor::de_logico(false));
        e.define("BorderStyle", Valor::de_ident("sbsSingle"));
        [[fallthrough]];
    case Tipo::Texto:
    case Tipo::Banco:
        // An empty text removes Caption rather than writing an empty string.
        if (o.texto.isEmpty())
            e.remove("Caption");
        else
            e.define("Caption", Valor::de_texto(o.texto));
        if (o.fonte) {
            const Fonte& f = *o.fonte;
            // A charset that parses as a number is written as an integer, and any other as an
            // identifier. The comparison mirrors this: a stored integer matches only a numeric
            // charset with the same value, and any other stored value matches by its decoded text.
            bool num = false;
            const int cs = f.charset.toInt(&num);
            e.define("Font.Charset", num ? Valor::de_inteiro(cs) : Valor::de_ident(imagem::para_ansi(f.charset)),
                     [&](const Valor& v) { return v.eh_inteiro() ? num && v.inteiro == cs : v.texto() == f.charset; });
            e.define_cor("Font.Color", f.cor);
            e.define("Font.Height", Valor::de_inteiro(f.altura));
            e.define("Font.Name", Valor::de_texto(f.nome));
            const QList<QByteArray> st = estilos(f);
            e.define("Font.Style", Valor::de_conjunto(st), [&](const Valor& v) {
                return v.tipo == TipoValor::Conjunto && mesmos_elementos(v.elementos, st);
            });
            e.define("ParentFont", Valor::de_logico(false));
        } else {
            for (const char* n : {"Font.Charset", "Font.Color", "Font.Height", "Font.Name", "Font.Style", "ParentFont"})
                e.remove(n);
        }
        break;
    case Tipo::Linha:
        e.define_cor("Brush.Color", o.cor_pincel);
        e.define_cor("Pen.Color", o.cor_caneta);
        e.define("Pen.Width", Valor::de_inteiro(o.largura_caneta));
        break;
    case Tipo::Figura:
        // A zero percentual removes HelpContext, which de_imagem reads back as zero.
        if (o.percentual != 0)
            e.define("HelpContext", Valor::de_inteiro(o.percentual));
        else
            e.remove("HelpContext");
        if (o.arquivo.isEmpty())
            e.remove("HelpKeyword");
        else
            e.define("HelpKeyword", Valor::de_texto(o.arquivo));
        if (o.figura.isEmpty())
            e.remove("Picture.Data");
        else
            e.define("Picture.Data", Valor::de_binario(o.figura));
        // Stretch is written as true on every save, whatever the original held.
        e.define("Stretch", Valor::de_logico(true));
        break;
    }
    return imagem::codifica(img);
}

// A decoding failure passes on decodifica's message unchanged; every later refusal is wrapped with
// the object's name and class.
std::optional<Objeto> de_imagem(Tipo t, int banda, const QByteArray& ini, QString* erro)
{
    QString motivo;
    const std::optional<Imagem> img = imagem::decodifica(ini, &motivo);
    if (!img) {
        if (erro)
            *erro = motivo;
        return std::nullopt;
    }
    // Used only in refusal messages; the additional-information box has an empty name, so it is
    // described by class alone.
    const QString quem =
        img->nome.isEmpty()
            ? QStringLiteral("objeto sem nome (%1)").arg(imagem::de_ansi(img->classe))
            : QStringLiteral("objeto \"%1\" (%2)").arg(imagem::de_ansi(img->nome), imagem::de_ansi(img->classe));
    auto recusa = [&](const QString& porque) -> std::optional<Objeto> {
        if (erro)
            *erro = QStringLiteral("Imagem do %1 inválida: %2.").arg(quem, porque);
        return std::nullopt;
    };
    // Only the class is checked, so a TLabel is accepted as either Texto or Banco.
    if (img->classe != classe(t))
        return recusa(QStringLiteral("a classe não é a de um objeto %1 (%2)").arg(palavra(t), QString(classe(t))));

    Objeto o;
    o.tipo = t;
    o.banda = banda;
    // Kept so para_imagem can preserve entries this reader ignores, along with their original
    // encodings.
    o.original = *img;
    Fonte fonte;
    bool tem_fonte = false;

    for (const Propriedade& p : img->propriedades) {
        const Valor& v = p.valor;
        const QString nome = imagem::de_ansi(p.nome);
        // Each helper returns false on a wrong value type and leaves the field unchanged, which
        // makes the whole object be refused.
        auto inteiro = [&](int& campo) {
            if (!v.eh_inteiro())
                return false;
            campo = v.inteiro;
            return true;
        };
        auto texto = [&](QString& campo) {
            if (!v.eh_texto())
                return false;
            campo = v.texto();
            return true;
        };
        auto cor = [&](qint32& campo) {
            const std::optional<qint32> c = cor_de(v);
            if (c)
                campo = *c;
            return c.has_value();
        };
        bool ok = true;
        // Caption and font entries are read only for text-bearing kinds; on other kinds they fall
        // through with ok still true and are ignored. Unknown names are ignored in the same way
        // and survive only through `original`.
        const bool de_texto = t == Tipo::Texto || t == Tipo::Banco || t == Tipo::Espaco;
        if (p.nome == "Left")
            ok = inteiro(o.left);
        else if (p.nome == "Top")
            ok = inteiro(o.top);
        else if (p.nome == "Width")
            ok = inteiro(o.width);
        else if (p.nome == "Height")
            ok = inteiro(o.height);
        else if (p.nome == "Tag")
            ok = inteiro(o.indice);
        else if (p.nome == "Caption" && de_texto)
            ok = texto(o.texto);
        else if (p.nome.startsWith("Font.") && de_texto) {
            // Any Font.* entry, even one not handled below, marks the object as having a font; so
            // does ParentFont, even though its value is never read.
            tem_fonte = true;
            if (p.nome == "Font.Charset") {
                // Charset accepts an integer or an identifier; an integer is stored as its decimal
                // text, for example 0 becomes "0".
                ok = v.eh_inteiro() || v.tipo == TipoValor::Ident;
                fonte.charset = v.eh_inteiro() ? QString::number(v.inteiro) : v.texto();
            } else if (p.nome == "Font.Color")
                ok = cor(fonte.cor);
            else if (p.nome == "Font.Height")
                ok = inteiro(fonte.altura);
            else if (p.nome == "Font.Name")
                ok = texto(fonte.nome);
            else if (p.nome == "Font.Style") {
                // Only the four known style names set flags; any other element is ignored.
                ok = v.tipo == TipoValor::Conjunto;
                fonte.negrito = v.elementos.contains("fsBold");
                fonte.italico = v.elementos.contains("fsItalic");
                fonte.sublinhado = v.elementos.contains("fsUnderline");
                fonte.riscado = v.elementos.contains("fsStrikeOut");
            }
        } else if (p.nome == "ParentFont" && de_texto)
            tem_fonte = true;
        else if (t == Tipo::Linha && p.nome == "Pen.Color")
            ok = cor(o.cor_caneta);
        else if (t == Tipo::Linha && p.nome == "Brush.Color")
            ok = cor(o.cor_pincel);
        else if (t == Tipo::Linha && p.nome == "Pen.Width")
            ok = inteiro(o.largura_caneta);
        else if (t == Tipo::Figura && p.nome == "HelpContext")
            ok = inteiro(o.percentual);
        else if (t == Tipo::Figura && p.nome == "HelpKeyword")
            ok = texto(o.arquivo);
        else if (t == Tipo::Figura && p.nome == "Picture.Data") {
            // Picture.Data must be binary; its bytes are copied as they are.
            ok = v.tipo == TipoValor::Binario;
            o.figura = v.bytes;
        }
        if (!ok)
            return recusa(QStringLiteral("valor de tipo inesperado em %1").arg(nome));
    }
    // Pairs with para_imagem, which removes HelpContext whenever percentual is zero.
    if (t == Tipo::Figura && !o.original.busca("HelpContext"))
        o.percentual = 0; // absent means the class default
    // The font is set only when some font entry existed, so an object without one is saved again
    // without font entries.
    if (tem_fonte)
        o.fonte = fonte;
    return o;
}

// ---- Field tokens ----

QString nome_conjunto(Conjunto c)
{
    // The trailing empty return only covers values outside the enum.
    switch (c) {
    case Conjunto::Nota:
        return QStringLiteral("dataSet_Nota");
    case Conjunto::Natureza:
        return QStringLiteral("dataSet_Natureza");
    case Conjunto::Lista:
        return QStringLiteral("dataSet_lista");
    case Conjunto::Valores:
        return QStringLiteral("dataSet_Valores");
    case Conjunto::Transportadora:
        return QStringLiteral("dataSet_Transportadora");
    }
    return {};
}

namespace {

// Shared display formats for money and dates in the table below.
constexpr const char* kMoeda = "#,##0.00";
constexpr const char* kData = "dd/mm/yyyy";
// Short aliases that keep the table rows narrow.
constexpr Conjunto N = Conjunto::Nota;
constexpr Conjunto Na = Conjunto::Natureza;
constexpr Conjunto L = Conjunto::Lista;
constexpr Conjunto V = Conjunto::Valores;
constexpr Conjunto T = Conjunto::Transportadora;

// One column as written below: a label left empty is the column's name, a format left
// empty shows the value as it is.
struct Linha
{
    // Which data set the column belongs to.
    Conjunto conjunto;
    // Column name as in the data set.
    const char* campo;
    // Empty means colunas uses the column name instead.
    const char* rotulo = "";
    // Empty means the value is shown as it is.
    const char* formato = "";
    // False keeps the column out of the designer's lists.
    bool oferecida = true;
    // False keeps liga from ever returning the column.
    bool ligavel = true;
};

// The designer offers the columns in this order, group by group.
constexpr Linha kLinhas[] = {
    // 1. Items: the items query and the computed item values.
    {N, "CODIGO", "Código Prod."},
    {N, "PRODUTO", "Produto"},
    {N, "CF"},
    {N, "ST"},
    {N, "MEDIDA", "Medida Prod."},
    {N, "QUANTIDADE", "Quant. Produto"},
    {N, "PRECO", "Preço Unit.", kMoeda},
    {N, "PRECO_SEM_IPI", "Preço sem IPI", kMoeda},
    {N, "Total", "", kMoeda},
    {N, "IPI", "", kMoeda},
    {N, "VALOR_IPI", "Valor IPI", kMoeda},
    {N, "PRODUTO_ORDEM", "Produto + Ord. Compra"},
    {N, "ORDEM_COMPRA", "Ordem Compra"},
    {N, "abrev_codigo", "", "", false},
    // 2. Nature of operation.
    {Na, "CFOP"},
    {Na, "NATUREZA", "Natureza"},
    // 3. The invoice list's row: the invoice, its customer and company, the computed
    //    exit date and hour and instalment texts.
    {L, "NUM_NOTA", "Nº Nota ", "0000"},
    {L, "CLIENTE", "Cliente"},
    {L, "DATA_EMISSAO", "D. Emissão", kData},
    {L, "FATURA1_NUMERO", "Num Fatura1"},
    {L, "F1_Venc", "Venc. Fatura1"},
    {L, "F1_Valor", "Valor Fatura1"},
    {L, "FATURA2_NUMERO", "Num Fatura2"},
    {L, "F2_Venc", "Venc. Fatura2"},
    {L, "F2_Valor", "Valor Fatura2"},
    {L, "FATURA3_NUMERO", "Num Fatura3"},
    {L, "F3_Venc", "Venc. Fatura3"},
    {L, "F3_Valor", "Valor Fatura3"},
    {L, "QUANTIDADE", "Quant. Transp."},
    {L, "ESPECIE", "Espécie Transp."},
    {L, "MARCA", "Marca Transp."},
    {L, "NUMERO", "Número Transp."},
    {L, "PESO_BRUTO", "Peso Bruto Transp."},
    {L, "PESO_LIQUIDO", "Peso Líquido Transp."},
    {L, "FRETE", "Frete Transp."},
    {L, "VALOR_FRETE", "Valor Frete", kMoeda},
    {L, "VALOR_SEGURO", "Valor Seguro", kMoeda},
    {L, "OUTRAS_DESPESAS", "Outras Despesas", kMoeda},
    {L, "DADOS_ADICIONAIS", "Dados Adicionais"},
    {L, "ESTADO_PLACA", "UF Placa Transp."},
    {L, "PLACA", "Placa Transp."},
    {L, "DATA_SAIDA", "Data Saída", kData},
    {L, "ICMS"},
    {L, "BASE_REDUZIDA_ICMS", "Base Reduzida ICMS", kMoeda},
    {L, "CNPJ", "CNPJ Cliente"},
    {L, "ENDERECO", "Endereço Cliente"},
    {L, "BAIRRO", "Bairro Cliente"},
    {L, "CEP", "CEP Cliente"},
    {L, "CIDADE", "Cidade Cliente"},
    {L, "FONE1", "Fone Cliente"},
    {L, "INSC_ESTADUAL", "Insc. Estadual Cliente"},
    {L, "ESTADO", "Estado Cliente"},
    {L, "D_Saida", "Data Saida"},
    {L, "H_Saida", "Hora Saida"},
    {L, "COMISSAO", "Comissão"},
    {L, "EMPRESA", "Empresa"},
    {L, "TIPO_CLIENTE"},
    // Its other columns, bound but not offered.
    {L, "COD_NOTA", "", "", false},
    {L, "COD_EMPRESA", "", "", false},
    {L, "COD_CLIENTE", "", "", false},
    {L, "COD_NATUREZA", "", "", false},
    {L, "COD_TRANSPORTADORA", "", "", false},
    {L, "ST", "", "", false},
    {L, "ICMS_ST", "", "", false},
    {L, "BASE_ICMS_ST", "", "", false},
    {L, "CASAS_DECIMAIS", "", "", false},
    {L, "FATURAS", "", "", false},
    {L, "FATURA1_VENC", "", "", false},
    {L, "FATURA1_VALOR", "", "", false},
    {L, "FATURA1_PAGO", "", "", false},
    {L, "FATURA2_VENC", "", "", false},
    {L, "FATURA2_VALOR", "", "", false},
    {L, "FATURA2_PAGO", "", "", false},
    {L, "FATURA3_VENC", "", "", false},
    {L, "FATURA3_VALOR", "", "", false},
    {L, "FATURA3_PAGO", "", "", false},
    // The stored ICMS value is the values' (group 4), neither offered nor bound here.
    {L, "VALOR_ICMS", "", kMoeda, false, false},
    // 4. The invoice's values: the printed totals, then every NOTAS column.
    {V, "Base_ICMS", "Base ICMS"},
    {V, "Total_Produtos", "Total Produtos"},
    {V, "Total_nota", "Total Nota"},
    {V, "Valor_ipi", "Valor Total IPI"},
    {V, "Valor_ICMS_ST", "Valor ICMS ST"},
    {V, "BASE_ICMS_ST", "Base ICMS ST", kMoeda},
    {V, "VALOR_ICMS", "Valor ICMS", kMoeda},
    {V, "ICMS", "", "##%", false},
    {V, "COD_NOTA", "", "", false},
    {V, "NUM_NOTA", "", "", false},
    {V, "COD_EMPRESA", "", "", false},
    {V, "COD_CLIENTE", "", "", false},
    {V, "TIPO_CLIENTE", "", "", false},
    {V, "COD_NATUREZA", "", "", false},
    {V, "COMISSAO", "", "", false},
    {V, "DATA_EMISSAO", "", "", false},
    {V, "DATA_SAIDA", "", "", false},
    {V, "DADOS_ADICIONAIS", "", "", false},
    {V, "COD_TRANSPORTADORA", "", "", false},
    {V, "PLACA", "", "", false},
    {V, "ESTADO_PLACA", "", "", false},
    {V, "FRETE", "", "", false},
    {V, "QUANTIDADE", "", "", false},
    {V, "ESPECIE", "", "", false},
    {V, "MARCA", "", "", false},
    {V, "NUMERO", "", "", false},
    {V, "PESO_BRUTO", "", "", false},
    {V, "PESO_LIQUIDO", "", "", false},
    {V, "BASE_REDUZIDA_ICMS", "", "", false},
    {V, "ST", "", "", false},
    {V, "ICMS_ST", "", "", false},
    {V, "VALOR_FRETE", "", "", false},
    {V, "VALOR_SEGURO", "", "", false},
    {V, "OUTRAS_DESPESAS", "", "", false},
    {V, "CASAS_DECIMAIS", "", "", false},
    {V, "FATURAS", "", "", false},
    {V, "FATURA1_NUMERO", "", "", false},
    {V, "FATURA1_VENC", "", "", false},
    {V, "FATURA1_VALOR", "", "", false},
    {V, "FATURA1_PAGO", "", "", false},
    {V, "FATURA2_NUMERO", "", "", false},
    {V, "FATURA2_VENC", "", "", false},
    {V, "FATURA2_VALOR", "", "", false},
    {V, "FATURA2_PAGO", "", "", false},
    {V, "FATURA3_NUMERO", "", "", false},
    {V, "FATURA3_VENC", "", "", false},
    {V, "FATURA3_VALOR", "", "", false},
    {V, "FATURA3_PAGO", "", "", false},
    // 5. The carrier; its own plate columns and notes are not offered, yet the plate
    //    carries the invoice plate's label and so takes <Placa Transp.> at print time.
    {T, "NOME", "Transportadora"},
    {T, "ENDERECO", "Endereço Transp."},
    {T, "BAIRRO", "Bairro Transp."},
    {T, "CIDADE", "Cidade Transp."},
    {T, "ESTADO", "Estado Transp."},
    {T, "CEP", "CEP Transp."},
    {T, "FONE", "Fone Transp."},
    {T, "CNPJ", "CNPJ Transp."},
    {T, "INSC_ESTADUAL", "Insc Estadual Transp."},
    {T, "EMAIL", "e-mail Transp."},
    {T, "COD_TRANSPORTADORA", "", "", false},
    {T, "PLACA", "Placa Transp.", "", false},
    {T, "ESTADO_PLACA", "", "", false},
    {T, "OBS", "", "", false},
};

} // namespace

// The list is built once, on first call, through a function-local static, and never changes
// afterwards, so the pointers handed out by oferecidas and liga stay valid for the rest of the
// program.
const QList<Coluna>& colunas()
{
    static const QList<Coluna> todas = [] {
        QList<Coluna> r;
        for (const Linha& l : kLinhas) {
            const QString campo = QString::fromUtf8(l.campo);
            // Tests the first character, so an empty label falls back to the field name: {N, "CF"}
            // gets the label "CF".
            const QString rotulo = *l.rotulo ? QString::fromUtf8(l.rotulo) : campo;
            r.append(Coluna{l.conjunto, campo, rotulo, QString::fromUtf8(l.formato), l.oferecida, l.ligavel});
        }
        return r;
    }();
    return todas;
}

// Keeps the table's order within a data set and skips columns marked not offered.
QList<const Coluna*> oferecidas(Conjunto c)
{
    QList<const Coluna*> r;
    for (const Coluna& col : colunas())
        if (col.conjunto == c && col.oferecida)
            r.append(&col);
    return r;
}

QList<const Coluna*> oferecidas()
{
    QList<const Coluna*> r;
    // Same group order as the table, so the combined list follows kLinhas exactly.
    for (Conjunto c :
         {Conjunto::Nota, Conjunto::Natureza, Conjunto::Lista, Conjunto::Valores, Conjunto::Transportadora})
        r += oferecidas(c);
    return r;
}

// The search order differs from the table's: Nota, Valores, Transportadora, Lista, then Natureza.
// When several bindable columns give the same token(), the first data set in this order wins, so a
// Transportadora column is tried before the Lista one. Columns marked not bindable, such as the
// list's VALOR_ICMS, are never returned. No match gives nullptr.
const Coluna* liga(const QString& token)
{
    for (Conjunto c :
         {Conjunto::Nota, Conjunto::Valores, Conjunto::Transportadora, Conjunto::Lista, Conjunto::Natureza})
        for (const Coluna& col : colunas())
            if (col.conjunto == c && col.ligavel && col.token() == token)
                return &col;
    return nullptr;
}

} // namespace modelo
