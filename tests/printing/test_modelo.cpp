// The print model's objects and their images, the units, and the field tokens: the
// labels the designer offers and the column each token binds to when printing.
#include "printing/ModeloImpressao.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace modelo;

namespace {

// Builds a QByteArray from a string literal, keeping embedded NUL bytes that a plain const char*
// constructor would stop at. The size comes from the array length N, not from the first zero byte.
template <size_t N>
QByteArray B(const char (&s)[N])
{
    // N counts the literal's terminating NUL, so N - 1 is the byte length. For example,
    // B("\x00\x00") yields 2 bytes, both zero.
    return QByteArray(s, qsizetype(N - 1));
}

// Spaced hex makes a failing EXPECT_EQ on two images show exactly which byte differs.
std::string hex(const QByteArray& b)
{
    return b.toHex(' ').toStdString();
}

// The base object uses a negative top and a width above 32767. Every round trip built on it
// therefore covers a negative value and one beyond 16 signed bits, alongside small ones.
Objeto objeto(Tipo t, int indice)
{
    Objeto o;
    o.tipo = t;
    o.indice = indice;
    o.banda = kDetalhe;
    o.left = 120;
    o.top = -3;
    o.width = 40000;
    o.height = 13;
    return o;
}

// The fields a reader gets back from an image (everything but `original`).
void compara(const Objeto& a, const Objeto& b)
{
    EXPECT_EQ(a.tipo, b.tipo);
    EXPECT_EQ(a.banda, b.banda);
    EXPECT_EQ(a.indice, b.indice);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.texto, b.texto);
    EXPECT_EQ(a.fonte, b.fonte);
    EXPECT_EQ(a.cor_caneta, b.cor_caneta);
    EXPECT_EQ(a.largura_caneta, b.largura_caneta);
    EXPECT_EQ(a.cor_pincel, b.cor_pincel);
    // The picture fields are compared only for Figura objects. For other kinds, whatever these
    // fields hold after reading is accepted.
    if (a.tipo == Tipo::Figura) {
        EXPECT_EQ(a.percentual, b.percentual);
        EXPECT_EQ(a.arquivo, b.arquivo);
        EXPECT_EQ(a.figura, b.figura);
    }
}

} // namespace

// One object is built for each kind used here: text, a bound label with a full font, a box with a
// numeric charset, a line in the footer band, and two pictures. Each is written to an image, read
// back, and its image written again.
TEST(Modelo, ObjectsOfEveryKindComeBackFromTheirImages)
{
    QList<Objeto> objetos;
    Objeto texto = objeto(Tipo::Texto, 0);
    texto.texto = kAmostraData;
    objetos << texto;

    Objeto banco = objeto(Tipo::Banco, 7);
    banco.texto = QStringLiteral("<Nº Nota >");
    Fonte f;
    f.nome = QStringLiteral("Courier New");
    f.altura = -16;
    f.cor = 0x0000FF;
    f.charset = QStringLiteral("ANSI_CHARSET");
    f.negrito = f.riscado = true;
    banco.fonte = f;
    objetos << banco;

    Objeto espaco = objeto(Tipo::Espaco, 0);
    espaco.texto = kTextoEspaco;
    Fonte g;
    g.charset = QStringLiteral("0");
    g.cor = 0x123456;
    g.italico = g.sublinhado = true;
    espaco.fonte = g;
    objetos << espaco;

    Objeto linha = objeto(Tipo::Linha, 2);
    linha.banda = kRodape;
    objetos << linha;

    Objeto figura = objeto(Tipo::Figura, 1);
    figura.percentual = 250;
    figura.arquivo = QStringLiteral("C:\\Logos\\Marca Ação.bmp");
    figura.figura = B("\x07TBitmap\x42\x4d\x00\x01");
    objetos << figura;

    // A picture with percentual 0 checks that a zero percentage survives the round trip like any
    // other value.
    Objeto figura_sem_tamanho = objeto(Tipo::Figura, 0);
    figura_sem_tamanho.percentual = 0;
    objetos << figura_sem_tamanho;

    for (const Objeto& o : objetos) {
        // The trace names the kind word and index, so a failure points at the object that broke.
        SCOPED_TRACE(palavra(o.tipo).toStdString() + " " + std::to_string(o.indice));
        const QByteArray ini = para_imagem(o);
        QString erro;
        // The band is passed in rather than read from the bytes. compara's banda check therefore
        // holds because the same value goes in and comes out.
        const std::optional<Objeto> lido = de_imagem(o.tipo, o.banda, ini, &erro);
        ASSERT_TRUE(lido) << erro.toStdString();
        compara(*lido, o);
        EXPECT_EQ(lido->original.classe, classe(o.tipo));
        EXPECT_EQ(imagem::de_ansi(lido->original.nome), o.nome());
        EXPECT_EQ(lido->original.busca("Hint")->texto(), palavra(o.tipo));
        // Tag is expected only for a nonzero index. Here the text and box objects (index 0) carry
        // none, while the label (7), the line (2) and the first picture (1) do.
        EXPECT_EQ(lido->original.busca("Tag") != nullptr, o.indice != 0) << "Tag is omitted only when 0";
        // The second write must equal the first byte for byte. This shows that the `original` kept
        // by the reader is enough to reproduce the image.
        EXPECT_EQ(para_imagem(*lido), ini) << "an unchanged object writes the bytes it was read from";
    }
}

