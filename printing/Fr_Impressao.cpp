/*
 * Builds the print-model design surface from plain widgets. TFrimpressao is a scroll area whose
 * fundo holds the page and dotted frames (Moldura), the four panels (Painel) and the selection
 * mark (MarcaSelecao). The model's objects (ObjetoVisual) are children of those panels. Panels and
 * objects pass their mouse events to the surface through clica_painel, pressiona, arrasta and
 * solta. The surface owns one list of objects per kind, keeps each object's indice equal to its
 * position in that list, and sets modificado on every layout or object change. inicializa_editor
 * clears the lists, and carrega_objeto then refills them from a stored model.
 */
#include "printing/Fr_Impressao.h"

#include "platform/ui/Msg.h"
#include "printing/Fonte_Objeto.h"

#include <QFile>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

using modelo::Tipo;

namespace impressao {

namespace {

const QColor kCinza(0xC0, 0xC0, 0xC0);

int px(double cm)
{
    return modelo::cm_para_px(cm);
}

// Picture.Data: the picture's class name (a length byte and its characters), then its
// data, which the toolkit's bitmap writes behind a 32-bit length. Either way is tried.
QImage figura_guardada(const QByteArray& dados)
{
    // Empty data gives a null image, which makes the object draw as an empty frame.
    if (dados.isEmpty())
        return {};
    // The first byte is the class name's length n, so the image data starts 1 + n bytes in: with n
    // = 7, resto begins at byte 8.
    const int n = quint8(dados[0]);
    const QByteArray resto = dados.mid(1 + n);
    QImage img;
    // This first attempt skips a 4-byte length prefix and needs more than 4 bytes to try. The
    // second attempt reads the same bytes with no prefix.
    if (resto.size() > 4 && img.loadFromData(resto.mid(4)))
        return img;
    if (img.loadFromData(resto))
        return img;
    return {};
}

} // namespace

QString erro_limite(Tipo t)
{
    return QStringLiteral("Erro ao inserir campo. Este modelo já possui %1 objetos do tipo %2.")
        .arg(kMaxPorTipo)
        .arg(modelo::palavra(t));
}

Moldura::Moldura(QWidget* parent, Qt::PenStyle estilo, int espessura)
    : QWidget(parent), estilo_(estilo), espessura_(espessura)
{
    // Frames let clicks pass through to the panels beneath them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Moldura::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QPen pen(Qt::black, espessura_, estilo_);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    // The rectangle is inset by half the pen width so the whole stroke stays inside the widget: a
    // 2-pixel page outline is inset by 1.
    const double meio = espessura_ / 2.0;
    p.drawRect(QRectF(rect()).adjusted(meio, meio, -meio, -meio));
}

Painel::Painel(TFrimpressao* superficie, QWidget* parent, const QString& nome, const QString& status_clique,
               const QString& status_objeto, int banda)
    : QWidget(parent), status_clique(status_clique), status_objeto(status_objeto), banda(banda), superficie_(superficie)
{
    setObjectName(nome);
    setAutoFillBackground(true);
    // With no font of its own, a panel uses the default font that objects without a font are drawn
    // in.
    setFont(modelo::fonte_qt(std::nullopt));
    destaca(false);
}

void Painel::destaca(bool sim)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, sim ? kCinza : QColor(Qt::white));
    setPalette(pal);
}

void Painel::mousePressEvent(QMouseEvent* e)
{
    // Only the left button acts, and the position is given in the panel's own coordinates.
    if (e->button() == Qt::LeftButton)
        superficie_->clica_painel(this, e->position().toPoint());
}

ObjetoVisual::ObjetoVisual(TFrimpressao* superficie, Painel* painel, const modelo::Objeto& d)
    : QWidget(painel), dados(d), superficie_(superficie), painel_(painel)
{
    // Geometry and name are set from the data before the widget is first shown.
    atualiza();
    show();
}

void ObjetoVisual::atualiza()
{
    setObjectName(dados.nome());
    setToolTip(modelo::palavra(dados.tipo));
    setGeometry(dados.left, dados.top, dados.width, dados.height);
    update();
}

