/*
 * Builds and runs the modal designer of the print model: a menu, a tool bar, either the page
 * settings or one property row for the selected object, the TFrimpressao surface and a status bar.
 * Fields and surface work both ways. preenche_painel copies the selected object into its row, and
 * any edit in a row runs aplica, which moves the object on the surface through cm_de so that
 * untouched fields keep their exact values. Two flags break the loops: preenchendo_ mutes the
 * field signals while code fills the fields, and aplicando_ keeps aplica's own reselection from
 * refilling the row being typed in. Callers go through configura_modelo, which reuses one instance
 * and calls abrir before every exec.
 */
#include "printing/fConfig_Modelos_Impressao.h"

#include "patterns/F_Cad_Registro.h"
#include "platform/ui/Msg.h"
#include "printing/Fonte_Objeto.h"
#include "printing/dm_Impressao.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using impressao::ObjetoVisual;
using modelo::Tipo;

namespace {

// Qt's font dialog, with a button for the colour the font dialog itself lacks.
bool dialogo_fonte(QWidget* parent, QFont& fonte, QColor& cor)
{
    // The Qt-drawn dialog is forced because a native one has no QDialogButtonBox child to find,
    // and the colour button could not be added.
    QFontDialog d(fonte, parent);
    d.setOption(QFontDialog::DontUseNativeDialog);
    QColor escolhida = cor;
    if (auto* botoes = d.findChild<QDialogButtonBox*>()) {
        QPushButton* bt = botoes->addButton("Cor...", QDialogButtonBox::ActionRole);
        // The lambda holds references to escolhida and d, which outlive it because the button can
        // only be clicked inside exec below. An invalid colour, from a cancelled colour dialog,
        // keeps the previous choice.
        QObject::connect(bt, &QPushButton::clicked, &d, [&] {
            const QColor c = QColorDialog::getColor(escolhida, &d);
            if (c.isValid())
                escolhida = c;
        });
    }
    // Cancelling leaves both fonte and cor as they were passed, even if a colour was picked
    // meanwhile. The colour is written back only together with an accepted font.
    if (d.exec() != QDialog::Accepted)
        return false;
    fonte = d.selectedFont();
    cor = escolhida;
    return true;
}

// A measure in centimetres from its field: the object's own value while the field still
// shows it (one decimal), so editing one field never nudges the others.
double cm_de(const QDoubleSpinBox* e, int atual)
{
    const double cm = modelo::px_para_cm(atual);
    // Example: a stored position that converts to 1.27 cm shows as 1.3. While the field still
    // holds 1.3 the result is 1.27, but a typed 1.5 gives 1.5. The 1e-9 tolerance absorbs the
    // double rounding in the spin box and in round(cm*10)/10.
    return std::abs(e->value() - std::round(cm * 10) / 10) < 1e-9 ? cm : e->value();
}

// Lays out label/field pairs in one left-aligned row inside a new widget named nome. An empty
// label adds no QLabel and a null field adds nothing, so {{}, field} places a field right after
// the previous one. Each field is reparented to the row.
QWidget* linha_de(QWidget* pai, const char* nome, const QList<std::pair<QString, QWidget*>>& campos)
{
    auto* w = new QWidget(pai);
    w->setObjectName(nome);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(4, 2, 4, 2);
    for (const auto& [rotulo, campo] : campos) {
        if (!rotulo.isEmpty())
            l->addWidget(new QLabel(rotulo, w));
        if (campo) {
            campo->setParent(w);
            l->addWidget(campo);
        }
    }
    l->addStretch();
    return w;
}

} // namespace

