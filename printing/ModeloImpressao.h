#pragma once
// The print model: where each piece of an invoice goes on the firm's pre-printed form.
// Page measures and band heights in centimetres, objects in designer pixels (37.8 per
// cm) measured from the top-left corner of their band. Pure values: reading and saving
// through the database is TDmImpressao's (printing/dm_Impressao.h).
#include "printing/ImagemObjeto.h"

#include <QList>
#include <QString>

#include <optional>

namespace modelo {

// ---- Units ----
inline constexpr double kPixelsPorMm = 3.78;
// Centimetres to designer pixels: cm x 10 x 3.78, rounded to nearest, ties to even.
int cm_para_px(double cm);
double px_para_cm(int px);
// Rounds to the nearest integer, ties to even (the rounding of every measure here).
int arredonda_par(double v);
// The printout's product line, the rule stored models are laid out against: the band's
// millimetres (DETAIL x 10, ties to even) taken as report pixels, so a line advances
// 1/3.78 of its designed height on paper.
int altura_linha_impressa(double detail_cm);
// That advance said to the designer's user: "Cada linha de produto avança 4,2 mm no papel."
QString texto_avanco_linha(double detail_cm);

// ---- Object kinds ----
enum class Tipo { Texto, Banco, Espaco, Linha, Figura };
inline constexpr Tipo kTipos[] = {Tipo::Texto, Tipo::Banco, Tipo::Espaco, Tipo::Linha, Tipo::Figura};

QString palavra(Tipo t);                               // "TEXTO", "BANCO", "ESPAÇO", "LINHA", "FIGURA"
std::optional<Tipo> tipo_da_palavra(const QString& p); // exact word, as stored in TIPO
QByteArray classe(Tipo t);                             // TLabel, TLabel, TStaticText, TShape, TImage
QString prefixo_nome(Tipo t);                          // "Texto", "Banco", "", "Linha", "Figura"

// COD_BANDA
enum Banda { kCabecalho = 1, kDetalhe = 2, kRodape = 3 };

inline const QString kTextoNovo = QStringLiteral("Campo Texto");
inline const QString kTextoEspaco = QStringLiteral("<Informações Adicionais>");
inline const QString kAmostraData = QStringLiteral("Dia 10 de abril de 2006");

// A font chosen with "Formato". Colours are the toolkit's (0x00BBGGRR, or a system
// colour with the high byte 0xFF, as clWindowText = 0xFF000008).
struct Fonte
{
    QString charset = QStringLiteral("DEFAULT_CHARSET"); // identifier, or a number as text
    qint32 cor = qint32(0xFF000008);
    int altura = -11; // negative: character height in pixels (Arial 8 pt)
    QString nome = QStringLiteral("Arial");
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;
    bool riscado = false;

    int pontos() const; // point size at 96 dpi, from the height
    bool operator==(const Fonte&) const = default;
};

struct Objeto
{
    Tipo tipo = Tipo::Texto;
    int banda = kCabecalho; // COD_BANDA as stored (the printout sends any other value to the footer)
    int indice = 0;         // position within the kind, the object's Tag
    int left = 0, top = 0, width = 0, height = 0;
    QString texto;              // TEXTO: the text; BANCO: the token; ESPAÇO: kTextoEspaco
    std::optional<Fonte> fonte; // TEXTO, BANCO, ESPAÇO; absent: the band's / engine's default
    // LINHA
    qint32 cor_caneta = 0xFFFFFF; // clWhite
    int largura_caneta = 3;
    qint32 cor_pincel = 0x000000; // clBlack
    // FIGURA
    int percentual = 100; // HelpContext
    QString arquivo;      // HelpKeyword, full path of the picture file
    QByteArray figura;    // Picture.Data: the picture's class name and its data

    // The image as read, so that entries this program does not use (Transparent...)
    // and the encodings of unchanged values survive a save. Empty for new objects.
    imagem::Imagem original;

    QString nome() const; // prefixo_nome + indice; empty for ESPAÇO
};

// The object image of `o`: the entries of `o.original` kept where their value did not
// change, changed ones rewritten in place, new ones added.
QByteArray para_imagem(const Objeto& o);
// Reads an object of kind `t` from its image. Refuses a damaged image, or one whose
// class is not the kind's, with a message naming the object.
std::optional<Objeto> de_imagem(Tipo t, int banda, const QByteArray& ini, QString* erro = nullptr);

struct Modelo
{
    double pag_largura = 0, pag_comprimento = 0;
    double margem_esquerda = 0, margem_direita = 0, margem_superior = 0, margem_inferior = 0;
    double header = 0, detail = 0, footer = 0; // band heights
    // In the order read: per kind as asked, each kind by COD_OBJETO.
    QList<Objeto> objetos;

    QList<const Objeto*> do_tipo(Tipo t) const;
};

// ---- Field tokens ----
// The five data sets the printout hands to the report, under these names.
enum class Conjunto { Nota, Natureza, Lista, Valores, Transportadora };
QString nome_conjunto(Conjunto c); // "dataSet_Nota", ...

// One column of a data set, with its label (the display label, or the column name) and
// display format. Marks: `oferecida` false = never offered in the designer; `ligavel`
// false = left out when binding a token at print time.
struct Coluna
{
    Conjunto conjunto;
    QString campo; // column name in the data set's rows (upper case for table columns)
    QString rotulo;
    QString formato; // "#,##0.00", "dd/mm/yyyy", "0000", "##%"; empty: as is
    bool oferecida = true;
    bool ligavel = true;

    QString token() const { return '<' + rotulo + '>'; }
};

// Every column of the five data sets: the offered ones of each group in the designer's
// order, groups in order Nota, Natureza, Lista, Valores, Transportadora.
const QList<Coluna>& colunas();
// The tokens the designer offers, in its order.
QList<const Coluna*> oferecidas();
QList<const Coluna*> oferecidas(Conjunto c);
// The column a token binds to at print time: exact match with case, searching
// Nota, Valores, Transportadora, Lista (bindable only), Natureza. Null when none.
const Coluna* liga(const QString& token);

} // namespace modelo