void ObjetoVisual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    switch (dados.tipo) {
    case Tipo::Texto:
    case Tipo::Banco:
        p.setFont(modelo::fonte_qt(dados.fonte));
        p.setPen(modelo::cor_qt(dados.fonte));
        // The text is drawn on a single line, matching autoajusta, which sizes the widget from the
        // single-line advance of the text.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, dados.texto);
        break;
    case Tipo::Espaco:
        p.setFont(modelo::fonte_qt(dados.fonte));
        p.setPen(modelo::cor_qt(dados.fonte));
        // The box wraps its text inside its fixed size and gets a 1-pixel outline. The -1 keeps
        // the right and bottom edges inside the widget.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, dados.texto);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        break;
    case Tipo::Linha: {
        // The bar is filled black, then a white pen of the object's pen width traces an outline
        // inset by half that width.
        p.fillRect(rect(), Qt::black);
        const double meio = dados.largura_caneta / 2.0;
        p.setPen(QPen(Qt::white, dados.largura_caneta));
        p.drawRect(QRectF(rect()).adjusted(meio, meio, -meio, -meio));
        break;
    }
    case Tipo::Figura:
        if (!figura.isNull()) {
            p.drawImage(rect(), figura);
        } else {
            p.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        break;
    }
}

void ObjetoVisual::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // With the selection tool, a press starts a drag. With any other tool, the press is treated as
    // a click on the band, mapped into the panel's coordinates.
    if (superficie_->ferramenta == kSelecao)
        superficie_->pressiona(this, e->position().toPoint());
    else // an insertion tool inserts where the band was clicked, object or not
        superficie_->clica_painel(painel_, mapToParent(e->position().toPoint()));
}

void ObjetoVisual::mouseMoveEvent(QMouseEvent* e)
{
    // Every move is forwarded, but arrasta ignores it unless a drag of this same object is in
    // progress.
    superficie_->arrasta(this, e->position().toPoint());
}

void ObjetoVisual::mouseReleaseEvent(QMouseEvent*)
{
    superficie_->solta();
}

void MarcaSelecao::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The mark is stacked under its object in seleciona, so only the grey border 5 pixels wide
    // shows around the object.
    p.fillRect(rect(), kCinza);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace impressao

using namespace impressao;

TFrimpressao::TFrimpressao(QWidget* parent) : QScrollArea(parent)
{
    setObjectName("Frimpressao");
    setFocusPolicy(Qt::StrongFocus);
    // fundo is handed to the scroll area by setWidget below, and every frame and panel is its
    // child.
    fundo = new QWidget;
    fundo->setObjectName("fundo");
    // The frames are created before the panels, so as earlier siblings they are drawn beneath
    // them.
    shfolha = new Moldura(fundo, Qt::SolidLine, 2);
    shfolha->setObjectName("shfolha");
    ShBorda = new Moldura(fundo, Qt::DotLine, 1);
    ShBorda->setObjectName("ShBorda");
    shdetail = new Moldura(fundo, Qt::DotLine, 1);
    shdetail->setObjectName("shdetail");
    shcomplemento = new Moldura(fundo, Qt::DotLine, 1);
    shcomplemento->setObjectName("shcomplemento");
    // The band code passed last is what objects placed on the panel take. The complementary space
    // gets 0, so it takes none.
    PaFolha = new Painel(this, fundo, "PaFolha", "Cabeçalho.", "Cabeçalho", modelo::kCabecalho);
    PaDetail =
        new Painel(this, fundo, "PaDetail", "Primeira linha dos produtos da nota.", "Produtos", modelo::kDetalhe);
    pacomplemento = new Painel(this, fundo, "pacomplemento", "Espaço para as demais linhas de produtos da nota.",
                               "Espaço Vazio Complementar", 0);
    PaFooter = new Painel(this, fundo, "PaFooter", "Rodapé.", "Rodapé", modelo::kRodape);
    // The mark starts on the header panel. seleciona moves it to the panel of whichever object is
    // selected.
    paSelecao = new MarcaSelecao(PaFolha);
    paSelecao->setObjectName("paSelecao");
    // The mark ignores the mouse, so presses inside it reach the object or the panel.
    paSelecao->setAttribute(Qt::WA_TransparentForMouseEvents);
    paSelecao->hide();
    // The page behind everything, the frames behind the panels.
    shfolha->lower();
    setWidget(fundo);
    // This lays out from the default measures held in medidas. Because setaMargens marks the model
    // as modified, the flag is cleared again right after.
    setaMargens(medidas);
    modificado = false;
}