TfConfig_Modelos_Impressao::TfConfig_Modelos_Impressao(TDmImpressao& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setObjectName("fConfig_Modelos_Impressao");
    setWindowTitle("Configuração do Modelo de Nota para Impressão");
    resize(960, 680);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Created before the tool bar because cria_ferramentas connects BtExcluir straight to a slot
    // of this object.
    Frimpressao = new TFrimpressao(this);

    cria_menu(layout);
    cria_ferramentas(layout);
    cria_pagina(layout);
    cria_paineis(layout);
    // With stretch 1, the surface takes all the height that the fixed rows above and the status
    // bar leave.
    layout->addWidget(Frimpressao, 1);
    Status = new QStatusBar(this);
    Status->setObjectName("StatusBar1");
    Status->setSizeGripEnabled(false);
    layout->addWidget(Status);

    // The surface asks here for the token to use when it places a data-set field (see
    // campo_escolhido).
    Frimpressao->campo_escolhido = [this] { return campo_escolhido(); };
    connect(Frimpressao, &TFrimpressao::status, this, [this](const QString& t) { Status->showMessage(t); });
    // When the surface asks to go back to selection, the hidden selection tool is put back in
    // force and the panels are recomputed.
    connect(Frimpressao, &TFrimpressao::volta_selecao, this, [this] { BtSelecionarClick(BtSelecionar); });

    fonte_padrao_ = modelo::fonte_qt(std::nullopt);
    // The dialog is not shown yet, so paSelecao->isVisible() is false and this call lands on the
    // page settings with Delete disabled.
    BtSelecionarClick(BtSelecionar);
}

// "Arquivo": "Salvar" and "Sair".
void TfConfig_Modelos_Impressao::cria_menu(QVBoxLayout* layout)
{
    auto* menu = new QMenuBar(this);
    QMenu* arquivo = menu->addMenu("Arquivo");
    arquivo->setObjectName("Arquivo1");
    QAction* salvar = arquivo->addAction("Salvar");
    salvar->setObjectName("Salvar1");
    QAction* sair = arquivo->addAction("Sair");
    sair->setObjectName("Sair1");
    // The menu's Salvar and BtSalvar both call salva. Its bool is ignored here because a failure
    // has already been told.
    connect(salvar, &QAction::triggered, this, [this] { salva(); });
    // Sair goes through reject, which offers to save pending changes.
    connect(sair, &QAction::triggered, this, &TfConfig_Modelos_Impressao::reject);
    layout->setMenuBar(menu);
}

// The tool bar: save, the selection and the three kinds of object a click places, delete
// and leave.
void TfConfig_Modelos_Impressao::cria_ferramentas(QVBoxLayout* layout)
{
    auto* barra = new QToolBar(this);
    barra->setObjectName("ToolBar1");
    // A button with no text gets the standard icon, and one with text shows only its text. The
    // text doubles as the tool name copied to Frimpressao->ferramenta, which is why the object
    // tools carry modelo::palavra of their type.
    auto botao = [&](const char* nome, const QString& texto, const QString& dica, QStyle::StandardPixmap icone) {
        auto* b = new QToolButton(barra);
        b->setObjectName(nome);
        b->setText(texto);
        b->setToolTip(dica);
        if (texto.isEmpty())
            b->setIcon(style()->standardIcon(icone));
        else
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        barra->addWidget(b);
        return b;
    };
    BtSalvar = botao("BtSalvar", {}, "Salvar", QStyle::SP_DialogSaveButton);
    barra->addSeparator();
    // Hidden and outside the bar, yet a member of the exclusive group below. Checking it unchecks
    // whichever insertion tool was on, and its kSelecao text becomes the tool name.
    BtSelecionar = new QToolButton(this);
    BtSelecionar->setObjectName("BtSelecionar");
    BtSelecionar->setText(impressao::kSelecao);
    BtSelecionar->hide();
    // The icon argument is value-initialised and goes unused, since the text is not empty.
    BtTexto = botao("BtTexto", modelo::palavra(Tipo::Texto), "Texto", {});
    BtBanco = botao("BtBanco", modelo::palavra(Tipo::Banco), "Texto Vindo da Nota", {});
    btinfo = botao("btinfo", modelo::palavra(Tipo::Espaco), "Informações adicionais Vindo da Nota", {});
    barra->addSeparator();
    BtExcluir = botao("BtExcluir", {}, "Excluir Objeto", QStyle::SP_TrashIcon);
    BtSair = botao("BtSair", {}, "Sair", QStyle::SP_DialogCloseButton);
    auto* ferramentas = new QButtonGroup(this);
    ferramentas->setExclusive(true);
    // Only these four are checkable and grouped. Each click routes the clicked button through
    // BtSelecionarClick. Salvar, Excluir and Sair stay uncheckable.
    for (QToolButton* b : {BtSelecionar, BtTexto, BtBanco, btinfo}) {
        b->setCheckable(true);
        ferramentas->addButton(b);
        connect(b, &QToolButton::clicked, this, [this, b] { BtSelecionarClick(b); });
    }
    connect(BtSalvar, &QToolButton::clicked, this, [this] { salva(); });
    connect(BtExcluir, &QToolButton::clicked, Frimpressao, &TFrimpressao::exclui_selecionado);
    connect(BtSair, &QToolButton::clicked, this, &TfConfig_Modelos_Impressao::reject);
    layout->addWidget(barra);
}

