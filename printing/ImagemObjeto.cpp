/*
 * Reads and writes a single-object binary property stream. The stream holds a four-byte signature,
 * the class and object names as one-byte-length strings, then named and typed values ended by an
 * empty name, then a zero child count. decodifica parses the stream into an Imagem through the
 * bounds-checked Leitor and names the first problem it finds. codifica writes the same layout back
 * with escreve_valor. Text passes through para_ansi and de_ansi, one byte per character, and reals
 * through a 10-byte extended format.
 */
#include "printing/ImagemObjeto.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace imagem {

namespace {

// Windows-1252 characters 0x80..0x9F; 0 where the code page leaves a hole.
constexpr char16_t kCp1252Alto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The four bytes every stream must start with; codifica writes them first.
const QByteArray kAssinatura = QByteArrayLiteral("TPF0");

// A one-byte length limits short strings to 255 bytes, so longer input is cut to its first 255.
QByteArray curto(const QByteArray& b)
{
    return b.left(255);
}

// Reads the stream front to back; every read checks the bytes left first.
class Leitor
{
public:
    // The reader keeps a reference to the data, so the data must outlive it.
    explicit Leitor(const QByteArray& d) : m_d(d) {}

    qsizetype resta() const { return m_d.size() - m_pos; }
    bool fim() const { return m_pos >= m_d.size(); }

    // A failed read leaves the output and the position unchanged.
    bool byte(quint8& v)
    {
        if (resta() < 1)
            return false;
        v = quint8(m_d[m_pos++]);
        return true;
    }
    bool bytes(qsizetype n, QByteArray& v)
    {
        // Negative lengths and lengths past the end both fail.
        if (n < 0 || resta() < n)
            return false;
        v = m_d.mid(m_pos, n);
        m_pos += n;
        return true;
    }
    // One length byte, then that many bytes; a length of 0 gives an empty result.
    bool curto(QByteArray& v)
    {
        quint8 n = 0;
        return byte(n) && bytes(n, v);
    }
    bool i32(qint32& v)
    {
        QByteArray b;
        if (!bytes(4, b))
            return false;
        v = qFromLittleEndian<qint32>(b.constData());
        return true;
    }

private:
    const QByteArray& m_d;
    qsizetype m_pos = 0;
};

// Describes the object from whatever class and object names were read before the failure.
QString nome_tipo_legivel(const QByteArray& classe, const QByteArray& nome)
{
    if (nome.isEmpty() && classe.isEmpty())
        return QStringLiteral("objeto");
    if (nome.isEmpty())
        return QStringLiteral("objeto sem nome (%1)").arg(de_ansi(classe));
    return QStringLiteral("objeto \"%1\" (%2)").arg(de_ansi(nome), de_ansi(classe));
}

} // namespace

// ---- ANSI ----

QByteArray para_ansi(const QString& texto)
{
    // Each UTF-16 unit becomes exactly one byte, so a surrogate pair becomes two question marks.
    QByteArray out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // Below 0x80, Latin-1 above 0xA0, and the five holes of 0x80..0x9F (which
        // de_ansi keeps as they are) are their own bytes.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u < 0xA0 && kCp1252Alto[u - 0x80] == 0)) {
            out.append(char(u));
            continue;
        }
        char b = '?';
        // Any other character is looked up in the table; no match gives '?'.
        for (int i = 0; i < 32; ++i)
            if (kCp1252Alto[i] != 0 && kCp1252Alto[i] == u)
                b = char(0x80 + i);
        out.append(b);
    }
    return out;
}

QString de_ansi(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const quint8 b = quint8(ch);
        // Bytes 0x80..0x9F go through the table, and a hole keeps the byte's own value as its code
        // point. Every other byte maps to the code point of the same value.
        if (b >= 0x80 && b < 0xA0)
            out.append(kCp1252Alto[b - 0x80] ? QChar(kCp1252Alto[b - 0x80]) : QChar(b));
        else
            out.append(QChar(b));
    }
    return out;
}

