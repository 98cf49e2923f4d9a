// The object image codec: every value type read from bytes written by hand, images
// encoded and decoded again unchanged, integers in their smallest width, the extended
// float, the ANSI texts, and damaged or hostile images refused without a read past the end.
#include "printing/ImagemObjeto.h"
#include "printing/ModeloImpressao.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace imagem;

namespace {

// The literal's array counts its terminating NUL, so N - 1 bytes are taken and embedded zero bytes
// are kept; B("ab") has N = 3 and gives 2 bytes.
template <size_t N>
QByteArray B(const char (&s)[N])
{
    return QByteArray(s, qsizetype(N - 1));
}

// Space-separated hex makes a failing comparison show which byte differs.
std::string hex(const QByteArray& b)
{
    return b.toHex(' ').toStdString();
}

// A label as the designer stores it, every byte spelt out.
// clang-format off
const QByteArray kRotulo = B("TPF0"
                             "\x06" "TLabel"
                             "\x06" "Texto3"
                             "\x03" "Tag" "\x02\x03"
                             "\x04" "Left" "\x03\x2c\x01"
                             "\x03" "Top" "\x02\xf0"
                             "\x05" "Width" "\x04\xa0\x86\x01\x00"
                             "\x04" "Hint" "\x06\x05" "TEXTO"
                             "\x07" "Caption" "\x06\x06" "Pre\xe7o:"
                             "\x0c" "Font.Charset" "\x07\x0f" "DEFAULT_CHARSET"
                             "\x0a" "Font.Style" "\x0b\x06" "fsBold" "\x08" "fsItalic" "\x00"
                             "\x0a" "ParentFont" "\x08"
                             "\x0b" "Transparent" "\x09"
                             "\x00\x00");
// clang-format on

} // namespace

TEST(ImagemObjeto, HandWrittenLabelDecodesToItsEntries)
{
    QString erro;
    const std::optional<Imagem> img = decodifica(kRotulo, &erro);
    ASSERT_TRUE(img) << erro.toStdString();
    EXPECT_EQ(img->classe, "TLabel");
    EXPECT_EQ(img->nome, "Texto3");
    // Ten properties: the nine in the table below plus Font.Style, which is checked on its own.
    ASSERT_EQ(img->propriedades.size(), 10);

    struct Caso
    {
        const char* nome;
        TipoValor tipo;
        qint32 inteiro;
        QString texto;
    };
    // Integers are little-endian in the narrowest width: Left stores 2c 01 as Int16 300, Top
    // stores f0 as Int8 -16, and Width stores a0 86 01 00 as Int32 100000.
    const Caso casos[] = {
        {"Tag", TipoValor::Int8, 3, {}},
        {"Left", TipoValor::Int16, 300, {}},
        {"Top", TipoValor::Int8, -16, {}},
        {"Width", TipoValor::Int32, 100000, {}},
        {"Hint", TipoValor::String, 0, "TEXTO"},
        {"Caption", TipoValor::String, 0, QStringLiteral("Preço:")},
        {"Font.Charset", TipoValor::Ident, 0, "DEFAULT_CHARSET"},
        {"ParentFont", TipoValor::False, 0, {}},
        {"Transparent", TipoValor::True, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Valor* v = img->busca(c.nome);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->tipo, c.tipo);
        // inteiro is compared only for integer types; for every other type the table holds 0,
        // which is never checked.
        if (v->eh_inteiro()) {
            EXPECT_EQ(v->inteiro, c.inteiro);
        }
        // The integer and boolean cases expect an empty text(), so text() is compared for every
        // case.
        EXPECT_EQ(v->texto(), c.texto);
    }
    const Valor* estilo = img->busca("Font.Style");
    ASSERT_NE(estilo, nullptr);
    EXPECT_EQ(estilo->tipo, TipoValor::Conjunto);
    EXPECT_EQ(estilo->elementos, (QList<QByteArray>{"fsBold", "fsItalic"}));
    // Re-encoding must reproduce kRotulo byte for byte, so the decoder keeps each integer's stored
    // width and each value's type.
    EXPECT_EQ(hex(codifica(*img)), hex(kRotulo)) << "re-encoded bytes differ";
}

