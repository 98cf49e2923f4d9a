#pragma once
// The object image: one control of a print model serialised as the windowing toolkit
// stores its forms ("TPF0", class name, object name, property entries, two closing
// zeros). Pure bytes in, bytes out: no widgets, no SQL, no scratch file.
//
// A value keeps the encoding it was read with (an integer's width, the ten bytes of an
// extended float, a string's short or long form), so an image decoded and encoded again
// gives back the very bytes it came from. Values built here take the smallest encoding.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace imagem {

enum class TipoValor : quint8 {
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5, // 10-byte x87 extended float
    String = 6,   // up to 255 characters
    Ident = 7,
    False = 8,
    True = 9,
    Binario = 10, // 32-bit length and bytes
    Conjunto = 11,
    LString = 12, // 32-bit length and characters
    Nil = 13,
};

struct Valor
{
    TipoValor tipo = TipoValor::Nil;
    qint32 inteiro = 0;          // Int8, Int16, Int32
    QByteArray bytes;            // String, Ident, Binario, LString (ANSI); Extended: its 10 bytes
    QList<QByteArray> elementos; // Conjunto, in stream order

    static Valor de_inteiro(qint32 v);       // smallest width that holds v
    static Valor de_real(double v);          // extended
    static Valor de_texto(const QString& v); // ANSI; long form past 255 characters
    static Valor de_ident(const QByteArray& v);
    static Valor de_logico(bool v);
    static Valor de_binario(const QByteArray& v);
    static Valor de_conjunto(const QList<QByteArray>& v);
    static Valor nulo();

    bool eh_inteiro() const;
    bool eh_texto() const; // String or LString
    bool eh_logico() const;
    double real() const;   // Extended as double (integers too)
    QString texto() const; // String/LString/Ident decoded from ANSI

    // Same type and content; integers compare by value whatever their width.
    bool mesmo_valor(const Valor& o) const;
    bool operator==(const Valor& o) const; // identical encoding
};

struct Propriedade
{
    QByteArray nome; // dotted path for nested properties, as "Font.Name"
    Valor valor;
    bool operator==(const Propriedade&) const = default;
};

struct Imagem
{
    QByteArray classe; // TLabel, TStaticText, TShape, TImage
    QByteArray nome;   // object name; empty for the additional-information box
    QList<Propriedade> propriedades;

    const Valor* busca(const QByteArray& nome) const; // last entry of that name wins
    bool operator==(const Imagem&) const = default;
};

// Decodes an image. Refuses (and says why, naming the object when its name was read)
// anything that is not exactly one well-formed object: wrong signature, lengths past the
// end, unknown value types, child objects, bytes after the end. Never reads past `dados`.
std::optional<Imagem> decodifica(const QByteArray& dados, QString* erro = nullptr);

// Encodes an image. Names longer than 255 bytes cannot be written: they are cut.
QByteArray codifica(const Imagem& imagem);

// ANSI (Windows-1252) conversions used for names and texts; characters outside it
// become '?'.
QByteArray para_ansi(const QString& texto);
QString de_ansi(const QByteArray& bytes);

// The 10-byte extended float, little-endian, to and from double.
QByteArray extended_de_double(double v);
double double_de_extended(const QByteArray& dez_bytes);

} // namespace imagem