// "Configurar:": the margins, the page and the bands' heights, one group shown at a time.
void TfConfig_Modelos_Impressao::cria_pagina(QVBoxLayout* layout)
{
    PaMargens = new QGroupBox("Configurar:", this);
    PaMargens->setObjectName("PaMargens");
    auto* lm = new QHBoxLayout(PaMargens);
    auto* escolhas = new QVBoxLayout;
    ckmargem = new QRadioButton("Margens", PaMargens);
    ckmargem->setObjectName("ckmargem");
    ckpag = new QRadioButton("Página", PaMargens);
    ckpag->setObjectName("ckpag");
    ckbanda = new QRadioButton("Bandas", PaMargens);
    ckbanda->setObjectName("ckbanda");
    // Checked before the toggled connections exist, while pmargens, PPag and ptamanho are still
    // null. Connecting first would run mostra_configuracao on null groups.
    ckpag->setChecked(true);
    for (QRadioButton* r : {ckmargem, ckpag, ckbanda}) {
        escolhas->addWidget(r);
        // toggled also fires for the button that loses the check. Reacting only to the newly
        // checked one redraws the groups once per switch.
        connect(r, &QRadioButton::toggled, this, [this](bool sim) {
            if (sim)
                mostra_configuracao();
        });
    }
    lm->addLayout(escolhas);
    // Wraps a linha_de row in a titled group placed after the radio buttons. All three groups are
    // added, and mostra_configuracao decides which one shows.
    auto grupo = [&](const char* nome, const QString& titulo, const QList<std::pair<QString, QWidget*>>& campos) {
        auto* g = new QGroupBox(titulo, PaMargens);
        g->setObjectName(nome);
        auto* l = new QHBoxLayout(g);
        l->setContentsMargins(4, 2, 4, 2);
        l->addWidget(linha_de(g, "", campos));
        lm->addWidget(g);
        return g;
    };
    // Margins accept 0 to 40 cm; the other page measures take medida's default of 0 to 999.
    EdMargem_Folha_Sup = medida("EdMargem_Folha_Sup", "Ajusta Magem Superior", 0, 40);
    EdMargem_Folha_Dir = medida("EdMargem_Folha_Dir", "Ajusta Magem Direita", 0, 40);
    EdMargem_Folha_Inf = medida("EdMargem_Folha_Inf", "Ajusta Magem Inferior", 0, 40);
    EdMargem_Folha_Esq = medida("EdMargem_Folha_Esq", "Ajusta Magem Esquerda", 0, 40);
    pmargens = grupo("pmargens", "Margens (cm):",
                     {{"Superior:", EdMargem_Folha_Sup},
                      {"Direita:", EdMargem_Folha_Dir},
                      {"Inferior:", EdMargem_Folha_Inf},
                      {"Esquerda:", EdMargem_Folha_Esq}});
    edcomprimento = medida("edcomprimento");
    edlargura = medida("edlargura");
    PPag = grupo("PPag", "Página (cm):", {{"Comprimento:", edcomprimento}, {"Largura:", edlargura}});
    edheader = medida("edheader");
    eddetail = medida("eddetail");
    edfooter = medida("edfooter");
    ptamanho =
        grupo("ptamanho", "Tamanho (cm):", {{"Cabeçalho:", edheader}, {"Produtos:", eddetail}, {"Rodapé:", edfooter}});
    lm->addStretch();
    // An edit to any of the nine page measures sends the whole set to the surface through
    // aplica_medidas.
    for (QDoubleSpinBox* e : {EdMargem_Folha_Sup, EdMargem_Folha_Dir, EdMargem_Folha_Inf, EdMargem_Folha_Esq,
                              edcomprimento, edlargura, edheader, eddetail, edfooter})
        connect(e, &QDoubleSpinBox::valueChanged, this, &TfConfig_Modelos_Impressao::aplica_medidas);
    layout->addWidget(PaMargens);
}

