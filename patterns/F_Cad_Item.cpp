/*
 * Builds the modal window that enters or alters one product line of the document its owner window
 * holds. The code and name lookups are kept on the same product by segue, which then copies that
 * product's measure, price, IPI, ST, CF and extra costs into the boxes. The mode is the confirm
 * button's caption: modo_insercao or modo_alteracao runs before showing, and showEvent empties the
 * boxes only in insertion. BtConfirmarClick reads the boxes through item() and passes the line to
 * the owner's doc; an alteration closes the window, while an insertion leaves it open and empty
 * for the next line.
 */
#include "patterns/F_Cad_Item.h"

#include "patterns/Campos.h"
#include "patterns/F_Cad_Documento.h"
#include "patterns/F_Cad_Registro.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/FormGrid.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/TextCase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using documento::cria;

namespace {

// The captions double as the mode flag: insercao() compares BtConfirmar's text with kInserir, so a
// change here changes what counts as insertion.
const QString kInserir = QStringLiteral("&Inserir");
const QString kAlterar = QStringLiteral("&Alterar");

} // namespace

// The OP row is built only when d.comOP is set; otherwise EdOP stays null, and every later use of
// it checks first.
TFCad_Item::TFCad_Item(TFCad_Documento& dono, const documento::Fontes& fontes, const Definicao& d)
    : QDialog(&dono), m_dono(dono), m_fontes(fontes), m_def(d)
{
    setWindowTitle(d.caption);
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    GrDados = cria<QGroupBox>(this, "GrDados");
    GrDados->setTitle(QStringLiteral(" Dados do Produto "));
    lay->addWidget(GrDados, 1);
    QWidget* g = GrDados;

    EdCodigo = cria<ui::LookupBox>(g, "EdCodigo");
    EdCodigo->setSource(fontes.produtos, QStringLiteral("COD_PRODUTO"), QStringLiteral("CODIGO"));
    EdNome = cria<ui::LookupBox>(g, "EdNome");
    EdNome->setSource(fontes.produtos2, QStringLiteral("COD_PRODUTO"), QStringLiteral("NOME"));
    QLayout* nome = documento::com_botoes(EdNome, fontes.produto, BtNovo_Produto, "BtNovo_Produto",
                                          QStringLiteral("Inserir Produto"), BtAltera_Produto, "BtAltera_Produto",
                                          QStringLiteral("Alterar Produto"));
    EdQuantidade = cria<ui::NumberEdit>(g, "EdQuantidade");
    EdMedida = cria<QComboBox>(g, "EdMedida");
    // The empty first entry lets a line have no measure; setCurrentIndex(findText(...)) with an
    // unknown unit gets -1, which leaves no entry chosen.
    EdMedida->addItems({QString(), QStringLiteral("M2"), QStringLiteral("UN"), QStringLiteral("KG"),
                        QStringLiteral("MT"), QStringLiteral("PÇ")});
    EdPreco = cria<ui::NumberEdit>(g, "EdPreco");
    EdIPI = cria<ui::NumberEdit>(g, "EdIPI");
    EdST = cria<QLineEdit>(g, "EdST");
    ui::setUpper(EdST, 3);
    EdCF = cria<QLineEdit>(g, "EdCF");
    ui::setUpper(EdCF, 8);
    EdInsumos = cria<ui::NumberEdit>(g, "EdInsumos");
    EdOrdem_Compra = cria<QLineEdit>(g, "EdOrdem_Compra");
    ui::setUpper(EdOrdem_Compra, 10);
    QList<QList<ui::Cell>> linhas = {
        {{QStringLiteral("Código:"), EdCodigo}},
        {{QStringLiteral("Nome:"), nome, 3}},
        {{QStringLiteral("Quantidade:"), EdQuantidade}, {QStringLiteral("Medida:"), EdMedida}},
        {{QStringLiteral("Preço:"), EdPreco}, {QStringLiteral("IPI (%):"), EdIPI}},
        {{QStringLiteral("ST:"), EdST}, {QStringLiteral("CF:"), EdCF}},
        {{QStringLiteral("Custos Ext.:"), EdInsumos}, {d.legendaOrdem, EdOrdem_Compra}}};
    if (d.comOP) {
        EdOP = cria<QLineEdit>(g, "EdOP");
        ui::setUpper(EdOP, 10);
        linhas.append({{QStringLiteral("OP:"), EdOP}});
    }
    ui::FormGrid grade(g, linhas);

    BtConfirmar = cria<QPushButton>(this, "BtConfirmar");
    BtConfirmar->setText(kInserir);
    BtConfirmar->setToolTip(QStringLiteral("Confirmar Dados Informados"));
    BtVoltar = cria<QPushButton>(this, "BtVoltar");
    BtVoltar->setText(QStringLiteral("&Voltar"));
    lay->addLayout(registro::linha_de_botoes(BtConfirmar, BtVoltar));
    QList<QWidget*> ordem = grade.fields();
    ordem << BtConfirmar << BtVoltar;
    // Links each field to the next: for fields a, b, c it calls setTabOrder(a, b) and then
    // setTabOrder(b, c), ending at BtVoltar.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    resize(560, 300);

    // Code and name show one product; choosing either proposes its defaults.
    connect(EdCodigo, &ui::LookupBox::keyChanged, this, [this] { segue(EdCodigo, EdNome); });
    connect(EdNome, &ui::LookupBox::keyChanged, this, [this] { segue(EdNome, EdCodigo); });
    connect(BtConfirmar, &QPushButton::clicked, this, &TFCad_Item::BtConfirmarClick);
    connect(BtVoltar, &QPushButton::clicked, this, &QDialog::reject);
    ui::installFormKeys(this, {.deleteClearsLookups = true});
}

