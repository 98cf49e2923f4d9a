/*
 * Provides the dialog shared by document kinds: a header page and a page for items and values,
 * built in the constructor. A campos::Tabela binds the header widgets to their columns for
 * loading, parameters and emptying. modo_insercao and modo_alteracao set the mode and load the
 * document, and showEvent prepares the window each time exec shows it. Item work goes through a
 * TFCad_Item created once and straight to TDocumento in the document transaction; the grid and
 * totals are reread afterwards. BtConfirmarClick validates and then saves, and done abandons
 * pending work on every close. The carregando flag silences the change handlers while the code
 * fills fields.
 */
#include "patterns/F_Cad_Documento.h"

#include "core/InvoiceAmounts.h"
#include "db/Dm_Conexao.h"
#include "patterns/F_Cad_Item.h"
#include "patterns/F_Cad_Registro.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/grid/QueryGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/TextCase.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

using documento::cria;
using documento::resultado;

namespace documento {

// Splits a "dd/MM/yyyy hh:mm" masked text at fixed positions. When both parts are blank it returns
// nullopt with *valido true. A blank time gives midnight, and an unreadable date or time gives
// nullopt with *valido false. valido is written on every path, so it must not be null.
std::optional<QDateTime> le_data_hora(const QString& mascarado, bool* valido)
{
    // A part is blank when it holds only spaces and its literal; an empty part also counts as
    // blank, so text shorter than the mask reads as empty.
    auto vazio = [](const QString& parte, QChar literal) {
        for (QChar c : parte)
            if (c != u' ' && c != literal)
                return false;
        return true;
    };
    const QString data = mascarado.left(10);
    const QString hora = mascarado.mid(11, 5);
    *valido = true;
    if (vazio(data, u'/') && vazio(hora, u':'))
        return std::nullopt;
    const QDate d = QDate::fromString(data, QStringLiteral("dd/MM/yyyy"));
    const QTime t = vazio(hora, u':') ? QTime(0, 0) : QTime::fromString(hora, QStringLiteral("hh:mm"));
    if (!d.isValid() || !t.isValid()) {
        *valido = false;
        return std::nullopt;
    }
    return QDateTime(d, t);
}

} // namespace documento