// The panels of the selected object, one for each kind, and the tokens of the data
// sets.
void TfConfig_Modelos_Impressao::cria_paineis(QVBoxLayout* layout)
{
    auto formato_bt = [&](const char* nome, const QString& dica) {
        auto* b = new QPushButton("Formato", this);
        b->setObjectName(nome);
        b->setToolTip(dica);
        connect(b, &QPushButton::clicked, this, &TfConfig_Modelos_Impressao::formato);
        return b;
    };
    // Positions accept values down to -999, while sizes keep medida's floor of 0.
    EdX_Texto = medida("EdX_Texto", {}, -999);
    EdY_Texto = medida("EdY_Texto", {}, -999);
    EdTexto = new QLineEdit(this);
    EdTexto->setObjectName("EdTexto");
    EdTexto->setMinimumWidth(260);
    BtFormato_Texto = formato_bt("BtFormato_Texto", "Configurações do Formato do Texto");
    PaTexto = linha_de(this, "PaTexto",
                       {{"Posição (X,Y):", EdX_Texto}, {{}, EdY_Texto}, {"Texto:", EdTexto}, {{}, BtFormato_Texto}});

    EdX_banco = medida("EdX_banco", {}, -999);
    EdY_Banco = medida("EdY_Banco", {}, -999);
    Edbanco1 = new QComboBox(this);
    Edbanco1->setObjectName("Edbanco1");
    Edbanco1->setToolTip("Texto Vindo do Banco");
    Edbanco1->setMaxVisibleItems(25);
    BtFormato_Banco = formato_bt("BtFormato_Banco", "Configurações do Formato do Campo");
    PaBanco = linha_de(this, "PaBanco",
                       {{"Posição (X,Y):", EdX_banco}, {{}, EdY_Banco}, {"Campo:", Edbanco1}, {{}, BtFormato_Banco}});

    EdX_Laudo = medida("EdX_Laudo", {}, -999);
    EdY_Laudo = medida("EdY_Laudo", {}, -999);
    EdLargura_Laudo = medida("EdLargura_Laudo");
    EdAltura_Laudo = medida("EdAltura_Laudo");
    BtFormato_Laudo = formato_bt("BtFormato_Laudo", "Configurações do Formato do Espaço");
    PaLaudo = linha_de(this, "PaLaudo",
                       {{"Posição (X,Y):", EdX_Laudo},
                        {{}, EdY_Laudo},
                        {"Largura:", EdLargura_Laudo},
                        {"Altura:", EdAltura_Laudo},
                        {{}, BtFormato_Laudo}});

    // Lines and figures are only moved from here: aplica passes a line's own width back unchanged,
    // and a figure gets no size.
    EdX_Linha = medida("EdX_Linha", {}, -999);
    EdY_Linha = medida("EdY_Linha", {}, -999);
    PaLinha = linha_de(this, "PaLinha", {{"Posição (X,Y):", EdX_Linha}, {{}, EdY_Linha}});
    EdX_Figura = medida("EdX_Figura", {}, -999);
    EdY_Figura = medida("EdY_Figura", {}, -999);
    PaFigura = linha_de(this, "PaFigura", {{"Posição (X,Y):", EdX_Figura}, {{}, EdY_Figura}});

    // Every edit in any row runs aplica, which returns at once while preenchendo_ is set or
    // nothing is selected.
    for (QDoubleSpinBox* e : {EdX_Texto, EdY_Texto, EdX_banco, EdY_Banco, EdX_Laudo, EdY_Laudo, EdLargura_Laudo,
                              EdAltura_Laudo, EdX_Linha, EdY_Linha, EdX_Figura, EdY_Figura})
        connect(e, &QDoubleSpinBox::valueChanged, this, &TfConfig_Modelos_Impressao::aplica);
    connect(EdTexto, &QLineEdit::textChanged, this, &TfConfig_Modelos_Impressao::aplica);
    connect(Edbanco1, &QComboBox::currentIndexChanged, this, &TfConfig_Modelos_Impressao::aplica);
    // All five rows sit in the main layout, hidden. BtSelecionarClick shows at most one, the one
    // matching the selection's type.
    for (QWidget* p : {PaTexto, PaBanco, PaLaudo, PaLinha, PaFigura}) {
        layout->addWidget(p);
        p->hide();
    }

    // The tokens, group by group in the order the printout's data sets are offered.
    for (const modelo::Coluna* c : modelo::oferecidas())
        Edbanco1->addItem(c->token());
    // Starts on the first token, or on none when no column is offered.
    Edbanco1->setCurrentIndex(Edbanco1->count() > 0 ? 0 : -1);
}