bool TFCad_Item::insercao() const
{
    return BtConfirmar->text() == kInserir;
}

void TFCad_Item::modo_insercao()
{
    BtConfirmar->setText(kInserir);
    // -1 means no stored line is being altered.
    cod_item = -1;
}

bool TFCad_Item::modo_alteracao(int cod)
{
    BtConfirmar->setText(kAlterar);
    cod_item = cod;
    // The owner's shared read statement is closed first, in case an earlier use left it open, and
    // closed again on every way out, including the error path.
    fb::Query& q = *m_dono.doc.def().le_item;
    try {
        q.close();
        q.setInt(QStringLiteral("cod_item"), cod);
        q.open();
        if (q.isEmpty()) {
            q.close();
            return false;
        }
        // This must come before the boxes below. Choosing the product proposes its defaults, and
        // the stored values written next then replace them.
        EdCodigo->setKey(q.asInt(QStringLiteral("COD_PRODUTO")));
        // The line's own values, not the product's current ones.
        EdOrdem_Compra->setText(q.asString(QStringLiteral("ORDEM_COMPRA")));
        EdQuantidade->setValue(q.asDouble(QStringLiteral("QUANTIDADE")));
        EdInsumos->setValue(q.asDouble(QStringLiteral("INSUMOS")));
        // The stored measure is trimmed before it is matched against the combo's entries.
        EdMedida->setCurrentIndex(EdMedida->findText(q.asString(QStringLiteral("MEDIDA")).trimmed()));
        EdPreco->setValue(q.asDouble(QStringLiteral("PRECO")));
        EdIPI->setValue(q.asDouble(QStringLiteral("IPI")));
        EdST->setText(q.asString(QStringLiteral("ST")));
        EdCF->setText(q.asString(QStringLiteral("CF")));
        if (EdOP)
            EdOP->setText(q.asString(QStringLiteral("OP")));
        q.close();
    } catch (const fb::Error& e) {
        q.close();
        ui::error(this, e.text());
        return false;
    }
    return true;
}

void TFCad_Item::casas_decimais(int casas)
{
    EdPreco->setDecimals(casas);
    // Only a count of 4 picks the four-place mask; any other count gets the two-place mask.
    EdPreco->setDisplayFormat(casas == 4 ? QStringLiteral("#,####0.0000") : QStringLiteral("#,##0.00"));
}

int TFCad_Item::insere_item(int cod_documento, const documento::Item& item)
{
    // No widget is involved, so callers that never show this window can write a line through it.
    return m_dono.doc.insere_item(cod_documento, item);
}