void TFrimpressao::setaMargens(const modelo::Modelo& m)
{
    // Only the nine layout measures are copied; m's objects are left out.
    medidas.pag_largura = m.pag_largura;
    medidas.pag_comprimento = m.pag_comprimento;
    medidas.margem_esquerda = m.margem_esquerda;
    medidas.margem_direita = m.margem_direita;
    medidas.margem_superior = m.margem_superior;
    medidas.margem_inferior = m.margem_inferior;
    medidas.header = m.header;
    medidas.detail = m.detail;
    medidas.footer = m.footer;

    const int L = px(m.margem_esquerda), R = px(m.margem_direita), T = px(m.margem_superior), B = px(m.margem_inferior);
    const int H = px(m.header), D = px(m.detail), F = px(m.footer);
    const int P = px(m.pag_comprimento), W = px(m.pag_largura);
    // The complementary space takes whatever length is left. With P = 1000, H = 200, D = 50, F =
    // 150 and T = B = 40, C = 509; a short page makes C negative.
    const int C = P - H - D - F - T - B - 11;
    altura_complemento = C;

    // A measure past what the page holds gives a negative length: the element is then
    // empty, and the layout goes on.
    auto n = [](int v) { return std::max(0, v); };
    const int esquerda = L + 4, largura = n(W - L - R - 1);
    // Going down the page, the header starts at T + 4, the detail at T + H + 6, the complement at
    // T + H + D + 10 and the footer at T + H + D + C + 13.
    PaFolha->setGeometry(esquerda, T + 4, largura, n(H));
    PaDetail->setGeometry(esquerda, T + H + 6, largura, n(D));
    PaDetail->setToolTip(modelo::texto_avanco_linha(m.detail));
    PaFooter->setGeometry(esquerda, T + H + D + C + 13, largura, n(F));
    // The page outline reaches 5 pixels past the page width and 11 pixels past its length.
    shfolha->setGeometry(0, 0, n(W + 5), n(P + 11));
    const int moldura = n(W + 3 - L - R);
    ShBorda->setGeometry(L + 2, T + 2, moldura, n(P - T - B + 2));
    const int topo_shdetail = T + H + 4;
    shdetail->setGeometry(L + 2, topo_shdetail, moldura, n(D + 4));
    const int topo_complemento = topo_shdetail + D + 4 + 2;
    pacomplemento->setGeometry(esquerda, topo_complemento, largura, n(C));
    shcomplemento->setGeometry(L + 2, topo_complemento - 2, moldura, n(C + 4));

    // The surface reaches the farthest element, so all of it scrolls into view.
    QRect tudo;
    // tudo is the bounding rectangle of these four widgets; fundo is sized from it.
    for (QWidget* w : {static_cast<QWidget*>(shfolha), static_cast<QWidget*>(ShBorda), static_cast<QWidget*>(PaFooter),
                       static_cast<QWidget*>(shcomplemento)})
        tudo |= w->geometry();
    // The surface keeps a 10-pixel border past that rectangle and is never smaller than 10 × 10,
    // even when every element is empty.
    fundo->resize(std::max(tudo.right() + 10, 10), std::max(tudo.bottom() + 10, 10));
    // Every layout marks the model as modified, including the one run at construction.
    marca_modificado();
}

// Each kind maps to its own list; the box kind (Espaco) uses laudos_.
QList<ObjetoVisual*>& TFrimpressao::lista(Tipo t)
{
    switch (t) {
    case Tipo::Texto:
        return textos_;
    case Tipo::Banco:
        return bancos_;
    case Tipo::Espaco:
        return laudos_;
    case Tipo::Linha:
        return linhas_;
    case Tipo::Figura:
        return figuras_;
    }
    // A value outside the enumeration falls back to the text list.
    return textos_;
}

const QList<ObjetoVisual*>& TFrimpressao::lista(Tipo t) const
{
    // The const overload reuses the non-const one; the lists themselves are never changed through
    // it.
    return const_cast<TFrimpressao*>(this)->lista(t);
}

ObjetoVisual* TFrimpressao::laudo() const
{
    // value(0) returns null when there is no box.
    return laudos_.value(0);
}