QDoubleSpinBox* TfConfig_Modelos_Impressao::medida(const char* nome, const QString& dica, double minimo, double maximo)
{
    auto* e = new QDoubleSpinBox(this);
    e->setObjectName(nome);
    e->setDecimals(1);
    e->setSingleStep(0.5);
    e->setRange(minimo, maximo);
    e->setToolTip(dica);
    // Keyboard tracking makes valueChanged fire on every keystroke, so aplica and aplica_medidas
    // follow the typing rather than only the finished value.
    e->setKeyboardTracking(true);
    return e;
}

TfConfig_Modelos_Impressao* TfConfig_Modelos_Impressao::instancia()
{
    // The QPointer turns null if the dialog is destroyed, so the next call builds a new dialog
    // instead of returning a dangling pointer. The dialog is parented to the main window and bound
    // to the global DmImpressao.
    static QPointer<TfConfig_Modelos_Impressao> unica;
    if (!unica)
        unica = new TfConfig_Modelos_Impressao(*DmImpressao, registro::janela_principal());
    return unica;
}

modelo::Modelo TfConfig_Modelos_Impressao::medidas() const
{
    // Only the nine measures are filled, each as its spin box holds it, that is, rounded to one
    // decimal. The rest of Modelo keeps its defaults.
    modelo::Modelo m;
    m.pag_largura = edlargura->value();
    m.pag_comprimento = edcomprimento->value();
    m.margem_esquerda = EdMargem_Folha_Esq->value();
    m.margem_direita = EdMargem_Folha_Dir->value();
    m.margem_superior = EdMargem_Folha_Sup->value();
    m.margem_inferior = EdMargem_Folha_Inf->value();
    m.header = edheader->value();
    m.detail = eddetail->value();
    m.footer = edfooter->value();
    return m;
}

void TfConfig_Modelos_Impressao::abrir()
{
    // The surface is emptied and the default font is refreshed before the read, so nothing of the
    // previous showing carries over.
    Frimpressao->inicializa_editor();
    fonte_padrao_ = modelo::fonte_qt(std::nullopt);
    const TDmImpressao::Leitura leitura = dm_.le_modelo(TDmImpressao::kOrdemDesigner);
    const modelo::Modelo& m = leitura.modelo;
    // preenchendo_ stops aplica_medidas from sending a half-filled, rounded set after each
    // setValue. The surface gets the stored set once, below.
    preenchendo_ = true;
    edlargura->setValue(m.pag_largura);
    edcomprimento->setValue(m.pag_comprimento);
    EdMargem_Folha_Esq->setValue(m.margem_esquerda);
    EdMargem_Folha_Dir->setValue(m.margem_direita);
    EdMargem_Folha_Sup->setValue(m.margem_superior);
    EdMargem_Folha_Inf->setValue(m.margem_inferior);
    edheader->setValue(m.header);
    eddetail->setValue(m.detail);
    edfooter->setValue(m.footer);
    preenchendo_ = false;
    Status->showMessage(impressao::kPaginaStatus);
    // The stored measures as they are (the fields show them with one decimal).
    Frimpressao->setaMargens(m);
    QStringList erros = leitura.erros;
    // An object the surface refuses (carrega_objeto returns false) is left out and reported along
    // with the read errors.
    for (const modelo::Objeto& o : m.objetos)
        if (!Frimpressao->carrega_objeto(o))
            erros << QStringLiteral("Objeto %1 deixado de fora: o modelo já possui %2 objetos do tipo %3.")
                         .arg(o.nome())
                         .arg(impressao::kMaxPorTipo)
                         .arg(modelo::palavra(o.tipo));
    // Whatever loading did to the mark, a model just read counts as unmodified, so leaving at once
    // asks nothing.
    Frimpressao->modificado = false;
    BtSelecionarClick(BtSelecionar);
    // All problems go out in one message, one per line, after the designer is set up.
    if (!erros.isEmpty())
        ui::error(this, erros.join('\n'));
}