// ---- Extended float ----
// Sign and 15-bit exponent (bias 16383) in the last two bytes, 64-bit mantissa with an
// explicit integer bit in the first eight.

QByteArray extended_de_double(double v)
{
    // Zero stays all-zero bytes apart from the sign, so -0.0 keeps only the sign bit.
    QByteArray out(10, '\0');
    quint64 mant = 0;
    quint16 se = 0;
    if (std::signbit(v))
        se = 0x8000;
    const double a = std::fabs(v);
    if (std::isnan(a)) {
        se |= 0x7FFF;
        // NaN sets the top two mantissa bits; infinity sets only the integer bit.
        mant = 0xC000000000000000ull;
    } else if (std::isinf(a)) {
        se |= 0x7FFF;
        mant = 0x8000000000000000ull;
    } else if (a != 0.0) {
        int e = 0;
        // For 1.0, frexp gives f = 0.5 and e = 1, so the mantissa is 2^63 (only the integer bit)
        // and the exponent field is 16383.
        const double f = std::frexp(a, &e); // a = f * 2^e, f in [0.5, 1)
        mant = quint64(std::ldexp(f, 64));  // exact: a double has 53 bits
        se |= quint16(e - 1 + 16383);
    }
    qToLittleEndian(mant, out.data());
    qToLittleEndian(se, out.data() + 8);
    return out;
}

double double_de_extended(const QByteArray& b)
{
    // Anything other than exactly 10 bytes reads as 0.0.
    if (b.size() != 10)
        return 0.0;
    const quint64 mant = qFromLittleEndian<quint64>(b.constData());
    const quint16 se = qFromLittleEndian<quint16>(b.constData() + 8);
    const bool neg = se & 0x8000;
    const int exp = se & 0x7FFF;
    double v;
    if (exp == 0x7FFF)
        v = (mant << 1) ? std::nan("") : HUGE_VAL;
    else if (exp == 0 && mant == 0)
        v = 0.0;
    else
        v = std::ldexp(double(mant), (exp == 0 ? 1 : exp) - 16383 - 63);
    return neg ? -v : v;
}

// ---- Values ----

Valor Valor::de_inteiro(qint32 v)
{
    Valor r;
    r.inteiro = v;
    // The smallest width that holds the value is chosen: 100 gives Int8, 1000 gives Int16 and
    // 70000 gives Int32.
    r.tipo = (v >= -128 && v <= 127)       ? TipoValor::Int8
             : (v >= -32768 && v <= 32767) ? TipoValor::Int16
                                           : TipoValor::Int32;
    return r;
}

Valor Valor::de_real(double v)
{
    Valor r;
    r.tipo = TipoValor::Extended;
    r.bytes = extended_de_double(v);
    return r;
}

Valor Valor::de_texto(const QString& v)
{
    Valor r;
    r.bytes = para_ansi(v);
    // Text over 255 bytes takes the long form, which has a 32-bit length.
    r.tipo = r.bytes.size() > 255 ? TipoValor::LString : TipoValor::String;
    return r;
}

Valor Valor::de_ident(const QByteArray& v)
{
    Valor r;
    r.tipo = TipoValor::Ident;
    r.bytes = curto(v);
    return r;
}

Valor Valor::de_logico(bool v)
{
    Valor r;
    r.tipo = v ? TipoValor::True : TipoValor::False;
    return r;
}

Valor Valor::de_binario(const QByteArray& v)
{
    Valor r;
    r.tipo = TipoValor::Binario;
    r.bytes = v;
    return r;
}

Valor Valor::de_conjunto(const QList<QByteArray>& v)
{
    Valor r;
    r.tipo = TipoValor::Conjunto;
    for (const QByteArray& e : v)
        if (!e.isEmpty()) // an empty name would end the set early
            r.elementos.append(curto(e));
    return r;
}

Valor Valor::nulo()
{
    return Valor{};
}

bool Valor::eh_inteiro() const
{
    return tipo == TipoValor::Int8 || tipo == TipoValor::Int16 || tipo == TipoValor::Int32;
}