TEST(ImagemObjeto, HandWrittenValuesOfTheOtherTypes)
{
    struct Caso
    {
        const char* nome;
        QByteArray entrada; // one property entry
        TipoValor tipo;
        QByteArray bytes;
        double real;
    };
    // clang-format off
    const Caso casos[] = {
        {"extended 1.5", B("\x01" "X" "\x05" "\x00\x00\x00\x00\x00\x00\x00\xc0\xff\x3f"), TipoValor::Extended,
         B("\x00\x00\x00\x00\x00\x00\x00\xc0\xff\x3f"), 1.5},
        {"extended -0.25", B("\x01" "X" "\x05" "\x00\x00\x00\x00\x00\x00\x00\x80\xfd\xbf"), TipoValor::Extended,
         B("\x00\x00\x00\x00\x00\x00\x00\x80\xfd\xbf"), -0.25},
        {"binary block", B("\x0c" "Picture.Data" "\x0a\x03\x00\x00\x00" "\x00\xff\x07"), TipoValor::Binario,
         B("\x00\xff\x07"), 0},
        {"empty binary block", B("\x01" "X" "\x0a\x00\x00\x00\x00"), TipoValor::Binario, QByteArray(), 0},
        {"long string", B("\x01" "X" "\x0c\x02\x00\x00\x00" "ab"), TipoValor::LString, "ab", 0},
        {"nil", B("\x01" "X" "\x0d"), TipoValor::Nil, QByteArray(), 0},
        {"empty set", B("\x01" "X" "\x0b\x00"), TipoValor::Conjunto, QByteArray(), 0},
        {"largest int32", B("\x01" "X" "\x04\xff\xff\xff\x7f"), TipoValor::Int32, QByteArray(), 2147483647},
        {"int16 below int8", B("\x01" "X" "\x03\x80\xff"), TipoValor::Int16, QByteArray(), -128},
    };
    // clang-format on
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each entry is wrapped in a minimal image (class TShape, an empty object name) and
        // followed by the two closing zero bytes.
        const QByteArray dados = B("TPF0\x06TShape\x00") + c.entrada + B("\x00\x00");
        QString erro;
        const std::optional<Imagem> img = decodifica(dados, &erro);
        ASSERT_TRUE(img) << erro.toStdString();
        ASSERT_EQ(img->propriedades.size(), 1);
        const Valor& v = img->propriedades[0].valor;
        EXPECT_EQ(v.tipo, c.tipo);
        // Raw bytes are compared only when the case gives some, or for Binario, so the empty
        // binary block must decode to an empty buffer.
        if (!c.bytes.isEmpty() || c.tipo == TipoValor::Binario) {
            EXPECT_EQ(hex(v.bytes), hex(c.bytes));
        }
        // For every type other than Extended the table expects real() to be 0.
        EXPECT_DOUBLE_EQ(v.real(), c.real);
        EXPECT_EQ(hex(codifica(*img)), hex(dados));
    }
}