bool TfConfig_Modelos_Impressao::salva()
{
    // The measures come from the surface, which holds the stored unrounded values until any field
    // is edited. From then on, aplica_medidas has replaced all nine with the fields' one-decimal
    // values.
    modelo::Modelo m = Frimpressao->medidas;
    m.objetos = Frimpressao->objetos();
    try {
        dm_.salva(m);
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
        return false;
    }
    Frimpressao->modificado = false;
    return true;
}

void TfConfig_Modelos_Impressao::reject()
{
    // Only a save the user chose that then fails keeps the dialog open. Answering no discards the
    // changes, and the dialog closes.
    if (Frimpressao->modificado && ui::question(this, "Você deseja salvar as alterações?") && !salva())
        return; // the layout stays, unsaved, with the reason told
    Frimpressao->modificado = false;
    dm_.abre_lookups();
    QDialog::reject();
}

void TfConfig_Modelos_Impressao::BtSelecionarClick(QToolButton* ferramenta)
{
    // Checking through the exclusive group unchecks the other tools, whether the call came from a
    // click or from code.
    ferramenta->setChecked(true);
    Frimpressao->ferramenta = ferramenta->text();
    // A selection counts only while paSelecao is visible, and the tipo word it holds picks the
    // row.
    ObjetoVisual* o = Frimpressao->paSelecao->isVisible() ? Frimpressao->selecionado : nullptr;
    const QString tipo = o ? Frimpressao->paSelecao->tipo : QString();
    const QList<std::pair<QWidget*, Tipo>> paineis = {{PaTexto, Tipo::Texto},
                                                      {PaBanco, Tipo::Banco},
                                                      {PaLaudo, Tipo::Espaco},
                                                      {PaLinha, Tipo::Linha},
                                                      {PaFigura, Tipo::Figura}};
    // At most one row shows: the one whose type word equals the selection's. With no selection all
    // rows are hidden and PaMargens comes back.
    for (const auto& [painel, t] : paineis)
        painel->setVisible(o && tipo == modelo::palavra(t));
    PaMargens->setVisible(!o);
    BtExcluir->setEnabled(o != nullptr);
    // While aplica reselects (aplicando_ set), the row is not refilled, so a half-typed value is
    // not replaced by the object's rounded one. With nothing selected, the chosen page group is
    // shown.
    if (o && !aplicando_)
        preenche_painel();
    else if (!o)
        mostra_configuracao();
}

void TfConfig_Modelos_Impressao::mostra_configuracao()
{
    pmargens->setVisible(ckmargem->isChecked());
    PPag->setVisible(ckpag->isChecked());
    ptamanho->setVisible(ckbanda->isChecked());
}

