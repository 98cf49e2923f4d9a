// The print model's designer, driven with the mouse and keys headless: the surface's
// layout to the pixel, insertion by tool, dragging and its clamps, deletion and the
// renumbering, the panels' editing, "Formato", saving and closing, lines and pictures
// from the database, the invoice list's button, and the printout placing each object
// where the surface showed it.
#include "app/Frames.h"
#include "db/Dm_Conexao.h"
#include "platform/ui/Msg.h"
#include "printing/Qr_Impressao.h"
#include "printing/dm_Impressao.h"
#include "printing/fConfig_Modelos_Impressao.h"
#include "sales/notas/Fr_Notas.h"
#include "support/AppFixture.h"
#include "support/Keys.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using impressao::ObjetoVisual;
using namespace modelo;

namespace {

Objeto objeto(Tipo tipo, int banda, int indice, int left, int top, const QString& texto = {})
{
    Objeto o;
    o.tipo = tipo;
    o.banda = banda;
    o.indice = indice;
    o.left = left;
    o.top = top;
    o.width = 40;
    o.height = 14;
    o.texto = texto;
    return o;
}

// A4 with 1 cm margins; header 7.5 cm, product line 0.5 cm, footer 5 cm.
Modelo a4(QList<Objeto> objetos = {})
{
    return {.pag_largura = 21,
            .pag_comprimento = 29.7,
            .margem_esquerda = 1,
            .margem_direita = 1,
            .margem_superior = 1,
            .margem_inferior = 1,
            .header = 7.5,
            .detail = 0.5,
            .footer = 5,
            .objetos = std::move(objetos)};
}

// The stored object rows of model 0 in key order: kind, band, image bytes as hex.
QStringList guardados()
{
    fb::Query q(DmConexao->Transaction, "guardados",
                "select tipo, cod_banda, ini from obejetos_modelos where cod_modelo = 0 order by cod_objeto");
    q.open();
    QStringList r;
    for (bool ha = q.first(); ha; ha = q.next())
        r << q.asString("TIPO") + "|" + QString::number(q.asInt("COD_BANDA")) + "|"
                 + QString::fromLatin1(q.asBytes("INI").toHex());
    return r;
}

int insere_linha(const QString& sql)
{
    fb::Query q(DmConexao->Trans_Update, "insere", sql);
    q.execute();
    const int cod = q.value(0).toInt();
    DmConexao->Trans_Update.commit();
    return cod;
}

// Words of a PDF ("word" -> top-left corner in report pixels), from pdftotext -bbox.
QMap<QString, QPointF> palavras(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished(30000);
    const double px = 25.4 * kPixelsPorMm / 72.0; // report pixels per point
    QMap<QString, QPointF> r;
    static const QRegularExpression re(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        r.insert(m.captured(3), QPointF(m.captured(1).toDouble() * px, m.captured(2).toDouble() * px));
    }
    return r;
}

QPoint centro(QWidget* w)
{
    return w->rect().center();
}

// Presses on w at `de`, moves the mouse by `desloc` with the button held, releases.
void arrasta(QWidget* w, QPoint de, QPoint desloc)
{
    QTest::mousePress(w, Qt::LeftButton, {}, de);
    const QPointF ate(de + desloc);
    QMouseEvent move(QEvent::MouseMove, ate, w->mapToGlobal(ate), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

class DesignerTest : public ::testing::Test
{
public:
    static void SetUpTestSuite() { s_fx = new testsupport::AppFixture("designer"); }
    static void TearDownTestSuite()
    {
        delete s_fx;
        s_fx = nullptr;
    }

protected:
    void SetUp() override { abre(a4()); }
    void TearDown() override
    {
        f.reset();
        hook.reset();
    }

    // Stores `m` as model 0 and opens a new designer on it, shown and active.
    void abre(const Modelo& m)
    {
        f.reset();
        hook.reset(); // hooks nest: the old one goes before the new one comes
        DmImpressao->salva(m);
        hook = std::make_unique<ui::MsgHook>();
        f = std::make_unique<TfConfig_Modelos_Impressao>(*DmImpressao);
        f->abrir();
        ASSERT_TRUE(testsupport::activate(f.get()));
        s = f->Frimpressao;
    }

    // Chooses a tool and clicks on the panel at p.
    void insere(QToolButton* ferramenta, QWidget* painel, QPoint p)
    {
        ferramenta->click();
        QTest::mouseClick(painel, Qt::LeftButton, {}, p);
    }

    QStringList nomes(Tipo t) const
    {
        QStringList r;
        for (ObjetoVisual* o : s->lista(t))
            r << o->objectName() + "=" + o->dados.texto + "#" + QString::number(o->dados.indice);
        return r;
    }

    std::unique_ptr<ui::MsgHook> hook;
    std::unique_ptr<TfConfig_Modelos_Impressao> f;
    TFrimpressao* s = nullptr;
    static inline testsupport::AppFixture* s_fx = nullptr;
};

// The page, frames and panels from the nine measures, to the pixel; a page too short for
// its bands and margins leaves a negative complementary space, and the layout still runs.
TEST_F(DesignerTest, LayoutFromTheMeasures)
{
    struct Caso
    {
        Modelo m;
        int complemento;
        QRect folha, detail, complemento_pa, footer, shfolha, borda, shdetail, shcomplemento;
    } casos[] = {
        // A4: W 794, P 1123, margins 38, H 284 (283.5, ties to even), D 19, F 189.
        {a4(), 544, QRect(42, 42, 717, 284), QRect(42, 328, 717, 19), QRect(42, 351, 717, 544),
         QRect(42, 898, 717, 189), QRect(0, 0, 799, 1134), QRect(40, 40, 721, 1049), QRect(40, 326, 721, 23),
         QRect(40, 349, 721, 548)},
        // Page 10 cm long: the complement is -201 px, the footer climbs above it.
        {[] {
             Modelo m = a4();
             m.pag_comprimento = 10;
             return m;
         }(),
         -201, QRect(42, 42, 717, 284), QRect(42, 328, 717, 19), QRect(42, 351, 717, 0), QRect(42, 153, 717, 189),
         QRect(0, 0, 799, 389), QRect(40, 40, 721, 304), QRect(40, 326, 721, 23), QRect(40, 349, 721, 0)},
        // Unequal margins: left 2.5 (94 px: 94.5 ties to even), right 0.5 (19), top 1.5 (57), bottom 0.
        {[] {
             Modelo m = a4();
             m.margem_esquerda = 2.5;
             m.margem_direita = 0.5;
             m.margem_superior = 1.5;
             m.margem_inferior = 0;
             return m;
         }(),
         1123 - 284 - 19 - 189 - 57 - 0 - 11, QRect(98, 61, 680, 284), QRect(98, 347, 680, 19),
         QRect(98, 370, 680, 563), QRect(98, 936, 680, 189), QRect(0, 0, 799, 1134), QRect(96, 59, 684, 1068),
         QRect(96, 345, 684, 23), QRect(96, 368, 684, 567)},
    };
    for (const Caso& c : casos) {
        s->modificado = false;
        s->setaMargens(c.m);
        EXPECT_EQ(s->altura_complemento, c.complemento);
        EXPECT_EQ(s->PaFolha->geometry(), c.folha);
        EXPECT_EQ(s->PaDetail->geometry(), c.detail);
        EXPECT_EQ(s->pacomplemento->geometry(), c.complemento_pa);
        EXPECT_EQ(s->PaFooter->geometry(), c.footer);
        EXPECT_EQ(s->shfolha->geometry(), c.shfolha);
        EXPECT_EQ(s->ShBorda->geometry(), c.borda);
        EXPECT_EQ(s->shdetail->geometry(), c.shdetail);
        EXPECT_EQ(s->shcomplemento->geometry(), c.shcomplemento);
        EXPECT_TRUE(s->modificado);
    }
    // The measure fields redraw the surface as they change.
    f->ckbanda->setChecked(true);
    EXPECT_TRUE(f->ptamanho->isVisible());
    f->edheader->setValue(5);
    EXPECT_EQ(s->PaFolha->height(), 189);
    EXPECT_EQ(s->PaDetail->y(), 38 + 189 + 6);
}

// A model row with every measure 0 opens as an empty page with the page settings.
TEST_F(DesignerTest, EmptyModelOpens)
{
    s_fx->exec("update modelos set pag_largura = 0, pag_comprimento = 0, margem_esquerda = 0, margem_direita = 0,"
               " margem_superior = 0, margem_inferior = 0, header = 0, detail = 0, footer = 0");
    s_fx->exec("delete from obejetos_modelos");
    f->abrir();
    EXPECT_TRUE(f->PaMargens->isVisible());
    EXPECT_TRUE(f->PPag->isVisible());
    EXPECT_FALSE(f->BtExcluir->isEnabled());
    EXPECT_EQ(s->objetos().size(), 0);
    EXPECT_EQ(s->altura_complemento, -11);
    EXPECT_EQ(s->PaFooter->y(), 2);
    EXPECT_FALSE(s->modificado);
    EXPECT_EQ(f->Status->currentMessage(), "Nota");
}

// Each tool inserts at the clicked point and returns to selection with the object
// selected; a field on the product line lands at the line's top; the complementary
// space takes nothing.
TEST_F(DesignerTest, InsertionByTool)
{
    struct Caso
    {
        QToolButton* ferramenta;
        QWidget* painel;
        QPoint clique;
        Tipo tipo;
        QRect esperado; // width and height 0: not checked (they follow the text)
        QString texto;
        QWidget* painel_propriedades;
        QString status;
    } casos[] = {
        {f->BtTexto, s->PaFolha, {100, 50}, Tipo::Texto, {100, 50, 0, 0}, kTextoNovo, f->PaTexto, "Cabeçalho"},
        {f->BtBanco, s->PaDetail, {200, 10}, Tipo::Banco, {200, 0, 0, 0}, "<Código Prod.>", f->PaBanco, "Produtos"},
        {f->BtBanco, s->PaFooter, {20, 30}, Tipo::Banco, {20, 30, 0, 0}, "<Código Prod.>", f->PaBanco, "Rodapé"},
        {f->btinfo, s->PaFooter, {30, 40}, Tipo::Espaco, {30, 40, 227, 76}, kTextoEspaco, f->PaLaudo, "Rodapé"},
    };
    for (const Caso& c : casos) {
        s->modificado = false;
        insere(c.ferramenta, c.painel, c.clique);
        ASSERT_FALSE(s->lista(c.tipo).isEmpty());
        ObjetoVisual* o = s->lista(c.tipo).last();
        EXPECT_EQ(o->parentWidget(), c.painel);
        EXPECT_EQ(o->dados.left, c.esperado.x());
        EXPECT_EQ(o->dados.top, c.esperado.y());
        if (c.esperado.width() > 0) {
            EXPECT_EQ(QSize(o->dados.width, o->dados.height), c.esperado.size());
        }
        EXPECT_EQ(o->geometry(), QRect(o->dados.left, o->dados.top, o->dados.width, o->dados.height));
        EXPECT_EQ(o->dados.texto, c.texto);
        EXPECT_EQ(s->selecionado, o);
        EXPECT_EQ(s->ferramenta, "SELECAO");
        EXPECT_TRUE(f->BtSelecionar->isChecked());
        EXPECT_TRUE(c.painel_propriedades->isVisible());
        EXPECT_FALSE(f->PaMargens->isVisible());
        EXPECT_TRUE(f->BtExcluir->isEnabled());
        EXPECT_EQ(f->Status->currentMessage(), c.status);
        EXPECT_EQ(s->paSelecao->geometry(), o->geometry().adjusted(-5, -5, 5, 5));
        EXPECT_EQ(s->paSelecao->tipo, palavra(c.tipo));
        EXPECT_TRUE(s->modificado);
    }
    // The complementary space takes no object.
    const int antes = int(s->objetos().size());
    insere(f->BtTexto, s->pacomplemento, {10, 10});
    EXPECT_EQ(s->objetos().size(), antes);
    EXPECT_EQ(f->Status->currentMessage(), "Espaço para as demais linhas de produtos da nota.");
    EXPECT_TRUE(hook->shown.isEmpty());

    // The product line is designed 0,5 cm high but prints 5 pixels apart: its click and its
    // hint say what a line advances on paper.
    insere(f->BtSelecionar, s->PaDetail, {300, 2});
    EXPECT_EQ(f->Status->currentMessage(),
              "Primeira linha dos produtos da nota. Cada linha de produto avança 1,3 mm no papel.");
    EXPECT_EQ(s->PaDetail->toolTip(), "Cada linha de produto avança 1,3 mm no papel.");
}

// "TEXTO" and two clicks on the header: one text at the first click; the second click,
// with the selection tool back, deselects and shows the page settings.
TEST_F(DesignerTest, SecondClickDeselects)
{
    insere(f->BtTexto, s->PaFolha, {60, 20});
    QTest::mouseClick(s->PaFolha, Qt::LeftButton, {}, {300, 100});
    EXPECT_EQ(nomes(Tipo::Texto), QStringList{"Texto0=Campo Texto#0"});
    EXPECT_EQ(s->selecionado, nullptr);
    EXPECT_FALSE(s->paSelecao->isVisible());
    EXPECT_TRUE(f->PaMargens->isVisible());
    EXPECT_FALSE(f->PaTexto->isVisible());
    EXPECT_FALSE(f->BtExcluir->isEnabled());
    EXPECT_EQ(f->Status->currentMessage(), "Cabeçalho.");
}

// The wheel scrolls the surface by 10 pixels a notch, down and up; a press on its free
// area gives it the keyboard.
TEST_F(DesignerTest, WheelAndFocus)
{
    QScrollBar* barra = s->verticalScrollBar();
    ASSERT_GT(barra->maximum(), 100);
    barra->setValue(50);
    struct Caso
    {
        int delta; // angle, 120 a notch
        int valor;
    } casos[] = {{-120, 60}, {-360, 90}, {240, 70}};
    for (const Caso& c : casos) {
        const QPointF p(20, 20);
        QWheelEvent e(p, s->viewport()->mapToGlobal(p), {}, {0, c.delta}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(s->viewport(), &e);
        EXPECT_EQ(barra->value(), c.valor) << c.delta;
    }
    f->EdMargem_Folha_Sup->setFocus();
    QTest::mouseClick(s->viewport(), Qt::LeftButton, {}, {s->viewport()->width() - 5, 5});
    EXPECT_EQ(QApplication::focusWidget(), s);
}

// One box per model: a second is refused with its message; deleted, it may come again.
// Each kind holds at most 51 objects: the 52nd is refused with a message naming the limit,
// and one read from the database is named as left out.
TEST_F(DesignerTest, LimitsOfEachKind)
{
    insere(f->btinfo, s->PaFolha, {10, 10});
    insere(f->btinfo, s->PaFooter, {10, 10});
    EXPECT_EQ(testsupport::messages(*hook), QStringList{"Erro ao inserir campo. Este modelo já possui este campo."});
    ASSERT_NE(s->laudo(), nullptr);
    EXPECT_EQ(s->laudo()->parentWidget(), s->PaFolha);
    EXPECT_EQ(s->ferramenta, "SELECAO");
    s->seleciona(s->laudo());
    f->BtExcluir->click();
    EXPECT_EQ(s->laudo(), nullptr);
    insere(f->btinfo, s->PaFooter, {10, 10});
    ASSERT_NE(s->laudo(), nullptr);
    EXPECT_EQ(s->laudo()->parentWidget(), s->PaFooter);

    hook->shown.clear();
    for (int i = 0; i < 51; ++i)
        insere(f->BtTexto, s->PaFolha, {10 + i, 10 + 2 * i});
    EXPECT_TRUE(hook->shown.isEmpty());
    insere(f->BtTexto, s->PaFolha, {5, 200});
    EXPECT_EQ(s->lista(Tipo::Texto).size(), 51);
    EXPECT_EQ(testsupport::messages(*hook), QStringList{impressao::erro_limite(Tipo::Texto)});
    EXPECT_TRUE(impressao::erro_limite(Tipo::Texto).contains("51"));
    EXPECT_EQ(s->ferramenta, "SELECAO");

    // A stored model past the limit loads 51 and names the one left out.
    QList<Objeto> muitos;
    for (int i = 0; i < 52; ++i)
        muitos << objeto(Tipo::Banco, kCabecalho, i, i, i, "<Cliente>");
    abre(a4(muitos));
    EXPECT_EQ(s->lista(Tipo::Banco).size(), 51);
    EXPECT_EQ(testsupport::messages(*hook),
              QStringList{"Objeto Banco51 deixado de fora: o modelo já possui 51 objetos do tipo BANCO."});
}

// Deleting Texto1 of four moves Texto3 into its place as Texto1 (Tag 1); the save writes
// Texto0, the former Texto3, Texto2. The Delete key deletes only from the surface.
TEST_F(DesignerTest, DeleteRenumbersTheLast)
{
    abre(a4({objeto(Tipo::Texto, kCabecalho, 0, 10, 10, "ZERO"), objeto(Tipo::Texto, kCabecalho, 1, 10, 40, "UM"),
             objeto(Tipo::Texto, kCabecalho, 2, 10, 70, "DOIS"), objeto(Tipo::Texto, kRodape, 3, 10, 10, "TRES")}));
    ASSERT_EQ(nomes(Tipo::Texto), (QStringList{"Texto0=ZERO#0", "Texto1=UM#1", "Texto2=DOIS#2", "Texto3=TRES#3"}));
    ObjetoVisual* um = s->lista(Tipo::Texto)[1];
    QTest::mouseClick(um, Qt::LeftButton, {}, centro(um));
    ASSERT_EQ(s->selecionado, um);
    s->setFocus();
    testsupport::press(nullptr, Qt::Key_Delete);
    EXPECT_EQ(nomes(Tipo::Texto), (QStringList{"Texto0=ZERO#0", "Texto1=TRES#1", "Texto2=DOIS#2"}));
    EXPECT_EQ(s->lista(Tipo::Texto)[1]->parentWidget(), s->PaFooter);
    EXPECT_EQ(s->selecionado, nullptr);
    EXPECT_FALSE(f->BtExcluir->isEnabled());
    EXPECT_TRUE(s->modificado);

    // Deleting the last one moves nothing.
    s->seleciona(s->lista(Tipo::Texto)[2]);
    f->BtExcluir->click();
    EXPECT_EQ(nomes(Tipo::Texto), (QStringList{"Texto0=ZERO#0", "Texto1=TRES#1"}));

    ASSERT_TRUE(f->salva());
    EXPECT_FALSE(s->modificado);
    const TDmImpressao::Leitura l = DmImpressao->le_modelo(TDmImpressao::kOrdemDesigner);
    QStringList lidos;
    for (const Objeto* o : l.modelo.do_tipo(Tipo::Texto))
        lidos << o->nome() + "=" + o->texto + "@" + QString::number(o->banda);
    EXPECT_EQ(lidos, (QStringList{"Texto0=ZERO@1", "Texto1=TRES@3"}));
}

// Dragging moves by the mouse's displacement and stops at the edges: left 0, right the
// margin frame's width less the object's, top -5, bottom the panel's height less the
// object's. The mark follows; the object never changes band.
TEST_F(DesignerTest, DraggingAndItsClamps)
{
    abre(a4({objeto(Tipo::Espaco, kDetalhe, 0, 100, 2, kTextoEspaco)}));
    ObjetoVisual* o = s->laudo();
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->height(), 14);
    struct Caso
    {
        QPoint desloc;
        QPoint esperado;
    } casos[] = {
        {{30, 1}, {130, 3}},         // inside: by the displacement
        {{0, 500}, {130, 19 - 14}},  // past the bottom: bottom edge on the panel's bottom
        {{0, -500}, {130, -5}},      // past the top
        {{-900, 0}, {0, -5}},        // past the left
        {{5000, 0}, {721 - 40, -5}}, // past the right: the margin frame's width
    };
    for (const Caso& c : casos) {
        s->modificado = false;
        arrasta(o, {3, 3}, c.desloc);
        EXPECT_EQ(QPoint(o->dados.left, o->dados.top), c.esperado) << c.desloc.x() << "," << c.desloc.y();
        EXPECT_EQ(o->pos(), c.esperado);
        EXPECT_EQ(o->parentWidget(), s->PaDetail);
        EXPECT_EQ(s->paSelecao->geometry(), o->geometry().adjusted(-5, -5, 5, 5));
        EXPECT_TRUE(s->modificado);
        EXPECT_FALSE(s->arrastando);
    }
    // Without the button held nothing moves.
    const QPoint antes = o->pos();
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 5), o->mapToGlobal(QPointF(20, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(o, &move);
    EXPECT_EQ(o->pos(), antes);
}

// The text panel edits the selected text at every key; Delete in EdTexto edits the text
// and leaves the object; the position fields move it.
TEST_F(DesignerTest, TextPanelEditing)
{
    insere(f->BtTexto, s->PaFolha, {38, 19});
    ObjetoVisual* o = s->selecionado;
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(f->EdTexto->text(), kTextoNovo);
    EXPECT_DOUBLE_EQ(f->EdX_Texto->value(), 1.0);
    EXPECT_DOUBLE_EQ(f->EdY_Texto->value(), 0.5);

    f->EdTexto->setFocus();
    f->EdTexto->selectAll();
    testsupport::press(nullptr, Qt::Key_Backspace);
    EXPECT_EQ(o->dados.texto, "");
    int largura = o->dados.width;
    for (const QString letra : {"N", "º", " ", "1"}) {
        testsupport::type(nullptr, letra);
        EXPECT_EQ(o->dados.texto, f->EdTexto->text());
        EXPECT_GT(o->dados.width, largura) << letra.toStdString();
        largura = o->dados.width;
    }
    EXPECT_EQ(o->dados.texto, "Nº 1");
    f->EdTexto->setCursorPosition(0);
    testsupport::press(nullptr, Qt::Key_Delete);
    EXPECT_EQ(o->dados.texto, "º 1");
    EXPECT_EQ(s->lista(Tipo::Texto).size(), 1);
    EXPECT_EQ(s->selecionado, o);

    // A spin click moves by half a centimetre; the other coordinate stays to the pixel.
    f->EdX_Texto->stepUp();
    EXPECT_EQ(o->dados.left, cm_para_px(1.5));
    EXPECT_EQ(o->dados.top, 19);
    // A negative x is clamped to the band's left edge.
    f->EdX_Texto->setValue(-3);
    EXPECT_EQ(o->dados.left, 0);
    EXPECT_EQ(s->paSelecao->geometry(), o->geometry().adjusted(-5, -5, 5, 5));

    // Delete from the surface deletes.
    s->setFocus();
    testsupport::press(nullptr, Qt::Key_Delete);
    EXPECT_TRUE(s->lista(Tipo::Texto).isEmpty());
}

// The field list offers the tokens in group order; choosing one re-points the field; a
// stored token not in the list leaves the list without a choice and the token as it is.
TEST_F(DesignerTest, FieldPanel)
{
    const QList<const Coluna*> tokens = oferecidas();
    ASSERT_EQ(f->Edbanco1->count(), tokens.size());
    for (int i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(f->Edbanco1->itemText(i), tokens[i]->token());
    EXPECT_EQ(f->Edbanco1->itemText(0), "<Código Prod.>");

    abre(a4({objeto(Tipo::Banco, kCabecalho, 0, 10, 10, "<Cliente>"),
             objeto(Tipo::Banco, kCabecalho, 1, 10, 40, "<Nº Nota>")}));
    s->seleciona(s->lista(Tipo::Banco)[0]);
    EXPECT_EQ(f->Edbanco1->currentText(), "<Cliente>");
    EXPECT_FALSE(s->modificado);
    f->Edbanco1->setCurrentIndex(f->Edbanco1->findText("<Nº Nota >"));
    EXPECT_EQ(s->lista(Tipo::Banco)[0]->dados.texto, "<Nº Nota >");
    EXPECT_TRUE(s->modificado);

    s->seleciona(s->lista(Tipo::Banco)[1]);
    EXPECT_EQ(f->Edbanco1->currentIndex(), -1);
    f->EdY_Banco->setValue(2);
    EXPECT_EQ(s->lista(Tipo::Banco)[1]->dados.texto, "<Nº Nota>");
    EXPECT_EQ(s->lista(Tipo::Banco)[1]->dados.top, 76);
    // A new field with no choice in the list takes its first entry.
    insere(f->BtBanco, s->PaFolha, {200, 200});
    EXPECT_EQ(s->lista(Tipo::Banco).last()->dados.texto, "<Código Prod.>");
}

// "Formato": the chosen font is stored as the image wants it (negative pixel height,
// style set, character set, colour as 0x00BBGGRR); a cancelled dialog changes nothing.
TEST_F(DesignerTest, FontFromFormato)
{
    insere(f->BtTexto, s->PaFolha, {10, 10});
    insere(f->btinfo, s->PaFooter, {10, 10});
    QFont escolhida("DejaVu Sans", 12);
    escolhida.setBold(true);
    escolhida.setItalic(true);
    bool aceita = false;
    TfConfig_Modelos_Impressao::escolhe_fonte = [&](QWidget*, QFont& fonte, QColor& cor) {
        EXPECT_EQ(fonte.pointSize(), 8); // the object's own (default) font comes in
        if (!aceita)
            return false;
        fonte = escolhida;
        cor = QColor(255, 0, 0);
        return true;
    };
    struct Caso
    {
        ObjetoVisual* o;
        QPushButton* formato;
    } casos[] = {{s->lista(Tipo::Texto)[0], f->BtFormato_Texto}, {s->laudo(), f->BtFormato_Laudo}};
    for (const Caso& c : casos) {
        s->seleciona(c.o);
        const QSize antes = c.o->size();
        aceita = false;
        c.formato->click();
        EXPECT_FALSE(c.o->dados.fonte.has_value());
        aceita = true;
        c.formato->click();
        ASSERT_TRUE(c.o->dados.fonte.has_value());
        EXPECT_EQ(c.o->dados.fonte->altura, -16);
        EXPECT_EQ(c.o->dados.fonte->nome, "DejaVu Sans");
        EXPECT_TRUE(c.o->dados.fonte->negrito && c.o->dados.fonte->italico);
        EXPECT_FALSE(c.o->dados.fonte->sublinhado || c.o->dados.fonte->riscado);
        EXPECT_EQ(c.o->dados.fonte->cor, 0x0000FF);
        EXPECT_EQ(c.o->dados.fonte->charset, "DEFAULT_CHARSET");
        EXPECT_EQ(s->selecionado, c.o);
        // Texts grow with their font; the box keeps its size.
        if (c.o->dados.tipo == Tipo::Texto) {
            EXPECT_GT(c.o->height(), antes.height());
        } else {
            EXPECT_EQ(c.o->size(), antes);
        }
    }
    TfConfig_Modelos_Impressao::escolhe_fonte = nullptr;
    ASSERT_TRUE(f->salva());
    QStringList linhas = guardados();
    ASSERT_EQ(linhas.size(), 2);
    for (const QString& linha : linhas) {
        const auto img = imagem::decodifica(QByteArray::fromHex(linha.section('|', 2).toLatin1()));
        ASSERT_TRUE(img.has_value());
        ASSERT_NE(img->busca("Font.Height"), nullptr);
        EXPECT_EQ(img->busca("Font.Height")->inteiro, -16);
        ASSERT_NE(img->busca("Font.Style"), nullptr);
        EXPECT_EQ(img->busca("Font.Style")->elementos, (QList<QByteArray>{"fsBold", "fsItalic"}));
        ASSERT_NE(img->busca("Font.Charset"), nullptr);
        EXPECT_EQ(img->busca("Font.Charset")->texto(), "DEFAULT_CHARSET");
        ASSERT_NE(img->busca("Font.Color"), nullptr);
        EXPECT_EQ(img->busca("Font.Color")->texto(), "clRed");
    }
}

// Closing after a move asks; "no" leaves the stored model as it was, "yes" saves it.
// Closing with nothing changed asks nothing.
TEST_F(DesignerTest, ClosingAsksToSave)
{
    const Modelo m = a4({objeto(Tipo::Texto, kCabecalho, 0, 10, 10, "FIXO")});
    for (const bool sim : {false, true}) {
        abre(m);
        const QStringList antes = guardados();
        ObjetoVisual* o = s->lista(Tipo::Texto)[0];
        arrasta(o, {2, 2}, {40, 20});
        ASSERT_EQ(o->pos(), QPoint(50, 30));
        hook->answers = {sim};
        f->BtSair->click();
        EXPECT_EQ(testsupport::messages(*hook), QStringList{"Você deseja salvar as alterações?"});
        EXPECT_FALSE(f->isVisible());
        const TDmImpressao::Leitura l = DmImpressao->le_modelo(TDmImpressao::kOrdemDesigner);
        ASSERT_EQ(l.modelo.objetos.size(), 1);
        EXPECT_EQ(QPoint(l.modelo.objetos[0].left, l.modelo.objetos[0].top), sim ? QPoint(50, 30) : QPoint(10, 10));
        if (!sim) {
            EXPECT_EQ(guardados(), antes);
        }
    }
    abre(m);
    f->close();
    EXPECT_TRUE(hook->shown.isEmpty());
    EXPECT_FALSE(f->isVisible());
}

// A save the database refuses is told with the database's text; the designer stays open
// with its unsaved layout and its mark, and the stored model is unchanged.
TEST_F(DesignerTest, FailedSaveKeepsTheDesignerOpen)
{
    abre(a4({objeto(Tipo::Texto, kCabecalho, 0, 10, 10, "FIXO")}));
    const QStringList antes = guardados();
    insere(f->BtTexto, s->PaFolha, {100, 100});
    s_fx->exec("create exception e_modelo_travado 'MODELO TRAVADO PARA TESTE'");
    s_fx->exec("create trigger tg_modelo_travado for obejetos_modelos before insert as"
               " begin exception e_modelo_travado; end");
    f->BtSalvar->click();
    hook->answers = {true};
    f->BtSair->click();
    s_fx->exec("drop trigger tg_modelo_travado");
    s_fx->exec("drop exception e_modelo_travado");

    const QStringList msgs = testsupport::messages(*hook);
    ASSERT_EQ(msgs.size(), 3);
    EXPECT_TRUE(msgs[0].contains("MODELO TRAVADO PARA TESTE")) << msgs[0].toStdString();
    EXPECT_EQ(msgs[1], "Você deseja salvar as alterações?");
    EXPECT_TRUE(msgs[2].contains("MODELO TRAVADO PARA TESTE"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(s->modificado);
    EXPECT_EQ(nomes(Tipo::Texto), (QStringList{"Texto0=FIXO#0", "Texto1=Campo Texto#1"}));
    EXPECT_EQ(guardados(), antes);
    // Once the database takes it, the same layout saves.
    ASSERT_TRUE(f->salva());
    EXPECT_EQ(guardados().size(), 2);
}

// Lines and pictures from the database show on the header whatever their band, move by
// their fields, and save again on the header; a picture whose file is gone shows an
// empty frame of its stored size and keeps its stored bytes.
TEST_F(DesignerTest, LinesAndPicturesFromTheDatabase)
{
    Objeto linha = objeto(Tipo::Linha, kRodape, 0, 20, 30);
    linha.width = 300;
    linha.height = 8;
    Objeto figura = objeto(Tipo::Figura, kDetalhe, 0, 50, 60);
    figura.width = 120;
    figura.height = 45;
    figura.arquivo = "/nao/existe/logo.bmp";
    figura.figura = QByteArray("\x07TBitmap", 8) + QByteArray("\x04\x00\x00\x00XXXX", 8);
    abre(a4({linha, figura}));
    const QString ini_figura = guardados().filter(QRegularExpression("^FIGURA\\|")).value(0).section('|', 2);
    ASSERT_FALSE(ini_figura.isEmpty());

    ObjetoVisual* l = s->lista(Tipo::Linha).value(0);
    ObjetoVisual* p = s->lista(Tipo::Figura).value(0);
    ASSERT_TRUE(l && p);
    EXPECT_EQ(l->parentWidget(), s->PaFolha);
    EXPECT_EQ(p->parentWidget(), s->PaFolha);
    EXPECT_EQ(p->geometry(), QRect(50, 60, 120, 45));
    EXPECT_TRUE(p->figura.isNull());

    QTest::mouseClick(l, Qt::LeftButton, {}, centro(l));
    EXPECT_TRUE(f->PaLinha->isVisible());
    f->EdX_Linha->setValue(2);
    EXPECT_EQ(l->dados.left, 76);
    EXPECT_EQ(l->dados.width, 300);
    QTest::mouseClick(p, Qt::LeftButton, {}, centro(p));
    EXPECT_TRUE(f->PaFigura->isVisible());
    f->EdY_Figura->setValue(1);
    EXPECT_EQ(p->geometry(), QRect(50, 38, 120, 45));
    ASSERT_TRUE(f->salva());

    const QStringList depois = guardados();
    ASSERT_EQ(depois.size(), 2);
    EXPECT_TRUE(depois[0].startsWith("LINHA|1|"));
    EXPECT_TRUE(depois[1].startsWith("FIGURA|1|"));
    const TDmImpressao::Leitura lido = DmImpressao->le_modelo(TDmImpressao::kOrdemDesigner);
    ASSERT_EQ(lido.modelo.objetos.size(), 2);
    EXPECT_EQ(lido.modelo.objetos[1].figura, figura.figura);
    EXPECT_EQ(lido.modelo.objetos[1].arquivo, figura.arquivo);
    EXPECT_EQ(lido.modelo.objetos[0].left, 76);
    // Unmoved, the picture's image is written byte for byte as it was read.
    abre(lido.modelo);
    ASSERT_TRUE(f->salva());
    EXPECT_EQ(guardados().value(1).section('|', 2), depois[1].section('|', 2));

    // Deleted, it is gone from the next save.
    s->seleciona(s->lista(Tipo::Figura)[0]);
    f->BtExcluir->click();
    ASSERT_TRUE(f->salva());
    EXPECT_EQ(guardados().filter("FIGURA").size(), 0);
}

// The invoice list's configuration button opens the designer through the shell's
// callback; without one it stays disabled.
TEST_F(DesignerTest, InvoiceListButton)
{
    const auto anterior = TFrNotas::configura;
    TFrNotas::configura = nullptr;
    {
        TFrNotas frame;
        EXPECT_FALSE(frame.BtConfigurar->isEnabled());
    }
    TFrNotas::configura = anterior;
    app::frameDefs();
    ASSERT_TRUE(bool(TFrNotas::configura));
    TFrNotas frame;
    frame.inicializa();
    EXPECT_TRUE(frame.BtConfigurar->isEnabled());
    QString titulo;
    int textos = -1;
    testsupport::WhenModal w([&](QWidget* modal) {
        titulo = modal->windowTitle();
        if (auto* d = qobject_cast<TfConfig_Modelos_Impressao*>(modal))
            textos = int(d->Frimpressao->lista(Tipo::Texto).size());
        modal->close();
    });
    abre(a4({objeto(Tipo::Texto, kCabecalho, 0, 10, 10, "UM")}));
    frame.BtConfigurar->click();
    EXPECT_EQ(titulo, "Configuração do Modelo de Nota para Impressão");
    EXPECT_EQ(textos, 1);
}

// A model laid out in the designer prints each object where the surface showed it, measured
// from the paper's corner (on the surface the panels stand 4 px right of and below the
// margins): across to the pixel; down to the pixel on the header, and within the 2 px
// frames the surface draws between its bands on the product line and the footer.
TEST_F(DesignerTest, PrintsWhereTheSurfaceShows)
{
    abre(a4());
    insere(f->BtTexto, s->PaFolha, {100, 50});
    f->EdTexto->setText("CABECALHOX");
    QTest::mouseClick(s->PaDetail, Qt::LeftButton, {}, {300, 5}); // deselects
    f->Edbanco1->setCurrentIndex(f->Edbanco1->findText("<Produto>"));
    insere(f->BtBanco, s->PaDetail, {150, 12});
    insere(f->BtTexto, s->PaFooter, {60, 120});
    f->EdTexto->setText("RODAPEX");
    ASSERT_TRUE(f->salva());
    const QMap<QString, QWidget*> objetos = {{"CABECALHOX", s->lista(Tipo::Texto)[0]},
                                             {"PRODUTOPDF", s->lista(Tipo::Banco)[0]},
                                             {"RODAPEX", s->lista(Tipo::Texto)[1]}};

    const int empresa = insere_linha("insert into empresas (nome) values ('FIRMA PDF') returning cod_empresa");
    const int cliente = insere_linha("insert into clientes (nome) values ('CLIENTE PDF') returning cod_cliente");
    const int nota =
        insere_linha(QString("insert into notas (cod_empresa, num_nota, cod_cliente, data_emissao, st, faturas)"
                             " values (%1, 9901, %2, '2009-03-05', 'N', 0) returning cod_nota")
                         .arg(empresa)
                         .arg(cliente));
    const int produto =
        insere_linha("insert into produtos (nome, codigo) values ('PRODUTOPDF', 'PDF1') returning cod_produto");
    insere_linha(QString("insert into itens (cod_nota, cod_produto, quantidade, preco, ipi) values (%1, %2, 1, 5, 0)"
                         " returning cod_item")
                     .arg(nota)
                     .arg(produto));
    TQrImpressao qr(*DmConexao);
    QTemporaryDir dir;
    QString erro;
    ASSERT_TRUE(qr.grava_pdf(nota, dir.filePath("n.pdf"), &erro)) << erro.toStdString();
    const QMap<QString, QPointF> ps = palavras(dir.filePath("n.pdf"));

    auto na_tela = [&](const QString& palavra) { return QPointF(objetos[palavra]->mapTo(s->fundo, QPoint(-4, -4))); };
    for (const QString& p : objetos.keys())
        ASSERT_TRUE(ps.contains(p)) << p.toStdString();
    const QMap<QString, double> margem_y = {{"CABECALHOX", 1.0}, {"PRODUTOPDF", 3.0}, {"RODAPEX", 3.0}};
    for (const QString& p : objetos.keys()) {
        EXPECT_NEAR(ps[p].x(), na_tela(p).x(), 1.0) << p.toStdString();
        EXPECT_NEAR(ps[p].y(), na_tela(p).y(), margem_y[p]) << p.toStdString();
    }
}