// This object has no `original`, so its bytes come from the writer's own layout. The name is the
// kind word plus the index ("Banco1"), and the entries run Tag, Left, Top, Width, Height, Hint,
// Caption. Hint holds palavra(Tipo::Banco).
TEST(Modelo, NewLabelImageBytes)
{
    Objeto o;
    o.tipo = Tipo::Banco;
    o.indice = 1;
    o.left = 200;
    o.top = 5;
    o.width = 48;
    o.height = 13;
    o.texto = QStringLiteral("<Cliente>");
    // clang-format off
    EXPECT_EQ(hex(para_imagem(o)), hex(B("TPF0\x06TLabel\x06" "Banco1"
                                         "\x03" "Tag\x02\x01"
                                         "\x04" "Left\x03\xc8\x00"
                                         "\x03" "Top\x02\x05"
                                         "\x05" "Width\x02\x30"
                                         "\x06" "Height\x02\x0d"
                                         "\x04" "Hint\x06\x05" "BANCO"
                                         "\x07" "Caption\x06\x09<Cliente>"
                                         "\x00\x00")));
    // A box with index 0 and no position set still writes Left and Top as 0, and writes no Tag. It
    // also gains AutoSize and BorderStyle entries that are not fields of the object.
    Objeto e;
    e.tipo = Tipo::Espaco;
    e.texto = kTextoEspaco;
    e.width = 227;
    e.height = 76;
    EXPECT_EQ(hex(para_imagem(e)), hex(B("TPF0\x0bTStaticText\x00"
                                         "\x04" "Left\x02\x00"
                                         "\x03" "Top\x02\x00"
                                         "\x05" "Width\x03\xe3\x00"
                                         "\x06" "Height\x02\x4c"
                                         "\x04" "Hint\x06\x06" "ESPA\xc7O"
                                         "\x08" "AutoSize\x08"
                                         "\x0b" "BorderStyle\x07\x09sbsSingle"
                                         "\x07" "Caption\x06\x18<Informa\xe7\xf5" "es Adicionais>"
                                         "\x00\x00")))
        << "the box's object name is empty";
    // clang-format on
}