// Copies the selected object's position, plus the text, token or size its type has, into its row
// in centimetres.
void TfConfig_Modelos_Impressao::preenche_painel()
{
    ObjetoVisual* o = Frimpressao->selecionado;
    if (!o)
        return;
    const modelo::Objeto& d = o->dados;
    const double x = modelo::px_para_cm(d.left), y = modelo::px_para_cm(d.top);
    // Set during filling so that the setValue and setText calls do not run aplica and write
    // rounded field values back to the object.
    preenchendo_ = true;
    switch (d.tipo) {
    case Tipo::Texto:
        EdX_Texto->setValue(x);
        EdY_Texto->setValue(y);
        // An unchanged text is left alone, so the line edit's cursor stays where it is.
        if (EdTexto->text() != d.texto)
            EdTexto->setText(d.texto);
        break;
    case Tipo::Banco:
        EdX_banco->setValue(x);
        EdY_Banco->setValue(y);
        // The match is exact and case-sensitive. A stored token missing from the list gives index
        // -1 and an empty combo, and aplica then keeps the stored text.
        Edbanco1->setCurrentIndex(Edbanco1->findText(d.texto, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        break;
    case Tipo::Espaco:
        EdX_Laudo->setValue(x);
        EdY_Laudo->setValue(y);
        EdLargura_Laudo->setValue(modelo::px_para_cm(d.width));
        EdAltura_Laudo->setValue(modelo::px_para_cm(d.height));
        break;
    case Tipo::Linha:
        EdX_Linha->setValue(x);
        EdY_Linha->setValue(y);
        break;
    case Tipo::Figura:
        EdX_Figura->setValue(x);
        EdY_Figura->setValue(y);
        break;
    }
    preenchendo_ = false;
}

// Writes the selected object's row back to it through the surface's ajusta_ methods, converting
// each measure with cm_de.
void TfConfig_Modelos_Impressao::aplica()
{
    ObjetoVisual* o = Frimpressao->selecionado;
    if (preenchendo_ || !o)
        return;
    const modelo::Objeto& d = o->dados;
    switch (d.tipo) {
    case Tipo::Texto:
        Frimpressao->ajusta_texto(o, cm_de(EdX_Texto, d.left), cm_de(EdY_Texto, d.top), EdTexto->text());
        break;
    case Tipo::Banco:
        Frimpressao->ajusta_texto(o, cm_de(EdX_banco, d.left), cm_de(EdY_Banco, d.top),
                                  Edbanco1->currentIndex() >= 0 ? Edbanco1->currentText() : d.texto);
        break;
    case Tipo::Espaco:
        Frimpressao->ajusta_laudo(o, cm_de(EdX_Laudo, d.left), cm_de(EdY_Laudo, d.top), cm_de(EdLargura_Laudo, d.width),
                                  cm_de(EdAltura_Laudo, d.height));
        break;
    case Tipo::Linha:
        Frimpressao->ajusta_linha(o, cm_de(EdX_Linha, d.left), cm_de(EdY_Linha, d.top), modelo::px_para_cm(d.width));
        break;
    case Tipo::Figura:
        Frimpressao->ajusta_figura(o, cm_de(EdX_Figura, d.left), cm_de(EdY_Figura, d.top));
        break;
    }
    aplicando_ = true; // the mark follows; the fields keep what is being typed
    Frimpressao->seleciona(o);
    aplicando_ = false;
}

void TfConfig_Modelos_Impressao::aplica_medidas()
{
    // Sends all nine measures from the fields, so every one becomes its one-decimal value, not
    // only the one edited.
    if (!preenchendo_)
        Frimpressao->setaMargens(medidas());
}

QString TfConfig_Modelos_Impressao::campo_escolhido()
{
    // When tokens exist but none is current, the first is chosen, and preenchendo_ keeps that
    // change from retexting the selected object. With no tokens, currentText gives an empty
    // string.
    if (Edbanco1->currentIndex() < 0 && Edbanco1->count() > 0) {
        preenchendo_ = true;
        Edbanco1->setCurrentIndex(0);
        preenchendo_ = false;
    }
    return Edbanco1->currentText();
}

void TfConfig_Modelos_Impressao::formato()
{
    ObjetoVisual* o = Frimpressao->selecionado;
    if (!o)
        return;
    // An object with no stored font starts from fonte_padrao_.
    QFont fonte = o->dados.fonte ? modelo::fonte_qt(o->dados.fonte) : fonte_padrao_;
    QColor cor = modelo::cor_qt(o->dados.fonte);
    // escolhe_fonte, when a test has set it, replaces the dialog.
    const auto escolhe = escolhe_fonte ? escolhe_fonte : dialogo_fonte;
    if (escolhe(this, fonte, cor))
        Frimpressao->define_fonte(o, modelo::fonte_guardada(fonte, cor));
    // The object is reselected whether or not the choice was accepted.
    Frimpressao->seleciona(o);
}

void TfConfig_Modelos_Impressao::keyPressEvent(QKeyEvent* e)
{
    // Delete removes the object only when no entry field has the keyboard.
    QWidget* foco = focusWidget();
    const bool campo =
        qobject_cast<QLineEdit*>(foco) || qobject_cast<QAbstractSpinBox*>(foco) || qobject_cast<QComboBox*>(foco);
    // Using BtExcluir's state ties the key to the button's condition, which is that an object is
    // selected.
    if (e->key() == Qt::Key_Delete && BtExcluir->isEnabled() && !campo) {
        Frimpressao->exclui_selecionado();
        return;
    }
    // Every other key keeps QDialog's handling, so Escape goes to reject and its save question.
    QDialog::keyPressEvent(e);
}

// The parent is unused, since the single instance is parented to the main window.
void configura_modelo(QWidget*)
{
    TfConfig_Modelos_Impressao* f = TfConfig_Modelos_Impressao::instancia();
    // The instance and its surface persist between showings, so abrir rereads the model before
    // every exec.
    f->abrir();
    f->exec();
}
