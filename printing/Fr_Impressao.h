#pragma once
// The print model's design surface: the page, its margin frame, the three bands as white
// panels and the complementary space, drawn at true scale (37.8 pixels per centimetre),
// with the model's objects on the band panels. Objects are inserted by clicking on a
// band with an insertion tool, selected by clicking, moved by dragging and deleted; the
// surface keeps the object lists and the "modified" mark.
#include "printing/ModeloImpressao.h"

#include <QImage>
#include <QPoint>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class TFrimpressao;

namespace impressao {

inline const QString kSelecao = QStringLiteral("SELECAO");
inline const QString kPaginaStatus = QStringLiteral("Nota");
inline const QString kErroEspacoDuplo = QStringLiteral("Erro ao inserir campo. Este modelo já possui este campo.");
inline const QString kErroExcluir = QStringLiteral("Erro ao excluir objeto.");
// At most this many objects of one kind: the printout's arrays are sized for them.
inline constexpr int kMaxPorTipo = 51;
QString erro_limite(modelo::Tipo t);

// A rectangle outline: the page (solid) or a dotted frame.
class Moldura : public QWidget
{
public:
    Moldura(QWidget* parent, Qt::PenStyle estilo, int espessura);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Qt::PenStyle estilo_;
    int espessura_;
};

// A band panel (or the complementary space): white, light grey while it is the one
// clicked or holding the selected object.
class Painel : public QWidget
{
public:
    Painel(TFrimpressao* superficie, QWidget* parent, const QString& nome, const QString& status_clique,
           const QString& status_objeto, int banda);
    void destaca(bool sim);

    const QString status_clique; // shown when the panel itself is clicked
    const QString status_objeto; // shown when one of its objects is selected
    const int banda;             // COD_BANDA of the objects on it (0: takes none)

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    TFrimpressao* superficie_;
};

// One model object on its panel. Texts, fields and the box draw their text in the
// object's font; the line is a black bar with a white pen; the picture is stretched to
// its size, or an empty frame when it has none.
class ObjetoVisual : public QWidget
{
public:
    ObjetoVisual(TFrimpressao* superficie, Painel* painel, const modelo::Objeto& dados);

    modelo::Objeto dados;
    Painel* painel() const { return painel_; }
    // Geometry and name from `dados`, after a change.
    void atualiza();
    QImage figura; // FIGURA: the picture as loaded (null: none)

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TFrimpressao* superficie_;
    Painel* painel_;
};

// The selection mark: dotted, light grey, 5 pixels larger than the object all round.
class MarcaSelecao : public QWidget
{
public:
    explicit MarcaSelecao(QWidget* parent) : QWidget(parent) {}
    QString tipo; // the selected object's kind word

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace impressao

class TFrimpressao : public QScrollArea
{
    Q_OBJECT
public:
    explicit TFrimpressao(QWidget* parent = nullptr);

    QWidget* fundo = nullptr; // the scrolled surface
    impressao::Moldura* shfolha = nullptr;
    impressao::Moldura* ShBorda = nullptr;
    impressao::Moldura* shdetail = nullptr;
    impressao::Moldura* shcomplemento = nullptr;
    impressao::Painel* PaFolha = nullptr;
    impressao::Painel* PaDetail = nullptr;
    impressao::Painel* pacomplemento = nullptr;
    impressao::Painel* PaFooter = nullptr;
    impressao::MarcaSelecao* paSelecao = nullptr;

    // The nine measures (centimetres) the layout was made from; the objects are ignored.
    modelo::Modelo medidas;
    // Lays the page, frames and panels out from the measures. The complementary space
    // takes what the page length leaves over, which may be negative.
    void setaMargens(const modelo::Modelo& m);
    int altura_complemento = 0; // pixels, as computed (the panel itself is never below 0)

    // Clears every object and the selection.
    void inicializa_editor();
    // Puts a stored object on its band's panel (lines and pictures on the header).
    impressao::ObjetoVisual* carrega_objeto(const modelo::Objeto& o);
    // The objects as they stand, each on the band of its panel, ready to save.
    QList<modelo::Objeto> objetos() const;

    QList<impressao::ObjetoVisual*>& lista(modelo::Tipo t);
    const QList<impressao::ObjetoVisual*>& lista(modelo::Tipo t) const;
    impressao::ObjetoVisual* laudo() const; // the additional-information box, or null
    impressao::ObjetoVisual* selecionado = nullptr;

    // The tool in force, by its caption: "SELECAO", "TEXTO", "BANCO" or "ESPAÇO".
    QString ferramenta = impressao::kSelecao;
    // The token a new field takes (the designer's field list).
    std::function<QString()> campo_escolhido;

    bool modificado = false;

    // A click at `p` on a panel: highlight, then deselect or insert by the tool.
    void clica_painel(impressao::Painel* painel, QPoint p);
    void seleciona(impressao::ObjetoVisual* o);
    void deseleciona();
    // Deletes the selected object; the last of its kind takes its place and number.
    void exclui_selecionado();

    // The adjustments from centimetres (insertion and the designer's fields).
    void ajusta_texto(impressao::ObjetoVisual* o, double x, double y, const QString& texto);
    void ajusta_laudo(impressao::ObjetoVisual* o, double x, double y, double largura, double altura);
    void ajusta_linha(impressao::ObjetoVisual* o, double x, double y, double largura);
    void ajusta_figura(impressao::ObjetoVisual* o, double x, double y);
    void define_fonte(impressao::ObjetoVisual* o, const modelo::Fonte& f);

    // Dragging, from the objects' mouse events (positions in the object's coordinates).
    void pressiona(impressao::ObjetoVisual* o, QPoint p);
    void arrasta(impressao::ObjetoVisual* o, QPoint p);
    void solta();
    bool arrastando = false;

signals:
    void status(const QString& texto);
    // The surface went back to the selection tool (after a selection, an insertion,
    // a deletion or a click on a band); the designer shows the fitting panel.
    void volta_selecao();

protected:
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    impressao::ObjetoVisual* insere(modelo::Tipo t, impressao::Painel* painel, QPoint p);
    impressao::Painel* painel_da_banda(int banda) const;
    void marca_modificado() { modificado = true; }
    void destaca(impressao::Painel* painel);
    // A click on a panel's status text; the product line's says what a line advances on
    // paper.
    QString status_de(const impressao::Painel* painel) const;
    void autoajusta(impressao::ObjetoVisual* o);
    void carrega_figura(impressao::ObjetoVisual* o, bool do_arquivo);

    QList<impressao::ObjetoVisual*> textos_, bancos_, laudos_, linhas_, figuras_;
    QPoint ponto_;
};