void TFrimpressao::inicializa_editor()
{
    // Deselecting first means selecionado does not point at an object that is about to be deleted.
    deseleciona();
    // The mark goes back to the header panel, as at construction.
    paSelecao->setParent(PaFolha);
    for (Tipo t : modelo::kTipos) {
        // The widgets are deleted, and the list is then cleared so it keeps no dangling pointers.
        qDeleteAll(lista(t));
        lista(t).clear();
    }
    arrastando = false;
}

Painel* TFrimpressao::painel_da_banda(int banda) const
{
    switch (banda) {
    case modelo::kCabecalho:
        return PaFolha;
    case modelo::kDetalhe:
        return PaDetail;
    // Any band code other than header or detail lands on the footer.
    default: // as the printout places it
        return PaFooter;
    }
}

ObjetoVisual* TFrimpressao::carrega_objeto(const modelo::Objeto& o)
{
    QList<ObjetoVisual*>& l = lista(o.tipo);
    // A stored model may hold only one box, and up to kMaxPorTipo of every other kind. Extra
    // objects are dropped silently and return null, unlike insere, which reports an error.
    const int limite = o.tipo == Tipo::Espaco ? 1 : kMaxPorTipo;
    if (l.size() >= limite)
        return nullptr;
    // Lines and pictures always go on the header panel, whatever band they were stored with.
    const bool no_cabecalho = o.tipo == Tipo::Linha || o.tipo == Tipo::Figura;
    modelo::Objeto d = o;
    // The object is renumbered to its position in the list, so indices stay 0 to n-1.
    d.indice = int(l.size());
    auto* v = new ObjetoVisual(this, no_cabecalho ? PaFolha : painel_da_banda(o.banda), d);
    l.append(v);
    // Text and field objects get a fresh size from their font, replacing the stored one. Pictures
    // keep their stored size, because carrega_figura is called with false.
    if (o.tipo == Tipo::Texto || o.tipo == Tipo::Banco)
        autoajusta(v);
    else if (o.tipo == Tipo::Figura)
        carrega_figura(v, false);
    return v;
}

QList<modelo::Objeto> TFrimpressao::objetos() const
{
    QList<modelo::Objeto> r;
    // Objects come out grouped by kind in kTipos order, and in list order within each kind.
    for (Tipo t : modelo::kTipos)
        for (ObjetoVisual* v : lista(t)) {
            modelo::Objeto o = v->dados;
            // The band is taken from the panel, not from the stored data, so lines and pictures
            // are always saved on the header band.
            o.banda = v->painel()->banda;
            r.append(o);
        }
    return r;
}

QString TFrimpressao::status_de(const Painel* painel) const
{
    // The product line is designed taller than it prints: its status says by how much.
    if (painel->banda != modelo::kDetalhe)
        return painel->status_clique;
    return QStringLiteral("%1 %2").arg(painel->status_clique, modelo::texto_avanco_linha(medidas.detail));
}

void TFrimpressao::destaca(Painel* painel)
{
    // Only the given panel turns grey; a null argument leaves all four white.
    for (Painel* p : {PaFolha, PaDetail, pacomplemento, PaFooter})
        p->destaca(p == painel);
}

void TFrimpressao::clica_painel(Painel* painel, QPoint p)
{
    // The panel is highlighted and its status sent before the tool is looked at, so both happen
    // for every click.
    destaca(painel);
    emit status(status_de(painel));
    // With the selection tool, a click on a panel's empty area clears the selection.
    if (ferramenta == kSelecao) {
        setFocus();
        deseleciona();
        emit volta_selecao();
        return;
    }
    if (painel->banda == 0) // the complementary space takes no objects
        return;
    const QString tool = ferramenta;
    ObjetoVisual* novo = nullptr;
    // Only the text, field and box tools insert here. Any other tool string inserts nothing, so
    // novo stays null and volta_selecao is emitted.
    if (tool == modelo::palavra(Tipo::Texto))
        novo = insere(Tipo::Texto, painel, p);
    else if (tool == modelo::palavra(Tipo::Banco))
        novo = insere(Tipo::Banco, painel, p);
    else if (tool == modelo::palavra(Tipo::Espaco))
        novo = insere(Tipo::Espaco, painel, p);
    // The tool returns to selection after every insertion attempt, whether it succeeded or not.
    ferramenta = kSelecao;
    if (novo)
        seleciona(novo);
    else
        emit volta_selecao();
}