namespace {

// Also serves as the mode flag: insercao() compares the button's text with it.
const QString kInserir = QStringLiteral("&Inserir");
const QString kAlterar = QStringLiteral("&Alterar");
const QString kNumeroNaoInteiro = QStringLiteral("O número informado não é um número inteiro.");

// The document keys, seen before the form keys (an event filter on the application runs
// the newest first), so that each can add to or replace what the form keys do.
class Teclas : public QObject
{
public:
    Teclas(QDialog* janela, std::function<bool(QWidget*, int)> trata)
        : QObject(janela), m_janela(janela), m_trata(std::move(trata))
    {
        // Filters every application event. Because the object is a child of the dialog, it is
        // deleted with the dialog, which removes the filter.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(obj);
        // Only key presses to the focused widget inside this dialog's own window are handled.
        // isAncestorOf stops at window boundaries, so the item dialog's fields pass through
        // untouched.
        if (!w || w != QApplication::focusWidget() || !m_janela->isAncestorOf(w))
            return false;
        auto* tecla = static_cast<QKeyEvent*>(event);
        // Any modifier except the keypad one declines the key: keypad Enter is handled,
        // Shift+Enter is not.
        if ((tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A true result consumes the key, so the form keys never see it.
        return m_trata(w, tecla->key());
    }

private:
    QDialog* m_janela;
    std::function<bool(QWidget*, int)> m_trata;
};

QString texto_valor(fb::Query& q, int linha, const char* campo)
{
    // Looks the column up by name in the given grid row and formats its number for display.
    return core::texto_valor(q.cell(linha, q.fieldIndex(QLatin1String(campo))).toDouble());
}

} // namespace

TFCad_Documento::TFCad_Documento(QWidget* parent, documento::TDocumento& d, const documento::Fontes& f, const Textos& t,
                                 const Regras& r)
    : QDialog(parent), doc(d), fontes(f), m_textos(t), m_regras(r)
{
    setWindowTitle(t.caption);
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    PageControl1 = cria<QTabWidget>(this, "PageControl1");
    lay->addWidget(PageControl1, 1);
    // The pages must exist before campos.acrescenta below, since the table stores widget pointers
    // that are only set while the pages are built, GrupoICMS among them.
    cria_pagina_dados();
    cria_pagina_produtos();

    BtConfirmar = cria<QPushButton>(this, "BtConfirmar");
    BtConfirmar->setText(kInserir);
    BtConfirmar->setToolTip(QStringLiteral("Confirmar Dados Informados"));
    BtVoltar = cria<QPushButton>(this, "BtVoltar");
    BtVoltar->setText(QStringLiteral("&Voltar"));
    lay->addLayout(registro::linha_de_botoes(BtConfirmar, BtVoltar));
    connect(BtConfirmar, &QPushButton::clicked, this, &TFCad_Documento::BtConfirmarClick);
    connect(BtVoltar, &QPushButton::clicked, this, &QDialog::reject);

    // F1 and F2 bring their page forward from any control.
    for (int pagina : {0, 1}) {
        auto* atalho = new QShortcut(QKeySequence(pagina == 0 ? Qt::Key_F1 : Qt::Key_F2), this);
        connect(atalho, &QShortcut::activated, this, [this, pagina] { PageControl1->setCurrentIndex(pagina); });
    }
    ui::installFormKeys(this, {.deleteClearsLookups = true});
    // Installed after the form keys, so this application filter is the newer one and runs first.
    new Teclas(this, [this](QWidget* w, int tecla) { return trata_tecla(w, tecla); });

    // EdFrete and EdCFOP are left out of the table. The freight position is read and written by
    // index, with the kind's offset, in modo_alteracao and preenche, and EdCFOP follows
    // EdNatureza.
    campos.acrescenta({{QStringLiteral("COD_EMPRESA"), edempresa},
                       {t.numeroColuna, EdNum_Documento, campos::Regra::Inteiro},
                       {QStringLiteral("DATA_EMISSAO"), EdData_Emissao},
                       {QStringLiteral("COD_NATUREZA"), EdNatureza},
                       {QStringLiteral("COD_TRANSPORTADORA"), EdTransportadora},
                       {QStringLiteral("PLACA"), EdPlaca},
                       {QStringLiteral("ESTADO_PLACA"), EdEstado},
                       {QStringLiteral("QUANTIDADE"), EdQuantidade, campos::Regra::InteiroOuNulo},
                       {QStringLiteral("ESPECIE"), EdEspecie},
                       {QStringLiteral("MARCA"), EdMarca},
                       {QStringLiteral("NUMERO"), EdNumero, campos::Regra::InteiroOuNulo},
                       {QStringLiteral("PESO_BRUTO"), EdPeso_Bruto},
                       {QStringLiteral("PESO_LIQUIDO"), EdPeso_Liquido},
                       {QStringLiteral("DADOS_ADICIONAIS"), EdDados_Adicionais},
                       {QStringLiteral("ICMS"), GrupoICMS->EdICMS},
                       {QStringLiteral("BASE_REDUZIDA_ICMS"), GrupoICMS->EdBase_Reduzida_ICMS},
                       {QStringLiteral("VALOR_FRETE"), EdValor_Frete},
                       {QStringLiteral("VALOR_SEGURO"), EdValor_Seguro},
                       {QStringLiteral("OUTRAS_DESPESAS"), EdOutras_Despesas},
                       {QStringLiteral("CASAS_DECIMAIS"), EdCasas_Decimais}});
}

void TFCad_Documento::cria_pagina_dados()
{
    auto* pagina = new QWidget(PageControl1);
    pagina->setObjectName(QStringLiteral("TabDados"));
    PageControl1->addTab(pagina, QStringLiteral("F1 - Dados Gerais"));
    auto* lay = new QVBoxLayout(pagina);

    // Only the widgets are made here; GrDados gets its layout from dispoe, whose rows each kind
    // supplies.
    GrDados = cria<QGroupBox>(pagina, "GrDados");
    GrDados->setTitle(m_textos.grupoDados);
    edempresa = cria<ui::LookupBox>(GrDados, "edempresa");
    edempresa->setSource(fontes.empresas, QStringLiteral("COD_EMPRESA"), QStringLiteral("NOME"));
    linha_empresa = documento::com_botoes(edempresa, fontes.empresa, BtNova_Empresa, "BtNova_Empresa",
                                          QStringLiteral("Inserir Nova Empresa"), BtAltera_Empresa, "BtAltera_Empresa",
                                          QStringLiteral("Alterar Empresa"));
    EdNum_Documento = cria<QLineEdit>(GrDados, m_textos.numeroObjectName);
    ui::setDigitsOnly(EdNum_Documento, 10);
    EdData_Emissao = cria<ui::DateEdit>(GrDados, "EdData_Emissao");
    EdCFOP = cria<ui::LookupBox>(GrDados, "EdCFOP");
    EdCFOP->setSource(fontes.naturezas, QStringLiteral("COD_NATUREZA"), QStringLiteral("CFOP2"));
    EdCFOP->setMinimumContentsLength(5);
    EdCFOP->setMaximumWidth(90);
    EdNatureza = cria<ui::LookupBox>(GrDados, "EdNatureza");
    EdNatureza->setSource(fontes.naturezas2, QStringLiteral("COD_NATUREZA"), QStringLiteral("NATUREZA"));
    auto* natureza = new QHBoxLayout;
    natureza->addWidget(EdCFOP);
    natureza->addLayout(documento::com_botoes(EdNatureza, fontes.natureza, BtNova_Natureza, "BtNova_Natureza",
                                              QStringLiteral("Inserir Natureza"), BtAltera_Natureza,
                                              "BtAltera_Natureza", QStringLiteral("Alterar Natureza")),
                        1);
    linha_natureza = natureza;

    GrTransporte = cria<QGroupBox>(pagina, "GrTransporte");
    GrTransporte->setTitle(QStringLiteral(" Transportadora / Volumes Transportados "));
    QWidget* g = GrTransporte;
    EdTransportadora = cria<ui::LookupBox>(g, "EdTransportadora");
    EdTransportadora->setSource(fontes.transportadoras, QStringLiteral("COD_TRANSPORTADORA"), QStringLiteral("NOME"));
    QLayout* transportadora =
        documento::com_botoes(EdTransportadora, fontes.transportadora, BtNova_Transportadora, "BtNova_Transportadora",
                              QStringLiteral("Inserir Transportadora"), BtAltera_Transportadora,
                              "BtAltera_Transportadora", QStringLiteral("Alterar Transportadora"));
    EdPlaca = cria<ui::MaskEdit>(g, "EdPlaca");
    EdPlaca->setEditMask(QStringLiteral("!ccc-9999;1; "));
    ui::setUpper(EdPlaca);
    EdEstado = cria<QLineEdit>(g, "EdEstado");
    ui::setUpper(EdEstado, 2);
    EdFrete = cria<QComboBox>(g, "EdFrete");
    // The blank first item puts positions at 0 for none, 1 for "Emitente" and 2 for
    // "Destinatário". These positions, plus the kind's offset, are what FRETE stores.
    EdFrete->addItems({QString(), QStringLiteral("Emitente"), QStringLiteral("Destinatário")});
    EdQuantidade = cria<QLineEdit>(g, "EdQuantidade");
    ui::setDigitsOnly(EdQuantidade, 10);
    EdEspecie = cria<QComboBox>(g, "EdEspecie");
    EdEspecie->setEditable(true);
    // Typed species are never added to the list by the combo itself; grava_especie stores a new
    // one at confirmation.
    EdEspecie->setInsertPolicy(QComboBox::NoInsert);
    ui::setUpper(EdEspecie->lineEdit(), 30);
    EdMarca = cria<QLineEdit>(g, "EdMarca");
    ui::setUpper(EdMarca, 30);
    EdNumero = cria<QLineEdit>(g, "EdNumero");
    ui::setDigitsOnly(EdNumero, 10);
    EdPeso_Bruto = cria<ui::NumberEdit>(g, "EdPeso_Bruto");
    EdPeso_Liquido = cria<ui::NumberEdit>(g, "EdPeso_Liquido");
    for (ui::NumberEdit* peso : {EdPeso_Bruto, EdPeso_Liquido}) {
        peso->setDecimals(3);
        peso->setDisplayFormat(QStringLiteral("#,###0.000"));
    }
    ui::FormGrid(g, {{{QStringLiteral("Transportadora:"), transportadora, 3},
                      {QStringLiteral("Placa:"), EdPlaca},
                      {.caption = QStringLiteral("UF:"), .field = EdEstado, .width = 40}},
                     {{QStringLiteral("Frete p/ Conta:"), EdFrete},
                      {QStringLiteral("Quantidade:"), EdQuantidade},
                      {QStringLiteral("Espécie:"), EdEspecie},
                      {QStringLiteral("Marca:"), EdMarca, 3}},
                     {{QStringLiteral("Número:"), EdNumero},
                      {QStringLiteral("Peso Bruto:"), EdPeso_Bruto},
                      {QStringLiteral("Peso Líquido:"), EdPeso_Liquido}}});

    GrAdicionais = cria<QGroupBox>(pagina, "GrAdicionais");
    GrAdicionais->setTitle(QStringLiteral(" Dados Adicionais "));
    EdObs = cria<ui::LookupBox>(GrAdicionais, "EdObs");
    EdObs->setSource(fontes.obs, QStringLiteral("COD"), QStringLiteral("NOME"));
    BtIns_Obs = cria<QToolButton>(GrAdicionais, "BtIns_Obs");
    BtIns_Obs->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    BtIns_Obs->setFocusPolicy(Qt::NoFocus);
    EdDados_Adicionais = cria<QPlainTextEdit>(GrAdicionais, "EdDados_Adicionais");
    EdDados_Adicionais->setTabChangesFocus(true);
    auto* adicionais = new QVBoxLayout(GrAdicionais);
    auto* obs = new QHBoxLayout;
    obs->addWidget(EdObs, 1);
    obs->addWidget(BtIns_Obs);
    adicionais->addLayout(obs);
    adicionais->addWidget(EdDados_Adicionais, 1);

    lay->addWidget(GrDados);
    lay->addWidget(GrTransporte);
    lay->addWidget(GrAdicionais, 1);

    // A company change proposes a new number, except while a document is being loaded.
    connect(edempresa, &ui::LookupBox::keyChanged, this, [this] {
        if (!carregando)
            busca_numero();
    });
    // The two nature lookups show one nature; one the other cannot show leaves it empty.
    connect(EdCFOP, &ui::LookupBox::keyChanged, EdNatureza, &ui::LookupBox::setKey);
    connect(EdNatureza, &ui::LookupBox::keyChanged, EdCFOP, &ui::LookupBox::setKey);
    // Choosing a carrier copies its plate and state; this is skipped while loading, so a loaded
    // document keeps its saved values.
    connect(EdTransportadora, &ui::LookupBox::keyChanged, this, [this] {
        if (carregando)
            return;
        EdPlaca->setMaskedText(EdTransportadora->value(QStringLiteral("PLACA")).toString());
        EdEstado->setText(EdTransportadora->value(QStringLiteral("ESTADO_PLACA")).toString());
    });
    connect(BtIns_Obs, &QToolButton::clicked, this, &TFCad_Documento::acrescenta_obs);
    // Focus events on these widgets drive the number's exit rule and the remembered species. The
    // combo and its line edit both receive focus, so both are watched.
    EdNum_Documento->installEventFilter(this);
    EdMarca->installEventFilter(this);
    EdEspecie->installEventFilter(this);
    EdEspecie->lineEdit()->installEventFilter(this);
}

void TFCad_Documento::cria_pagina_produtos()
{
    auto* pagina = new QWidget(PageControl1);
    pagina->setObjectName(QStringLiteral("TabProdutos"));
    PageControl1->addTab(pagina, QStringLiteral("F2 - Produtos e Valores"));
    auto* lay = new QVBoxLayout(pagina);

    GrProdutos = cria<QGroupBox>(pagina, "GrProdutos");
    GrProdutos->setTitle(m_textos.grupoProdutos);
    LsProdutos = cria<ui::QueryGrid>(GrProdutos, "LsProdutos");
    const documento::Lado lado = doc.def().lado;
    // Computes one row's values, reading the price option on each call, so grid cells follow an
    // option change the next time they are drawn.
    auto valores = [lado](fb::Query& q, int linha) {
        auto campo = [&](const char* nome) { return q.cell(linha, q.fieldIndex(QLatin1String(nome))).toDouble(); };
        return core::valores_item(campo("QUANTIDADE"), campo("PRECO"), campo("IPI"), documento::com_ipi(lado));
    };
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    // A column either shows a field by its name or computes its text with a lambda from the row.
    LsProdutos->setQuery(
        doc.def().itens,
        {{QStringLiteral("Código"), QStringLiteral("CODIGO"), {}, Qt::AlignLeft | Qt::AlignVCenter, {}, 80},
         {QStringLiteral("Produto"),
          {},
          {},
          Qt::AlignLeft | Qt::AlignVCenter,
          [](fb::Query& q, int linha) {
              return core::descricao_item(q.cell(linha, q.fieldIndex(QStringLiteral("PRODUTO"))).toString(),
                                          q.cell(linha, q.fieldIndex(QStringLiteral("ORDEM_COMPRA"))).toString());
          },
          230},
         {QStringLiteral("Unid."), QStringLiteral("MEDIDA"), {}, Qt::AlignLeft | Qt::AlignVCenter, {}, 45},
         {QStringLiteral("Quant."),
          {},
          {},
          direita,
          [](fb::Query& q, int l) { return texto_valor(q, l, "QUANTIDADE"); }},
         {QStringLiteral("Valor Unitário"),
          {},
          {},
          direita,
          [valores](fb::Query& q, int l) { return core::texto_valor(valores(q, l).preco_sem_ipi); }},
         {QStringLiteral("Valor Total"),
          {},
          {},
          direita,
          [valores](fb::Query& q, int l) { return core::texto_valor(valores(q, l).total); }},
         {QStringLiteral("IPI (%)"), {}, {}, direita, [](fb::Query& q, int l) { return texto_valor(q, l, "IPI"); }},
         {QStringLiteral("Valor do IPI"), {}, {}, direita, [valores](fb::Query& q, int l) {
              return core::texto_valor(valores(q, l).valor_ipi);
          }}});
    BtIncluir = cria<QPushButton>(GrProdutos, "BtIncluir");
    BtIncluir->setText(QStringLiteral("Incluir Novo Produto"));
    BtEditar = cria<QPushButton>(GrProdutos, "BtEditar");
    BtEditar->setText(QStringLiteral("Editar Produto Selecionado"));
    BtExcluir = cria<QPushButton>(GrProdutos, "BtExcluir");
    BtExcluir->setText(QStringLiteral("Excluir Produto Selecionado"));
    EdCasas_Decimais = cria<QSpinBox>(GrProdutos, "EdCasas_Decimais");
    // With range 2 to 4 and step 2, the arrows give only 2 or 4; the read-only text below keeps
    // typing from producing 3.
    EdCasas_Decimais->setRange(2, 4);
    EdCasas_Decimais->setSingleStep(2);
    // Stepped with the arrows, never typed.
    if (auto* texto = EdCasas_Decimais->findChild<QLineEdit*>())
        texto->setReadOnly(true);
    LbTotal = cria<QLabel>(GrProdutos, "LbTotal");
    auto* produtos = new QVBoxLayout(GrProdutos);
    produtos->addWidget(LsProdutos, 1);
    auto* linha = new QHBoxLayout;
    for (QPushButton* b : {BtIncluir, BtEditar, BtExcluir}) {
        b->setAutoDefault(false);
        linha->addWidget(b);
    }
    linha->addStretch(1);
    auto* casas = new QLabel(QStringLiteral("Casas Decimais:"), GrProdutos);
    casas->setBuddy(EdCasas_Decimais);
    linha->addWidget(casas);
    linha->addWidget(EdCasas_Decimais);
    linha->addSpacing(16);
    linha->addWidget(new QLabel(QStringLiteral("Total:"), GrProdutos));
    linha->addWidget(LbTotal);
    produtos->addLayout(linha);

    GrValores = cria<QGroupBox>(pagina, "GrValores");
    GrValores->setTitle(QStringLiteral(" Valores da Nota Fiscal"));
    GrupoICMS = new documento::GrupoICMS(GrValores, fontes.icms1, fontes.get_icms);
    EdTotal_Produtos = resultado(GrValores, "EdTotal_Produtos");
    EdValor_Frete = cria<ui::NumberEdit>(GrValores, "EdValor_Frete");
    EdValor_Seguro = cria<ui::NumberEdit>(GrValores, "EdValor_Seguro");
    EdOutras_Despesas = cria<ui::NumberEdit>(GrValores, "EdOutras_Despesas");
    EdValor_IPI = resultado(GrValores, "EdValor_IPI");
    Faturas = new documento::Faturas(pagina, m_regras.faturaPaga);

    lay->addWidget(GrProdutos, 1);
    lay->addWidget(GrValores);
    lay->addWidget(Faturas);

    connect(LsProdutos, &ui::QueryGrid::activatedRow, this, &TFCad_Documento::edita_item);
    connect(LsProdutos, &ui::QueryGrid::deletePressed, this, &TFCad_Documento::exclui_item);
    // The item window is created on first use and opened empty for a new item.
    connect(BtIncluir, &QPushButton::clicked, this, [this] {
        TFCad_Item& item = janela_item();
        item.modo_insercao();
        item.exec();
    });
    connect(BtEditar, &QPushButton::clicked, this, &TFCad_Documento::edita_item);
    connect(BtExcluir, &QPushButton::clicked, this, &TFCad_Documento::exclui_item);
    // Each change of decimals is handed on to the item window.
    connect(EdCasas_Decimais, &QSpinBox::valueChanged, this, &TFCad_Documento::aplica_casas);
    connect(GrupoICMS, &documento::GrupoICMS::mudou, this, &TFCad_Documento::recalcula);
    // Freight, insurance and other costs recalculate the totals when changed by hand, but not
    // while loading.
    for (ui::NumberEdit* caixa : {EdValor_Frete, EdValor_Seguro, EdOutras_Despesas})
        connect(caixa, &ui::NumberEdit::valueChanged, this, &TFCad_Documento::recalcula);
    // Delete or Backspace in the ICMS type lookup also notifies GrupoICMS, before the form keys
    // empty the lookup.
    ao_apagar(GrupoICMS->EdTipo_ICMS, [this] { GrupoICMS->apagado(); });
}

void TFCad_Documento::dispoe(const QList<QList<ui::Cell>>& dados, const QList<QWidget*>& ordemDados,
                             const QList<QList<ui::Cell>>& valores, const QList<QWidget*>& ordemValores)
{
    // Each kind gives the rows of both groups; the fields between them in the tab order are the
    // same for every kind.
    ui::FormGrid(GrDados, dados);
    ui::FormGrid(GrValores, valores);
    QList<QWidget*> ordem = ordemDados;
    ordem << EdTransportadora << EdPlaca << EdEstado << EdFrete << EdQuantidade << EdEspecie << EdMarca << EdNumero
          << EdPeso_Bruto << EdPeso_Liquido << EdObs << EdDados_Adicionais << LsProdutos << BtIncluir << BtEditar
          << BtExcluir << EdCasas_Decimais << ordemValores << Faturas->campos() << BtConfirmar << BtVoltar;
    // Chains each widget to the next, so the tab order follows the list from the kind's first
    // header field to BtVoltar.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

void TFCad_Documento::ao_apagar(QWidget* lookup, std::function<void()> f)
{
    // trata_tecla runs this action when Delete or Backspace is pressed in that widget.
    m_ao_apagar.insert(lookup, std::move(f));
}

TFCad_Item& TFCad_Documento::janela_item()
{
    // Created once by the kind's factory and kept for later item operations and the decimals
    // setting.
    if (!m_item)
        m_item = m_regras.cria_item(*this);
    return *m_item;
}

void TFCad_Documento::falha(QWidget* campo, const QString& mensagem) const
{
    registro::falha(campo, mensagem);
}

bool TFCad_Documento::insercao() const
{
    return BtConfirmar->text() == kInserir;
}

void TFCad_Documento::modo_insercao(bool repetir)
{
    // The button's text is the mode that insercao() reads back.
    BtConfirmar->setText(kInserir);
    // With repetir set, a successful insertion empties the form for the next document instead of
    // closing.
    repete = repetir;
    cod_documento = documento::kChaveTrabalho;
    gravou = false;
}

bool TFCad_Documento::modo_alteracao(int cod)
{
    BtConfirmar->setText(kAlterar);
    // The reading order matters: first the committed refusal, then doc.le opens this header query.
    // The query is closed on every path below.
    fb::Query& q = *doc.def().le;
    try {
        const QString recusa = doc.recusa(cod);
        if (!recusa.isEmpty()) {
            ui::error(this, recusa);
            return false;
        }
        if (!doc.le(cod)) {
            q.close();
            return false;
        }
        // Set before any field is filled, so the company, carrier and value-box handlers stay
        // quiet during the load.
        carregando = true;
        cod_documento = cod;
        gravou = false;
        campos.carrega(q);
        // The stored value minus the kind's offset gives the combo position. With offset 1, a
        // stored 2 selects position 1 ("Emitente"). A null, or a result outside 0..count-1,
        // selects nothing.
        const int frete = q.isNull(QStringLiteral("FRETE")) ? -1 : q.asInt(QStringLiteral("FRETE"));
        const int posicao = frete - m_regras.deslocamentoFrete;
        EdFrete->setCurrentIndex(posicao >= 0 && posicao < EdFrete->count() ? posicao : -1);
        Faturas->carrega(q);
        // The observation lookup is not stored, so it starts empty.
        EdObs->setKey(-1);
        carrega_especificos(q);
        q.close();
    } catch (const fb::Error& e) {
        carregando = false;
        q.close();
        ui::error(this, e.text());
        return false;
    }
    carregando = false;
    // The saved company and number are kept so busca_numero can restore the number when the
    // company is changed back.
    m_empresa_gravada = edempresa->key();
    m_numero_gravado = EdNum_Documento->text();
    GrupoICMS->procura();
    return true;
}

void TFCad_Documento::abre_insercao()
{
    modo_insercao(true);
    exec();
}

// Returns false without showing the window when the document is refused, no longer exists or
// cannot be read.
bool TFCad_Documento::abre_alteracao(int cod)
{
    if (!modo_alteracao(cod))
        return false;
    exec();
    return true;
}

int TFCad_Documento::uma_empresa()
{
    fb::Query& conta = *fontes.conta_empresas;
    fb::Query& lista = *fontes.empresas;
    try {
        conta.close();
        conta.open();
        // The company is taken from the lookup list only when the count is exactly 1 and the list
        // is open with a row; every other case, including a read error, returns -1.
        const int n = conta.value(0).toInt();
        conta.close();
        if (n != 1 || !lista.isOpen() || lista.recordCount() < 1)
            return -1;
        return lista.cell(0, lista.fieldIndex(QStringLiteral("COD_EMPRESA"))).toInt();
    } catch (const fb::Error&) {
        return -1; // the clerk chooses it
    }
}

// No company leaves the number alone. In alteration, returning to the saved company restores its
// number: for a document numbered 120 in company 3, switching to 5 proposes 5's next number and
// switching back shows 120. Otherwise it proposes the next number, or 0 when there is none, and
// empties the field on a read error.
void TFCad_Documento::busca_numero()
{
    const int empresa = edempresa->key();
    if (empresa == -1)
        return;
    if (!insercao() && empresa == m_empresa_gravada) {
        EdNum_Documento->setText(m_numero_gravado);
        return;
    }
    try {
        EdNum_Documento->setText(QString::number(doc.proximo_numero(empresa).value_or(0)));
    } catch (const fb::Error&) {
        EdNum_Documento->clear();
    }
}

void TFCad_Documento::limpa_campos()
{
    // Kept set until the defaults are in, so emptying and the defaults trigger no number lookup or
    // copy; busca_numero then runs once afterwards.
    carregando = true;
    // The window's own fields: not the grid's, nor those of popups (lists, calendars).
    for (QWidget* w : PageControl1->findChildren<QWidget*>())
        if (w->window() == this && w != LsProdutos && !LsProdutos->isAncestorOf(w))
            campos::limpa(w);
    Faturas->limpa();
    PageControl1->setCurrentIndex(0);
    cod_documento = documento::kChaveTrabalho;
    EdCasas_Decimais->setValue(2);
    // Defaults come after the emptying: decimals 2, the only company, today's date and the blank
    // freight item, then the kind's own.
    const int empresa = uma_empresa();
    if (empresa != -1)
        edempresa->setKey(empresa);
    EdData_Emissao->setDate(QDate::currentDate());
    EdFrete->setCurrentIndex(0);
    padroes();
    carregando = false;
    busca_numero();
    aplica_casas();
    // Reloads the grid on the working key, which was reset above, without recalculating ICMS.
    atualiza_lista(false);
    edempresa->setFocus(Qt::OtherFocusReason);
}

void TFCad_Documento::atualiza_lista(bool recalcula_icms)
{
    fb::Query& q = *doc.def().itens;
    // Remembers the current item so the same COD_ITEM stays selected after reopening; if it has
    // gone, the first row is selected.
    const int lembrado = item_atual();
    try {
        ui::QueryGrid::Detached parado(*LsProdutos);
        q.close();
        q.setInt(doc.def().chave, cod_documento);
        q.open();
        const int n = q.recordCount();
        if (lembrado == -1 || !q.locate(QStringLiteral("COD_ITEM"), lembrado))
            q.first();
        // Shows the number of item rows.
        LbTotal->setText(QString::number(n));
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
    }
    // Runs even after a read error, so the totals are recomputed from what the database gives now.
    atualiza_totais(recalcula_icms);
}

int TFCad_Documento::item_atual() const
{
    fb::Query& q = *doc.def().itens;
    // -1 when the grid's query is closed or has no current row.
    if (!q.isOpen() || q.currentRow() < 0)
        return -1;
    return q.value(QStringLiteral("COD_ITEM")).toInt();
}

void TFCad_Documento::edita_item()
{
    const int cod = item_atual();
    if (cod == -1)
        return;
    TFCad_Item& item = janela_item();
    if (item.modo_alteracao(cod))
        item.exec();
    else
        atualiza_lista(true); // gone meanwhile: the grid shows so
}

// Deletes after confirmation and rereads the grid even after a failure, so it shows the rows as
// they are stored.
void TFCad_Documento::exclui_item()
{
    const int cod = item_atual();
    if (cod == -1 || !ui::question(this, m_textos.perguntaExcluiItem))
        return;
    try {
        doc.apaga_item(cod);
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
    }
    atualiza_lista(true);
}

void TFCad_Documento::recalcula()
{
    // Skipped while loading, since filling the value boxes emits their change signals.
    if (!carregando)
        atualiza_totais(true);
}

// On a read error the message is shown and false returned; the user inputs are read only after the
// sums succeed.
bool TFCad_Documento::le_totais(core::TotaisItens& somas, core::EntradasTotais& e)
{
    try {
        somas = doc.totais(cod_documento);
    } catch (const fb::Error& erro) {
        ui::error(this, erro.text());
        return false;
    }
    e.valor_frete = EdValor_Frete->value();
    e.valor_seguro = EdValor_Seguro->value();
    e.outras_despesas = EdOutras_Despesas->value();
    e.icms = GrupoICMS->EdICMS->value();
    e.base_reduzida_icms = GrupoICMS->EdBase_Reduzida_ICMS->value();
    return true;
}

void TFCad_Documento::aplica_casas()
{
    janela_item().casas_decimais(EdCasas_Decimais->value());
}

void TFCad_Documento::acrescenta_obs()
{
    // Appends the chosen observation's OBS text on a new line; the newline is added only when the
    // text does not already end with one, so "A" plus "B" gives "A\nB".
    if (EdObs->key() == -1)
        return;
    QString texto = EdDados_Adicionais->toPlainText();
    if (!texto.isEmpty() && !texto.endsWith(u'\n'))
        texto += u'\n';
    EdDados_Adicionais->setPlainText(texto + EdObs->value(QStringLiteral("OBS")).toString());
    EdDados_Adicionais->moveCursor(QTextCursor::End);
}

void TFCad_Documento::carrega_especies()
{
    // Reloads the species list while keeping the typed text. Clearing the selection before setting
    // the text stops the first item from replacing it. After a read error the list holds only the
    // names read so far.
    const QString texto = EdEspecie->currentText();
    QStringList nomes;
    fb::Query& q = *fontes.especies;
    try {
        if (!q.isOpen())
            q.open();
        const int n = q.recordCount();
        const int campo = q.fieldIndex(QStringLiteral("NOME"));
        for (int i = 0; i < n; ++i)
            nomes << q.cell(i, campo).toString();
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
    }
    EdEspecie->clear();
    EdEspecie->addItems(nomes);
    EdEspecie->setCurrentIndex(-1);
    EdEspecie->setEditText(texto);
}

bool TFCad_Documento::grava_especie()
{
    // Stored trimmed and upper-cased; an empty species stores nothing and lets the save go on.
    const QString especie = EdEspecie->currentText().trimmed().toUpper();
    if (especie.isEmpty())
        return true;
    fb::Query& lista = *fontes.especies;
    try {
        if (!lista.isOpen())
            lista.open();
        const int n = lista.recordCount();
        const int campo = lista.fieldIndex(QStringLiteral("NOME"));
        // An exact match against the listed names means nothing is inserted.
        for (int i = 0; i < n; ++i)
            if (lista.cell(i, campo).toString() == especie)
                return true;
        fb::Query& insere = *fontes.ins_especie;
        // Inserted and committed in the insert statement's own transaction, so the species stays
        // even if the document's save then fails; the shared lookup and this combo are then
        // reloaded.
        fb::WriteGuard escrita(insere.transaction());
        insere.setText(QStringLiteral("nome"), especie);
        insere.execute();
        escrita.commit();
        DmConexao->lookups.reabre(QStringLiteral("especies"));
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
        return false;
    }
    carrega_especies();
    return true;
}

void TFCad_Documento::numero_ao_sair()
{
    // Applies only to kinds with this rule. A non-empty text that toInt rejects, such as "1.5" or
    // 3000000000 (beyond int), becomes "0"; an empty text stays empty.
    if (!m_regras.numeroInvalidoVaiAZero)
        return;
    const QString texto = EdNum_Documento->text().trimmed();
    bool inteiro = false;
    texto.toInt(&inteiro);
    if (!texto.isEmpty() && !inteiro)
        EdNum_Documento->setText(QStringLiteral("0"));
}

void TFCad_Documento::preenche(fb::Query& q) const
{
    // The table's parameters come first, then FRETE, the invoices and the kind's own. A later
    // setter of the same name overwrites an earlier one. With no freight item chosen, FRETE is -1
    // plus the offset.
    campos.preenche(q);
    // The payer's position ("" 0, "Emitente" 1, "Destinatário" 2), none -1, plus the kind's offset.
    q.setInt(QStringLiteral("FRETE"), EdFrete->currentIndex() + m_regras.deslocamentoFrete);
    Faturas->preenche(q);
    preenche_especificos(q);
}

void TFCad_Documento::BtConfirmarClick()
{
    if (!registro::textos_gravaveis(this))
        return;
    // The checks run in order, and each failure points at its field and returns before anything is
    // written.
    if (edempresa->displayText().trimmed().isEmpty()) {
        falha(edempresa, QStringLiteral("Você deve informar a empresa. Caso não haja nenhuma empresa cadastrada, "
                                        "você pode cadastrá-la clicando no botão \"novo\" ao lado do campo da "
                                        "empresa."));
        return;
    }
    // Under the kind's rule a bad number has already become 0 here, so it passes the integer check
    // below.
    numero_ao_sair();
    bool inteiro = false;
    const QString texto_numero = EdNum_Documento->text().trimmed();
    const int numero = texto_numero.toInt(&inteiro);
    if (!inteiro) {
        // "1.5" was typed: a number, but not one a document can carry.
        falha(EdNum_Documento, texto_numero.isEmpty() ? m_textos.numeroVazio : kNumeroNaoInteiro);
        return;
    }
    try {
        // Checks committed rows only; a number saved meanwhile by another user is caught at the
        // write as a duplicate key.
        if (doc.numero_usado(cod_documento, numero, edempresa->key(), campo_parceiro()->key())) {
            falha(EdNum_Documento, m_textos.numeroRepetido);
            return;
        }
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
        return;
    }
    if (!EdData_Emissao->date().isValid()) {
        falha(EdData_Emissao, QStringLiteral("Você deve informar uma data de emissão válida."));
        return;
    }
    if (!valida_datas())
        return;
    if (campo_parceiro()->displayText().trimmed().isEmpty()) {
        falha(campo_parceiro(), m_textos.parceiroVazio);
        return;
    }
    if (!Faturas->valida([this](QWidget* campo, const QString& mensagem) { falha(campo, mensagem); }))
        return;
    // Runs before the document save and commits on its own.
    if (!grava_especie())
        return;

    const bool ins = insercao();
    try {
        const auto parametros = [this](fb::Query& q) { preenche(q); };
        // cod_documento takes the new key only when grava_novo returns, so after a failure a retry
        // still uses the working key.
        if (ins)
            cod_documento = doc.grava_novo(parametros);
        else
            doc.grava_alteracao(cod_documento, parametros);
    } catch (const fb::Error& e) {
        // Another user saved the same number in the same company a moment ago.
        if (e.isDuplicateKey())
            falha(EdNum_Documento, m_textos.numeroRepetido);
        else
            ui::error(this, e.text());
        return; // the window keeps its data; the items stay pending
    }
    gravou = true;
    if (!ins) {
        accept();
        return;
    }
    ui::information(this, m_textos.mensagemInsercao);
    // With repetition the form is emptied, and limpa_campos puts cod_documento back on the working
    // key for the next document.
    if (repete)
        limpa_campos();
    else
        accept();
}

bool TFCad_Documento::trata_tecla(QWidget* w, int tecla)
{
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // Returning true consumes Enter so the form keys do not move focus.
    if (enter && w == EdCFOP && EdCFOP->key() != -1) {
        // The description shows the same nature: on to the partner.
        campo_parceiro()->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (enter && w == EdObs && EdObs->key() != -1) {
        acrescenta_obs();
        return true;
    }
    // Enter in the species remembers the typed text; focusing EdMarca then puts it back into the
    // combo.
    if (enter && (w == EdEspecie || w == EdEspecie->lineEdit())) {
        m_especie_lembrada = EdEspecie->currentText();
        m_tem_especie_lembrada = true;
        return false; // and on to the next field
    }
    // Returns false after the action, so the form keys still handle the key.
    if ((tecla == Qt::Key_Delete || tecla == Qt::Key_Backspace) && m_ao_apagar.contains(w))
        m_ao_apagar.value(w)(); // the form keys then empty the lookup itself
    return false;
}

bool TFCad_Documento::eventFilter(QObject* obj, QEvent* event)
{
    const QEvent::Type tipo = event->type();
    if (tipo != QEvent::FocusIn && tipo != QEvent::FocusOut)
        return false;
    const Qt::FocusReason razao = static_cast<QFocusEvent*>(event)->reason();
    // Focus moves caused by popups or by switching windows are ignored, so opening a list does not
    // count as leaving or entering a field.
    if (razao == Qt::PopupFocusReason || razao == Qt::ActiveWindowFocusReason)
        return false;
    if (obj == EdNum_Documento && tipo == QEvent::FocusOut)
        numero_ao_sair();
    else if ((obj == EdEspecie || obj == EdEspecie->lineEdit()) && tipo == QEvent::FocusIn)
        m_tem_especie_lembrada = false; // a new visit: only an Enter in it remembers
    else if (obj == EdMarca && tipo == QEvent::FocusIn && m_tem_especie_lembrada)
        EdEspecie->setEditText(m_especie_lembrada);
    // Never consumes the event; it only reacts to it.
    return false;
}

// FormShow
void TFCad_Documento::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows, which come from the system, are ignored; only the show started by exec
    // prepares the window.
    if (e->spontaneous())
        return;
    PageControl1->setCurrentIndex(0);
    carrega_especies();
    // In alteration the fields were already loaded by modo_alteracao; here the invoices are
    // enabled and the decimals, grid and kind's final step are applied.
    if (!insercao()) {
        Faturas->habilita();
        aplica_casas();
        EdNum_Documento->setFocus(Qt::OtherFocusReason);
        atualiza_lista(false);
        apos_carregar();
        return;
    }
    gravou = false;
    if (repete)
        limpa_campos();
    else
        EdNum_Documento->setFocus(Qt::OtherFocusReason);
    // A single company is filled in and focus moves on to the number; otherwise the clerk starts
    // at the company.
    const int empresa = uma_empresa();
    if (empresa != -1) {
        edempresa->setKey(empresa);
        EdNum_Documento->setFocus(Qt::OtherFocusReason);
    } else {
        edempresa->setFocus(Qt::OtherFocusReason);
    }
    // Items may be there already (an order passed into the invoice): their ICMS counts.
    atualiza_lista(true);
}

void TFCad_Documento::done(int r)
{
    // Closing unconfirmed undoes the items and their stock; after a confirmed insertion
    // nothing is left to undo.
    try {
        // Runs on every close, accept or reject. After a committed save the rollback finds nothing
        // pending. Errors are swallowed so the window always closes.
        doc.abandona();
    } catch (const fb::Error&) {
    }
    QDialog::done(r);
}