bool Valor::eh_texto() const
{
    return tipo == TipoValor::String || tipo == TipoValor::LString;
}

bool Valor::eh_logico() const
{
    return tipo == TipoValor::True || tipo == TipoValor::False;
}

double Valor::real() const
{
    // Integers convert directly and extended values are decoded; every other kind reads as 0.0.
    if (eh_inteiro())
        return inteiro;
    if (tipo == TipoValor::Extended)
        return double_de_extended(bytes);
    return 0.0;
}

QString Valor::texto() const
{
    // Identifiers read as text too; any other kind gives an empty string.
    if (eh_texto() || tipo == TipoValor::Ident)
        return de_ansi(bytes);
    return {};
}

// Integers compare across widths and the two string kinds compare by bytes: Int8 5 matches Int32 5
// here, but not under operator==.
bool Valor::mesmo_valor(const Valor& o) const
{
    if (eh_inteiro() && o.eh_inteiro())
        return inteiro == o.inteiro;
    if (eh_texto() && o.eh_texto())
        return bytes == o.bytes;
    return *this == o;
}

bool Valor::operator==(const Valor& o) const
{
    // Equality requires the same type byte first.
    if (tipo != o.tipo)
        return false;
    switch (tipo) {
    case TipoValor::Int8:
    case TipoValor::Int16:
    case TipoValor::Int32:
        return inteiro == o.inteiro;
    case TipoValor::Conjunto:
        return elementos == o.elementos;
    case TipoValor::False:
    case TipoValor::True:
    case TipoValor::Nil:
        return true;
    // Extended, strings, identifiers and binary values compare by their raw bytes.
    default:
        return bytes == o.bytes;
    }
}

const Valor* Imagem::busca(const QByteArray& n) const
{
    // The search runs from the end, so with a duplicated name the last entry wins.
    for (qsizetype i = propriedades.size() - 1; i >= 0; --i)
        if (propriedades[i].nome == n)
            return &propriedades[i].valor;
    return nullptr;
}

// ---- Decoding ----

std::optional<Imagem> decodifica(const QByteArray& dados, QString* erro)
{
    Imagem img;
    Leitor r(dados);
    // The message is written only when erro is given, and it names the object from the parts read
    // so far.
    auto falha = [&](const QString& motivo) -> std::optional<Imagem> {
        if (erro)
            *erro = QStringLiteral("Imagem do %1 inválida: %2.").arg(nome_tipo_legivel(img.classe, img.nome), motivo);
        return std::nullopt;
    };

    QByteArray assinatura;
    if (!r.bytes(4, assinatura) || assinatura != kAssinatura)
        return falha(QStringLiteral("assinatura ausente"));
    // The class name must not be empty; an empty object name is accepted.
    if (!r.curto(img.classe) || img.classe.isEmpty())
        return falha(QStringLiteral("nome da classe truncado"));
    if (!r.curto(img.nome))
        return falha(QStringLiteral("nome do objeto truncado"));

    for (;;) {
        QByteArray nome;
        if (!r.curto(nome))
            return falha(QStringLiteral("lista de propriedades sem fim"));
        if (nome.isEmpty())
            break;
        const QString onde = QStringLiteral(" em %1").arg(de_ansi(nome));
        quint8 t = 0;
        if (!r.byte(t))
            return falha(QStringLiteral("tipo de valor ausente") + onde);
        Valor v;
        // The type byte is cast as read; values outside the known kinds reach the default case.
        v.tipo = TipoValor(t);
        bool ok = true;
        switch (v.tipo) {
        case TipoValor::Int8: {
            quint8 b = 0;
            ok = r.byte(b);
            // The byte is read as signed: 0xFF gives -1.
            v.inteiro = qint8(b);
            break;
        }
        case TipoValor::Int16: {
            QByteArray b;
            ok = r.bytes(2, b);
            if (ok)
                v.inteiro = qFromLittleEndian<qint16>(b.constData());
            break;
        }
        case TipoValor::Int32:
            ok = r.i32(v.inteiro);
            break;
        case TipoValor::Extended:
            // Extended values keep their 10 raw bytes; real() decodes them on demand.
            ok = r.bytes(10, v.bytes);
            break;
        case TipoValor::String:
        case TipoValor::Ident:
            ok = r.curto(v.bytes);
            break;
        case TipoValor::False:
        case TipoValor::True:
        case TipoValor::Nil:
            break;
        case TipoValor::Binario:
        case TipoValor::LString: {
            qint32 n = 0;
            // The 32-bit length must be zero or more, and the bytes must all be present.
            ok = r.i32(n) && n >= 0 && r.bytes(n, v.bytes);
            break;
        }
        case TipoValor::Conjunto:
            // Set elements continue up to an empty name.
            for (;;) {
                QByteArray e;
                if (!r.curto(e)) {
                    ok = false;
                    break;
                }
                if (e.isEmpty())
                    break;
                v.elementos.append(e);
            }
            break;
        default:
            return falha(QStringLiteral("tipo de valor desconhecido (%1)").arg(t) + onde);
        }
        if (!ok)
            return falha(QStringLiteral("valor truncado ou com comprimento além do fim") + onde);
        img.propriedades.append({nome, v});
    }

    // Only a lone object is accepted: the child count must be 0, with nothing after it.
    quint8 filhos = 0;
    if (!r.byte(filhos))
        return falha(QStringLiteral("lista de objetos filhos ausente"));
    if (filhos != 0)
        return falha(QStringLiteral("objetos filhos não são aceitos"));
    if (!r.fim())
        return falha(QStringLiteral("bytes após o fim do objeto"));
    return img;
}