ObjetoVisual* TFrimpressao::insere(Tipo t, Painel* painel, QPoint p)
{
    // A second box is refused with its own message, before the general limit is checked.
    if (t == Tipo::Espaco && laudo()) {
        ui::error(this, kErroEspacoDuplo);
        return nullptr;
    }
    if (lista(t).size() >= kMaxPorTipo) {
        ui::error(this, erro_limite(t));
        return nullptr;
    }
    modelo::Objeto d;
    d.tipo = t;
    d.banda = painel->banda;
    // The new object's number is the current count, which is the position it takes when appended.
    d.indice = int(lista(t).size());
    auto* v = new ObjetoVisual(this, painel, d);
    lista(t).append(v);
    // The click point is converted to centimetres, because the ajusta_* methods take centimetres
    // and convert back to pixels.
    const double x = modelo::px_para_cm(p.x());
    double y = modelo::px_para_cm(p.y());
    switch (t) {
    case Tipo::Texto:
        ajusta_texto(v, x, y, modelo::kTextoNovo);
        break;
    case Tipo::Banco: {
        // A field on the product line sits at its top: every line prints alike.
        if (painel == PaDetail)
            y = 0;
        // When no field chooser is set, the new field's text is empty and its width is 0.
        ajusta_texto(v, x, y, campo_escolhido ? campo_escolhido() : QString());
        break;
    }
    // Only the box reaches this case, since clica_painel passes no other kind. It starts 6 × 2 cm
    // with its placeholder text.
    default:
        v->dados.texto = modelo::kTextoEspaco;
        ajusta_laudo(v, x, y, 6, 2);
        break;
    }
    return v;
}

void TFrimpressao::autoajusta(ObjetoVisual* o)
{
    // Width is the single-line advance of the text and height is the font's line height; empty
    // text gives a width of 0.
    const QFontMetrics fm(modelo::fonte_qt(o->dados.fonte));
    o->dados.width = fm.horizontalAdvance(o->dados.texto);
    o->dados.height = fm.height();
    o->atualiza();
}

void TFrimpressao::ajusta_texto(ObjetoVisual* o, double x, double y, const QString& texto)
{
    // Position is clamped in centimetres before conversion: x to 0 or more, y to -5 or more.
    o->dados.left = px(std::max(x, 0.0));
    o->dados.top = px(std::max(y, -5.0));
    o->dados.texto = texto;
    autoajusta(o);
    marca_modificado();
}

void TFrimpressao::ajusta_laudo(ObjetoVisual* o, double x, double y, double largura, double altura)
{
    o->dados.left = px(std::max(x, 0.0));
    o->dados.top = px(std::max(y, -5.0));
    o->dados.width = px(largura);
    o->dados.height = px(altura);
    o->atualiza();
    marca_modificado();
}

void TFrimpressao::ajusta_linha(ObjetoVisual* o, double x, double y, double largura)
{
    // Lines are placed without clamping, and their height is left unchanged.
    o->dados.left = px(x);
    o->dados.top = px(y);
    o->dados.width = px(largura);
    o->atualiza();
    marca_modificado();
}

void TFrimpressao::carrega_figura(ObjetoVisual* o, bool do_arquivo)
{
    QImage img;
    // The file is read only when a name is given and the file exists.
    if (!o->dados.arquivo.isEmpty() && QFile::exists(o->dados.arquivo))
        img.load(o->dados.arquivo);
    // The size follows the file only when do_arquivo is set; a load from a stored model keeps the
    // stored size.
    if (!img.isNull() && do_arquivo) {
        // The file's picture at its natural size, scaled by the object's percentage.
        const int pct = std::clamp(o->dados.percentual, 1, 10000);
        o->dados.width = modelo::arredonda_par(img.width() * pct / 100.0);
        o->dados.height = modelo::arredonda_par(img.height() * pct / 100.0);
    }
    // Without its file the stored picture shows; without either, an empty frame.
    o->figura = img.isNull() ? figura_guardada(o->dados.figura) : img;
    o->atualiza();
}

void TFrimpressao::ajusta_figura(ObjetoVisual* o, double x, double y)
{
    // No clamping here; carrega_figura may then resize the object from its file.
    o->dados.left = px(x);
    o->dados.top = px(y);
    carrega_figura(o, true);
    marca_modificado();
}