// A label stored with entries this program does not set, an integer wider than it needs
// and a colour by number: reading and writing it unchanged keeps every byte; a change
// rewrites only the changed value.
TEST(Modelo, ForeignEntriesAndEncodingsSurviveAndChangesStayInPlace)
{
    // clang-format off
    const QByteArray ini = B("TPF0\x06TLabel\x06Texto2"
                             "\x03" "Tag\x02\x02"
                             "\x04" "Left\x04\x0a\x00\x00\x00"
                             "\x03" "Top\x02\x14"
                             "\x05" "Width\x02\x3c"
                             "\x06" "Height\x02\x0d"
                             "\x04" "Hint\x06\x05TEXTO"
                             "\x07" "Caption\x06\x03" "CPF"
                             "\x0c" "Font.Charset\x07\x0f" "DEFAULT_CHARSET"
                             "\x0a" "Font.Color\x04\x08\x00\x00\xff"
                             "\x0b" "Font.Height\x02\xf5"
                             "\x09" "Font.Name\x06\x05" "Arial"
                             "\x0a" "Font.Style\x0b\x00"
                             "\x0a" "ParentFont\x08"
                             "\x0b" "Transparent\x09"
                             "\x00\x00");
    // clang-format on
    QString erro;
    std::optional<Objeto> o = de_imagem(Tipo::Texto, kCabecalho, ini, &erro);
    ASSERT_TRUE(o) << erro.toStdString();
    // Left comes back as 10 although the stored integer uses a wider encoding than 10 needs.
    EXPECT_EQ(o->left, 10);
    EXPECT_EQ(o->indice, 2);
    ASSERT_TRUE(o->fonte);
    // A colour stored as a number is kept as that raw 32-bit value, here read as
    // qint32(0xFF000008).
    EXPECT_EQ(o->fonte->cor, qint32(0xFF000008));
    EXPECT_EQ(o->fonte->pontos(), 8);
    // Nothing was changed, so the foreign ParentFont and Transparent entries, the DEFAULT_CHARSET
    // name and the wide Left are all written back exactly.
    EXPECT_EQ(hex(para_imagem(*o)), hex(ini));

    o->left = 11;
    o->texto = QStringLiteral("CNPJ");
    o->fonte->negrito = true;
    // The expected image is the original with only the three changed entries replaced in place.
    // The new Left takes the short form, and every other entry keeps its position and encoding.
    QByteArray esperado = ini;
    // clang-format off
    esperado.replace(B("Left\x04\x0a\x00\x00\x00"), B("Left\x02\x0b"));
    esperado.replace(B("Caption\x06\x03" "CPF"), B("Caption\x06\x04" "CNPJ"));
    esperado.replace(B("Font.Style\x0b\x00"), B("Font.Style\x0b\x06" "fsBold\x00"));
    // clang-format on
    EXPECT_EQ(hex(para_imagem(*o)), hex(esperado));

    // Renumbered to 0 and font given up: the name follows, Tag and the font entries go.
    o->indice = 0;
    // Resetting the optional font, together with index 0, tests what the writer drops when those
    // are absent.
    o->fonte.reset();
    // No error pointer is passed here, so de_imagem accepts being called without one.
    const std::optional<Objeto> de_novo = de_imagem(Tipo::Texto, kCabecalho, para_imagem(*o));
    ASSERT_TRUE(de_novo);
    // The object name is recomputed from kind and index ("Texto0") instead of keeping the stored
    // "Texto2".
    EXPECT_EQ(de_novo->original.nome, "Texto0");
    EXPECT_FALSE(de_novo->fonte);
    QStringList nomes;
    for (const imagem::Propriedade& p : de_novo->original.propriedades)
        nomes << QString(p.nome);
    // Tag, every Font.* entry and ParentFont are gone, while the foreign Transparent entry stays
    // last.
    EXPECT_EQ(nomes.join(','), "Left,Top,Width,Height,Hint,Caption,Transparent");
}