documento::Item TFCad_Item::item() const
{
    documento::Item it;
    it.cod_produto = EdCodigo->key();
    it.quantidade = EdQuantidade->value();
    it.preco = EdPreco->value();
    it.ipi = EdIPI->value();
    it.insumos = EdInsumos->value();
    // Trimmed, so the empty first entry gives an empty measure.
    it.medida = EdMedida->currentText().trimmed();
    it.st = EdST->text();
    it.cf = EdCF->text();
    it.ordem_compra = EdOrdem_Compra->text();
    if (EdOP)
        it.op = EdOP->text();
    return it;
}

void TFCad_Item::segue(ui::LookupBox* escolhido, ui::LookupBox* outro)
{
    if (m_seguindo)
        return;
    // The flag stops re-entry. If setting the other box's key raises its own keyChanged, that
    // nested segue returns at once, so defaults are proposed once per choice.
    m_seguindo = true;
    outro->setKey(escolhido->key());
    m_seguindo = false;
    // Clearing either box, so that its key is -1, clears the other one too, but the price and tax
    // boxes keep what they held.
    if (escolhido->key() != -1)
        padroes_produto();
}

void TFCad_Item::padroes_produto()
{
    // The name list reads every column; the code list only the sale ones.
    ui::LookupBox* fonte = EdNome->key() != -1 ? EdNome : EdCodigo;
    auto valor = [fonte](const char* coluna) { return fonte->value(QString::fromLatin1(coluna)); };
    EdMedida->setCurrentIndex(EdMedida->findText(valor("MEDIDA").toString().trimmed()));
    // The column names come from m_def, so each kind of document reads its own price, IPI, ST and
    // CF columns.
    EdPreco->setValue(valor(m_def.preco).toDouble());
    EdInsumos->setValue(valor("INSUMOS").toDouble());
    EdIPI->setValue(valor(m_def.ipi).toDouble());
    EdST->setText(valor(m_def.st).toString());
    EdCF->setText(valor(m_def.cf).toString());
}

void TFCad_Item::limpa()
{
    // Children whose top-level window is not this dialog are skipped; only this window's own
    // fields are emptied.
    for (QWidget* w : GrDados->findChildren<QWidget*>())
        if (w->window() == this)
            campos::limpa(w);
    EdCodigo->setFocus(Qt::OtherFocusReason);
}

void TFCad_Item::BtConfirmarClick()
{
    // The checks run in order: storable text, then a product code. Each failure leaves the window
    // open with what was typed.
    if (!registro::textos_gravaveis(GrDados))
        return;
    // The typed text is checked, not the lookup's key.
    if (EdCodigo->displayText().trimmed().isEmpty()) {
        registro::falha(EdCodigo, QStringLiteral("Você deve informar o código do produto."));
        return;
    }
    try {
        if (!insercao()) {
            m_dono.doc.altera_item(cod_item, m_dono.cod_documento, item());
            accept(); // closing refreshes the header window
            return;
        }
        // The new line's key that this returns is not used here.
        insere_item(m_dono.cod_documento, item());
    } catch (const fb::Error& e) {
        ui::error(this, e.text()); // nothing of the line was kept; the boxes keep it
        return;
    }
    // Only an insertion refreshes here; an alteration's refresh comes from done() when accept()
    // closes the window.
    m_dono.atualiza_lista(true);
    // m_def.mensagemAposLimpar decides whether the boxes are emptied before or after the
    // confirmation message is shown.
    if (m_def.mensagemAposLimpar) {
        limpa();
        ui::information(this, m_def.mensagemInsercao);
    } else {
        ui::information(this, m_def.mensagemInsercao);
        limpa();
    }
}

void TFCad_Item::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events that come from the window system are ignored, so boxes that are being filled in
    // are not wiped; only a show done by the program resets the window.
    if (e->spontaneous())
        return;
    if (insercao())
        limpa();
    EdCodigo->setFocus(Qt::OtherFocusReason);
}

void TFCad_Item::done(int r)
{
    // Runs for accept and reject alike, so the owner's list is reloaded however the window closes.
    QDialog::done(r);
    m_dono.atualiza_lista(true);
}