void TFrimpressao::define_fonte(ObjetoVisual* o, const modelo::Fonte& f)
{
    o->dados.fonte = f;
    // Text kinds are resized to the new font; the box, lines and pictures keep their size.
    if (o->dados.tipo == Tipo::Texto || o->dados.tipo == Tipo::Banco)
        autoajusta(o);
    else
        o->atualiza();
    marca_modificado();
}

void TFrimpressao::seleciona(ObjetoVisual* o)
{
    destaca(o->painel());
    // The mark is reparented only when the selection moves to another panel.
    if (paSelecao->parentWidget() != o->painel())
        paSelecao->setParent(o->painel());
    paSelecao->tipo = modelo::palavra(o->dados.tipo);
    paSelecao->setToolTip(paSelecao->tipo);
    // Object and mark share the same parent panel, so the object's geometry grown by 5 pixels on
    // every side places the mark directly.
    paSelecao->setGeometry(o->geometry().adjusted(-5, -5, 5, 5));
    paSelecao->show();
    // The mark sits just under its object; it takes no mouse input, so the object still gets the
    // presses.
    paSelecao->stackUnder(o);
    emit status(o->painel()->status_objeto);
    selecionado = o;
    ferramenta = kSelecao;
    emit volta_selecao();
}

void TFrimpressao::deseleciona()
{
    paSelecao->hide();
    selecionado = nullptr;
}

void TFrimpressao::exclui_selecionado()
{
    ObjetoVisual* o = selecionado;
    // No selection, or an object missing from its list, ends with the error message and changes
    // nothing.
    QList<ObjetoVisual*>* l = o ? &lista(o->dados.tipo) : nullptr;
    const qsizetype pos = l ? l->indexOf(o) : -1;
    if (pos < 0) {
        ui::error(this, kErroExcluir);
        return;
    }
    deseleciona();
    arrastando = false;
    // Removal takes the last object of the kind. Deleting a from [a, b, c] leaves [c, b], and c is
    // renumbered to 0. When o is itself the last, it is simply removed.
    ObjetoVisual* ultimo = l->takeLast();
    if (ultimo != o) {
        // The last of the kind fills the gap, so the numbers stay dense.
        (*l)[pos] = ultimo;
        ultimo->dados.indice = int(pos);
        ultimo->atualiza();
    }
    // The widget is deleted only after the list and the selection no longer refer to it.
    delete o;
    ferramenta = kSelecao;
    marca_modificado();
    emit volta_selecao();
}

void TFrimpressao::pressiona(ObjetoVisual* o, QPoint p)
{
    // The press point is in the object's coordinates. The object follows the pointer, so each move
    // is measured against this same point.
    ponto_ = p;
    arrastando = true;
    seleciona(o);
}

void TFrimpressao::arrasta(ObjetoVisual* o, QPoint p)
{
    // Only the selected object moves, and only between a press and its release.
    if (!arrastando || o != selecionado)
        return;
    modelo::Objeto& d = o->dados;
    int left = d.left + (p.x() - ponto_.x());
    int top = d.top + (p.y() - ponto_.y());
    // Inside the margin frame across, inside its own band down; never onto another band.
    left = std::max(0, std::min(left, ShBorda->width() - d.width));
    top = std::max(-5, std::min(top, o->painel()->height() - d.height));
    d.left = left;
    d.top = top;
    o->atualiza();
    // Selecting again moves the mark with the object and emits the status once more.
    seleciona(o);
    marca_modificado();
}

void TFrimpressao::solta()
{
    arrastando = false;
}

void TFrimpressao::wheelEvent(QWheelEvent* e)
{
    // One wheel notch is 120 units and scrolls 10 pixels. Integer division drops partial deltas
    // under 120.
    const int notches = e->angleDelta().y() / 120;
    verticalScrollBar()->setValue(verticalScrollBar()->value() - 10 * notches);
    // The event is accepted so it is not passed on to the parent.
    e->accept();
}

void TFrimpressao::mousePressEvent(QMouseEvent* e)
{
    // A press anywhere on the scroll area gives the surface keyboard focus before normal handling.
    setFocus();
    QScrollArea::mousePressEvent(e);
}