// Each case is an image that de_imagem must refuse. The error must name the object and its class,
// or say "objeto sem nome" when the stored name is empty.
TEST(Modelo, ImagesThatDoNotFitTheirKindAreRefusedNamingTheObject)
{
    struct Caso
    {
        const char* nome;
        Tipo tipo;
        QByteArray ini;
        // This is a fragment looked for inside the error, not the whole message.
        const char* mensagem;
    };
    // clang-format off
    const Caso casos[] = {
        {"label stored as a line", Tipo::Linha, B("TPF0\x06TLabel\x06" "Banco4\x00\x00"),
         "objeto \"Banco4\" (TLabel) inválida: a classe não é a de um objeto LINHA (TShape)"},
        {"unknown class", Tipo::Texto, B("TPF0\x07TButton\x06" "Texto1\x00\x00"), "\"Texto1\" (TButton)"},
        {"text left as a number", Tipo::Texto, B("TPF0\x06TLabel\x06Texto1\x04Left\x06\x01" "1\x00\x00"),
         "\"Texto1\" (TLabel) inválida: valor de tipo inesperado em Left"},
        {"caption as a number", Tipo::Banco, B("TPF0\x06TLabel\x06" "Banco0\x07" "Caption\x02\x01\x00\x00"),
         "Caption"},
        {"unknown colour name", Tipo::Linha, B("TPF0\x06TShape\x06Linha0\x09Pen.Color\x07\x06" "clPink\x00\x00"),
         "Pen.Color"},
        {"box with a set for a font name", Tipo::Espaco,
         B("TPF0\x0bTStaticText\x00\x09" "Font.Name\x0b\x00\x00\x00"),
         "objeto sem nome (TStaticText) inválida: valor de tipo inesperado em Font.Name"},
        {"truncated", Tipo::Texto, B("TPF0\x06TLabel\x06Texto9\x04Left"), "\"Texto9\""},
    };
    // clang-format on
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString erro;
        // Refusal is an empty optional, with the reason written through the error pointer.
        EXPECT_FALSE(de_imagem(c.tipo, kCabecalho, c.ini, &erro));
        // The messages hold accented characters written as UTF-8 literals, hence fromUtf8 before
        // the search.
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.mensagem))) << erro.toStdString();
    }
}

// Each pair maps centimetres to whole pixels and back. Examples: 1 cm → 38 px, 7.5 → 284, 21 →
// 794, and negatives are mirrored (-1 → -38). The 0.014 tolerance on the way back absorbs the
// rounding to a whole pixel.
TEST(Modelo, Units)
{
    const std::pair<double, int> casos[] = {{0, 0}, {1, 38}, {7.5, 284}, {0.5, 19}, {21, 794}, {-1, -38}};
    for (auto [cm, px] : casos) {
        EXPECT_EQ(cm_para_px(cm), px) << cm;
        EXPECT_NEAR(px_para_cm(px), cm, 0.014) << px;
    }
    // Ties go to the even neighbour.
    EXPECT_EQ(arredonda_par(2.5), 2);
    // 3.5 goes up to 4 while 2.5 goes down to 2. Likewise -0.5 becomes 0 and 74.5 becomes 74: the
    // even neighbour wins each tie.
    EXPECT_EQ(arredonda_par(3.5), 4);
    EXPECT_EQ(arredonda_par(-0.5), 0);
    EXPECT_EQ(arredonda_par(74.5), 74);
}

// A product line prints DETAIL x 10 report pixels apart (3,78 to the millimetre).
TEST(Modelo, ProductLineAdvance)
{
    // Each case gives DETAIL in centimetres, the advance in pixels and the message. For example,
    // 0.5 → 5 px → 5 / 3.78 ≈ 1.32 mm → "1,3", and 1.6 → 16 px → 4.23 mm → "4,2". The message uses
    // a decimal comma.
    const std::tuple<double, int, const char*> casos[] = {
        {0.5, 5, "Cada linha de produto avança 1,3 mm no papel."},
        {1.6, 16, "Cada linha de produto avança 4,2 mm no papel."},
        {0.25, 2, "Cada linha de produto avança 0,5 mm no papel."}, // 2.5 ties to even
    };
    for (const auto& [cm, px, texto] : casos) {
        EXPECT_EQ(altura_linha_impressa(cm), px) << cm;
        EXPECT_EQ(texto_avanco_linha(cm), QString::fromUtf8(texto)) << cm;
    }
}