TEST(ImagemObjeto, ImagesOfEveryValueTypeSurviveARoundTrip)
{
    // The cases cover an empty object name, -70000, which is too wide for 16 bits, a text of 300
    // 'ç' that is longer than a one-byte length can count, an empty text, and an image without
    // properties.
    const QList<Imagem> imagens = {
        {"TLabel", "Banco12", {{"Left", Valor::de_inteiro(0)}, {"Caption", Valor::de_texto("<Nº Nota >")}}},
        {"TStaticText", "", {{"AutoSize", Valor::de_logico(false)}, {"BorderStyle", Valor::de_ident("sbsSingle")}}},
        {"TShape",
         "Linha0",
         {{"Pen.Width", Valor::de_inteiro(-70000)},
          {"Brush.Color", Valor::de_ident("clBlack")},
          {"Y", Valor::de_real(-1234.5e-7)},
          {"N", Valor::nulo()},
          {"T", Valor::de_logico(true)}}},
        {"TImage",
         "Figura1",
         {{"Picture.Data", Valor::de_binario(QByteArray("\x0aTBitmap\x00\x01", 10))},
          {"Font.Style", Valor::de_conjunto({"fsBold", "fsUnderline", "fsStrikeOut"})},
          {"HelpKeyword", Valor::de_texto(QString(300, QChar(u'ç')))},
          {"Vazio", Valor::de_texto({})}}},
        {"TLabel", "", {}},
    };
    for (const Imagem& img : imagens) {
        SCOPED_TRACE(img.classe.toStdString() + " " + img.nome.toStdString());
        const QByteArray bytes = codifica(img);
        QString erro;
        const std::optional<Imagem> lida = decodifica(bytes, &erro);
        ASSERT_TRUE(lida) << erro.toStdString();
        // Decoding must give an image equal to the one encoded, and encoding that image again must
        // give the same bytes.
        EXPECT_TRUE(*lida == img);
        EXPECT_EQ(codifica(*lida), bytes);
    }
}

TEST(ImagemObjeto, IntegersTakeTheSmallestWidth)
{
    struct Caso
    {
        qint32 v;
        QByteArray bytes; // type byte and value
    };
    // Each boundary is tested on both sides: 127 and -128 still fit one byte, 128 and -129 need
    // two, 32768 and -32769 need four.
    const Caso casos[] = {
        {0, B("\x02\x00")},
        {127, B("\x02\x7f")},
        {-128, B("\x02\x80")},
        {128, B("\x03\x80\x00")},
        {-129, B("\x03\x7f\xff")},
        {32767, B("\x03\xff\x7f")},
        {-32768, B("\x03\x00\x80")},
        {32768, B("\x04\x00\x80\x00\x00")},
        {-32769, B("\x04\xff\x7f\xff\xff")},
        {std::numeric_limits<qint32>::min(), B("\x04\x00\x00\x00\x80")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.v);
        const QByteArray bytes = codifica({"TShape", "", {{"A", Valor::de_inteiro(c.v)}}});
        EXPECT_EQ(hex(bytes), hex(B("TPF0\x06TShape\x00\x01"
                                    "A")
                                  + c.bytes + B("\x00\x00")));
        const std::optional<Imagem> lida = decodifica(bytes);
        ASSERT_TRUE(lida);
        EXPECT_EQ(lida->propriedades[0].valor.inteiro, c.v);
    }
}