// ---- Encoding ----

namespace {

void escreve_curto(QByteArray& out, const QByteArray& b)
{
    const QByteArray c = curto(b);
    // The length byte is the size after the cut to 255 bytes.
    out.append(char(quint8(c.size())));
    out.append(c);
}

void escreve_i32(QByteArray& out, qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void escreve_valor(QByteArray& out, const Valor& v)
{
    // The type byte comes first and decides the layout that follows.
    out.append(char(v.tipo));
    switch (v.tipo) {
    case TipoValor::Int8:
        // Only the low 8 or 16 bits are written, so the value must fit its declared width, as
        // de_inteiro guarantees.
        out.append(char(qint8(v.inteiro)));
        break;
    case TipoValor::Int16: {
        char b[2];
        qToLittleEndian(qint16(v.inteiro), b);
        out.append(b, 2);
        break;
    }
    case TipoValor::Int32:
        escreve_i32(out, v.inteiro);
        break;
    case TipoValor::Extended:
        // The bytes are padded with zeros or cut to exactly 10.
        out.append(v.bytes.leftJustified(10, '\0', true));
        break;
    case TipoValor::String:
    case TipoValor::Ident:
        escreve_curto(out, v.bytes);
        break;
    case TipoValor::Binario:
    case TipoValor::LString:
        escreve_i32(out, qint32(v.bytes.size()));
        out.append(v.bytes);
        break;
    case TipoValor::Conjunto:
        for (const QByteArray& e : v.elementos)
            if (!e.isEmpty())
                escreve_curto(out, e);
        // The zero byte closes the set; empty elements are skipped so they cannot close it early.
        out.append('\0');
        break;
    case TipoValor::False:
    case TipoValor::True:
    case TipoValor::Nil:
        break;
    }
}

} // namespace

QByteArray codifica(const Imagem& imagem)
{
    // The layout matches what decodifica expects: signature, names, properties, the
    // end-of-properties zero and a child count of zero.
    QByteArray out = kAssinatura;
    escreve_curto(out, imagem.classe);
    escreve_curto(out, imagem.nome);
    for (const Propriedade& p : imagem.propriedades) {
        if (p.nome.isEmpty())
            continue; // would end the list
        escreve_curto(out, p.nome);
        escreve_valor(out, p.valor);
    }
    out.append('\0'); // end of the properties
    out.append('\0'); // end of the (empty) children
    return out;
}

} // namespace imagem