TEST(Modelo, KindWords)
{
    // palavra and tipo_da_palavra must invert each other for every kind in kTipos.
    for (Tipo t : kTipos)
        EXPECT_EQ(tipo_da_palavra(palavra(t)), t);
    EXPECT_EQ(palavra(Tipo::Espaco), QStringLiteral("ESPAÇO"));
    // The lookup is exact: an unaccented spelling and a lower-case word are both refused.
    EXPECT_FALSE(tipo_da_palavra(QStringLiteral("ESPACO")));
    EXPECT_FALSE(tipo_da_palavra(QStringLiteral("texto")));
}

// Checks each group's offered labels in order, then that oferecidas() without a group gives all of
// them concatenated in the order listed here. Labels are exact, including the trailing blank of
// "Nº Nota " and both "Data Saída" and "Data Saida".
TEST(Tokens, OfferedLabelsPerGroupInTheDesignersOrder)
{
    const std::pair<Conjunto, QStringList> grupos[] = {
        {Conjunto::Nota,
         {"Código Prod.", "Produto", "CF", "ST", "Medida Prod.", "Quant. Produto", "Preço Unit.", "Preço sem IPI",
          "Total", "IPI", "Valor IPI", "Produto + Ord. Compra", "Ordem Compra"}},
        {Conjunto::Natureza, {"CFOP", "Natureza"}},
        {Conjunto::Lista,
         {"Nº Nota ",
          "Cliente",
          "D. Emissão",
          "Num Fatura1",
          "Venc. Fatura1",
          "Valor Fatura1",
          "Num Fatura2",
          "Venc. Fatura2",
          "Valor Fatura2",
          "Num Fatura3",
          "Venc. Fatura3",
          "Valor Fatura3",
          "Quant. Transp.",
          "Espécie Transp.",
          "Marca Transp.",
          "Número Transp.",
          "Peso Bruto Transp.",
          "Peso Líquido Transp.",
          "Frete Transp.",
          "Valor Frete",
          "Valor Seguro",
          "Outras Despesas",
          "Dados Adicionais",
          "UF Placa Transp.",
          "Placa Transp.",
          "Data Saída",
          "ICMS",
          "Base Reduzida ICMS",
          "CNPJ Cliente",
          "Endereço Cliente",
          "Bairro Cliente",
          "CEP Cliente",
          "Cidade Cliente",
          "Fone Cliente",
          "Insc. Estadual Cliente",
          "Estado Cliente",
          "Data Saida",
          "Hora Saida",
          "Comissão",
          "Empresa",
          "TIPO_CLIENTE"}},
        {Conjunto::Valores,
         {"Base ICMS", "Total Produtos", "Total Nota", "Valor Total IPI", "Valor ICMS ST", "Base ICMS ST",
          "Valor ICMS"}},
        {Conjunto::Transportadora,
         {"Transportadora", "Endereço Transp.", "Bairro Transp.", "Cidade Transp.", "Estado Transp.", "CEP Transp.",
          "Fone Transp.", "CNPJ Transp.", "Insc Estadual Transp.", "e-mail Transp."}},
    };
    // Accumulates each group's expected labels in the order of grupos, for the combined check
    // after the loop.
    QStringList todas;
    for (const auto& [c, esperados] : grupos) {
        SCOPED_TRACE(nome_conjunto(c).toStdString());
        QStringList rotulos;
        for (const Coluna* col : oferecidas(c))
            rotulos << col->rotulo;
        EXPECT_EQ(rotulos, esperados);
        todas += esperados;
    }
    QStringList ordem;
    for (const Coluna* col : oferecidas())
        ordem << col->rotulo;
    EXPECT_EQ(ordem, todas) << "groups in order: items, nature, header, values, carrier";
}