TEST(ImagemObjeto, ExtendedFloatBytes)
{
    struct Caso
    {
        double v;
        QByteArray bytes;
    };
    // Ten little-endian bytes: a 64-bit mantissa with its top bit set, then sign and exponent; 1.0
    // is mantissa 80 00..00 with exponent 3fff. For 0.1 the low mantissa bits are zero, because a
    // double holds only 53 of them.
    const Caso casos[] = {
        {0.0, B("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00")},  {1.0, B("\x00\x00\x00\x00\x00\x00\x00\x80\xff\x3f")},
        {-2.0, B("\x00\x00\x00\x00\x00\x00\x00\x80\x00\xc0")}, {10.0, B("\x00\x00\x00\x00\x00\x00\x00\xa0\x02\x40")},
        {0.1, B("\x00\xd0\xcc\xcc\xcc\xcc\xcc\xcc\xfb\x3f")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(hex(extended_de_double(c.v)), hex(c.bytes));
        EXPECT_EQ(double_de_extended(c.bytes), c.v);
    }
    // Values a double cannot hold come back as infinities, not as garbage.
    EXPECT_TRUE(std::isinf(double_de_extended(B("\x00\x00\x00\x00\x00\x00\x00\x80\xfe\x7f"))));
    EXPECT_EQ(double_de_extended(B("\x00\x00\x00\x00\x00\x00\x00\x80\x01\x00")), 0.0);
    // NaN survives the conversion both ways as a NaN.
    EXPECT_TRUE(std::isnan(double_de_extended(extended_de_double(std::nan("")))));
}

TEST(ImagemObjeto, AnsiTexts)
{
    EXPECT_EQ(hex(para_ansi(QStringLiteral("ESPAÇO"))), hex(B("ESPA\xc7O")));
    // Characters with no single-byte form, such as the check mark here, are written as '?'.
    EXPECT_EQ(hex(para_ansi(QStringLiteral("Nº € – ✓"))), hex(B("N\xba \x80 \x96 ?")));
    // Byte 0x81 has no character of its own in this code page and comes back as U+0081, which
    // keeps it reversible.
    EXPECT_EQ(de_ansi(B("Informa\xe7\xf5"
                        "es \x80\x81")),
              QStringLiteral("Informações €\u0081"));
    // All 256 bytes must survive de_ansi and then para_ansi, so no two bytes may map to the same
    // character.
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(char(b));
    EXPECT_EQ(hex(para_ansi(de_ansi(todos))), hex(todos)) << "every byte survives the trip through text";
}

TEST(ImagemObjeto, HostileImagesAreRefusedWithTheReason)
{
    // A valid signature, class and object name with no property list after them, so each case
    // below can append a single damaged entry.
    const QByteArray cabeca = B("TPF0\x06TLabel\x06"
                                "Banco2");
    struct Caso
    {
        const char* nome;
        QByteArray dados;
        const char* motivo;
    };
    // clang-format off
    const Caso casos[] = {
        {"empty", QByteArray(), "assinatura"},
        {"other signature", B("TPF1\x06TLabel\x00\x00\x00"), "assinatura"},
        {"class name past the end", B("TPF0\x09TLabel"), "classe"},
        {"empty class name", B("TPF0\x00\x00\x00\x00"), "classe"},
        {"object name past the end", B("TPF0\x06TLabel\x07" "Banco2"), "nome do objeto"},
        {"no end of properties", cabeca, "sem fim"},
        {"property name past the end", cabeca + B("\x10" "Left"), "sem fim"},
        {"value type missing", cabeca + B("\x04" "Left"), "Left"},
        {"unknown value type 14", cabeca + B("\x04" "Left\x0e\x00\x00"), "desconhecido (14)"},
        {"unknown value type 0", cabeca + B("\x04" "Left\x00\x00\x00"), "desconhecido (0)"},
        {"wide string type", cabeca + B("\x04" "Left\x12\x00\x00\x00\x00\x00\x00"), "desconhecido (18)"},
        {"int16 cut", cabeca + B("\x04" "Left\x03\x01"), "Left"},
        {"int32 cut", cabeca + B("\x04" "Left\x04\x01\x02\x03"), "Left"},
        {"extended cut", cabeca + B("\x01" "X\x05\x00\x00\x00\x00\x00\x00\x00\x80\xff"), "X"},
        {"string past the end", cabeca + B("\x07" "Caption\x06\xff" "abc"), "Caption"},
        {"binary length past the end", cabeca + B("\x01" "P\x0a\x10\x00\x00\x00" "abc\x00\x00"), "P"},
        {"huge binary length", cabeca + B("\x01" "P\x0a\xff\xff\xff\x7f\x00\x00"), "P"},
        {"negative long string length", cabeca + B("\x01" "S\x0c\xff\xff\xff\xff\x00\x00"), "S"},
        {"set without its end", cabeca + B("\x01" "S\x0b\x06" "fsBold"), "S"},
        {"set element past the end", cabeca + B("\x01" "S\x0b\x40" "fsBold\x00\x00\x00"), "S"},
        {"children list missing", cabeca + B("\x00"), "filhos ausente"},
        {"child object", cabeca + B("\x00\x54PF0\x00\x00\x00"), "filhos"},
        {"bytes after the end", cabeca + B("\x00\x00\x00"), "após o fim"},
    };
    // clang-format on
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString erro;
        EXPECT_FALSE(decodifica(c.dados, &erro));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.motivo))) << erro.toStdString();
        // Cases that get past the header must name the object and class in the reason, as the
        // module's errors do for damaged rows.
        if (c.dados.startsWith(cabeca)) {
            EXPECT_TRUE(erro.contains("\"Banco2\" (TLabel)")) << erro.toStdString();
        }
    }
}