// liga maps a whole token, angle brackets included, to a Coluna. The cases show which group wins
// when a label or field name exists in more than one group, and which format the column carries.
TEST(Tokens, BindingOrderAndMarks)
{
    struct Caso
    {
        QString token;
        Conjunto conjunto;
        const char* campo;
        const char* formato;
    };
    // Field names not offered in the designer also bind ("<NUM_NOTA>", "<abrev_codigo>").
    // "<VALOR_ICMS>" binds nothing, because the check below marks that header column as not
    // bindable.
    const Caso casos[] = {
        {"<Nº Nota >", Conjunto::Lista, "NUM_NOTA", "0000"},
        {"<ICMS>", Conjunto::Valores, "ICMS", "##%"},               // offered in the header group
        {"<TIPO_CLIENTE>", Conjunto::Valores, "TIPO_CLIENTE", ""},  // likewise
        {"<Placa Transp.>", Conjunto::Transportadora, "PLACA", ""}, // the carrier's, not the invoice's
        {"<UF Placa Transp.>", Conjunto::Lista, "ESTADO_PLACA", ""},
        {"<Valor ICMS>", Conjunto::Valores, "VALOR_ICMS", "#,##0.00"},
        {"<ST>", Conjunto::Nota, "ST", ""}, // the item's, before the invoice's
        {"<Preço Unit.>", Conjunto::Nota, "PRECO", "#,##0.00"},
        {"<D. Emissão>", Conjunto::Lista, "DATA_EMISSAO", "dd/mm/yyyy"},
        {"<Cliente>", Conjunto::Lista, "CLIENTE", ""},
        {"<CFOP>", Conjunto::Natureza, "CFOP", ""},
        {"<e-mail Transp.>", Conjunto::Transportadora, "EMAIL", ""},
        {"<NUM_NOTA>", Conjunto::Valores, "NUM_NOTA", ""}, // not offered, still bound
        {"<abrev_codigo>", Conjunto::Nota, "abrev_codigo", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.token.toStdString());
        const Coluna* col = liga(c.token);
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->conjunto, c.conjunto);
        EXPECT_EQ(col->campo, c.campo);
        EXPECT_EQ(col->formato, c.formato);
    }
    // None of these bind: a label without its trailing blank, wrong case, no brackets, empty
    // brackets and the empty string.
    for (const char* t : {"<Nº Nota>", "<cliente>", "Cliente", "<VALOR_ICMS>", "<>", ""})
        EXPECT_EQ(liga(QString::fromUtf8(t)), nullptr) << t;

    // Never offered: keys, paid flags, counts, decimal places, substitution, the
    // carrier's plate and notes, the item's short code, and the header's stored ICMS value.
    for (const Coluna& col : colunas()) {
        // Lists the columns that must never be offered. Columns outside this test are not checked
        // for being offered either way.
        const bool nunca = col.campo.startsWith("COD_") || col.campo.endsWith("_PAGO") || col.campo == "FATURAS"
                           || col.campo == "CASAS_DECIMAIS" || col.campo == "ICMS_ST"
                           || (col.conjunto == Conjunto::Lista && (col.campo == "ST" || col.campo == "BASE_ICMS_ST"))
                           || col.campo == "OBS" || col.campo == "abrev_codigo"
                           || (col.conjunto == Conjunto::Transportadora && col.campo.contains("PLACA"))
                           || (col.conjunto == Conjunto::Lista && col.campo.startsWith("VALOR_ICMS"));
        if (nunca) {
            EXPECT_FALSE(col.oferecida) << nome_conjunto(col.conjunto).toStdString() << " " << col.campo.toStdString();
        }
        // Every column is bindable except the header group's VALOR_ICMS, which is why "<Valor
        // ICMS>" resolves to the values group.
        EXPECT_EQ(col.ligavel, !(col.conjunto == Conjunto::Lista && col.campo == "VALOR_ICMS"))
            << col.campo.toStdString();
    }
}