TEST(ImagemObjeto, EveryCutOfAGoodImageIsRefused)
{
    // Every prefix of the good label, the empty one included, must be refused, since each stops
    // before the two closing zero bytes.
    for (qsizetype n = 0; n < kRotulo.size(); ++n) {
        // A copy of exactly n bytes, so a read past them would leave the buffer.
        const QByteArray parte(kRotulo.constData(), n);
        EXPECT_FALSE(decodifica(parte)) << "accepted the first " << n << " bytes";
    }
}

// Inputs the fuzz target once found, or that stand for its findings: none may crash,
// each that is accepted re-encodes to its own bytes, and an object read from it writes
// an image that reads back to the same image. The seeds ("semente-") are images as the
// program writes them: read as their kind and written unchanged, they keep every byte.
TEST(ImagemObjeto, InputsKeptFromFuzzing)
{
    // The kept inputs are read from the directory named by MVX_FUZZ_CASOS, in name order.
    const QDir dir(QStringLiteral(MVX_FUZZ_CASOS));
    const QStringList arquivos = dir.entryList(QDir::Files, QDir::Name);
    // An empty directory fails the test, so it cannot pass without checking anything.
    ASSERT_FALSE(arquivos.isEmpty()) << dir.path().toStdString();
    const QHash<modelo::Tipo, QString> sementes = {{modelo::Tipo::Texto, "semente-texto"},
                                                   {modelo::Tipo::Banco, "semente-banco"},
                                                   {modelo::Tipo::Espaco, "semente-espaco"},
                                                   {modelo::Tipo::Linha, "semente-linha"},
                                                   {modelo::Tipo::Figura, "semente-figura"}};
    int aceitas = 0, sementes_vistas = 0;
    for (const QString& nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray dados = f.readAll();
        QString erro;
        const std::optional<Imagem> img = decodifica(dados, &erro);
        if (img) {
            ++aceitas;
            EXPECT_EQ(codifica(*img), dados);
            // An accepted image is tried as every kind; de_imagem returns nothing when the image
            // does not suit that kind, and that kind is skipped.
            for (modelo::Tipo t : modelo::kTipos) {
                const std::optional<modelo::Objeto> o = modelo::de_imagem(t, modelo::kCabecalho, dados);
                if (!o)
                    continue;
                // The first write may change the input, but writing what it reads back must give
                // the same bytes again.
                const QByteArray escrita = modelo::para_imagem(*o);
                const std::optional<modelo::Objeto> relido = modelo::de_imagem(t, modelo::kCabecalho, escrita);
                ASSERT_TRUE(relido);
                EXPECT_EQ(modelo::para_imagem(*relido), escrita);
                // A seed must keep every byte only when read as its own kind.
                if (nome == sementes.value(t)) {
                    ++sementes_vistas;
                    EXPECT_EQ(escrita, dados);
                }
            }
        } else {
            // A refused input must still give a reason.
            EXPECT_FALSE(erro.isEmpty());
        }
    }
    EXPECT_GT(aceitas, 0);
    // Five kinds have seeds, and each must have been read as its own kind.
    EXPECT_EQ(sementes_vistas, 5);
}
