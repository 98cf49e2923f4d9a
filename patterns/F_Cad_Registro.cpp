/*
 * Holds the registro helpers that edit windows share, and the base edit dialog that subclasses
 * fill with fields, checks and statements. A confirm runs textos_gravaveis and the subclass's
 * valida, then writes inside registro::grava's update transaction. For an alteration, confere
 * first reads the row again with a lock and compares the columns the update writes with the values
 * carrega kept; if another write came in between, it throws AlteradoPorOutro, which rolls the
 * write back. The mode is the confirm caption, set by modo_insercao or abre_alteracao before
 * showing, and showEvent empties the form for insertion. Failed checks are told through falha,
 * with fields named by legenda.
 */
#include "patterns/F_Cad_Registro.h"

#include "core/Rounding.h"
#include "db/Dm_Conexao.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/TextCase.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace registro {

// The query is closed before opening, so one left open can be reused, and closed after the test.
// nullopt means the error was already shown, which sets it apart from a plain "not found".
std::optional<bool> encontra(QWidget* parent, fb::Query& consulta)
{
    try {
        consulta.close();
        consulta.open();
        const bool achou = !consulta.isEmpty();
        consulta.close();
        return achou;
    } catch (const fb::Error& e) {
        ui::error(parent, e.text());
        return std::nullopt;
    }
}

QLineEdit* maiusculas(QWidget* parent, const char* nome, int tamanho)
{
    auto* e = campo<QLineEdit>(parent, nome);
    ui::setUpper(e, tamanho);
    return e;
}

namespace {
// A QPointer clears itself when its widget is destroyed, so the stored main window never dangles.
QPointer<QWidget> g_janelaPrincipal;
} // namespace

QWidget* janela_principal()
{
    return g_janelaPrincipal;
}

void define_janela_principal(QWidget* janela)
{
    g_janelaPrincipal = janela;
}

// Unlike TFCad_Item::limpa, this does not filter by window: every descendant widget of root is
// emptied.
void limpa_controles(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>())
        campos::limpa(w);
}

void falha(QWidget* campo, const QString& mensagem)
{
    // Walks from the field up to the top. Each ancestor that is a page of a QStackedWidget is
    // brought forward. When that stack belongs to a QTabWidget, the tab widget is switched
    // instead, which keeps its tab bar in step. A tab nested inside a tab is raised at both
    // levels.
    for (QWidget* page = campo; page && page->parentWidget(); page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }
    campo->setFocus(Qt::OtherFocusReason);
    ui::information(campo->window(), mensagem);
    campo->setFocus(Qt::OtherFocusReason);
}

namespace {

// Recurses only through nested layouts; a widget held inside another widget's own layout is not
// found from here.
bool contem(QLayoutItem* item, QWidget* w)
{
    if (item->widget() == w)
        return true;
    if (QLayout* lay = item->layout())
        for (int i = 0; i < lay->count(); ++i)
            if (contem(lay->itemAt(i), w))
                return true;
    return false;
}

QString texto(QLayoutItem* item)
{
    // A null item, such as an empty grid cell, or an item that is not a QLabel gives an empty
    // text.
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

// The label a layout shows before the item that holds w: the form row's label, the grid
// cell to the left, or the label just before it in a row of widgets.
QString rotulo_em(QLayout* lay, QWidget* w)
{
    for (int i = 0; i < lay->count(); ++i) {
        QLayoutItem* item = lay->itemAt(i);
        if (!contem(item, w))
            continue;
        // The nested layout is asked first, so the innermost label wins; if it has none, this
        // layout's rule applies to the whole nested item.
        if (item->layout()) {
            const QString dentro = rotulo_em(item->layout(), w);
            if (!dentro.isEmpty())
                return dentro;
        }
        if (auto* form = qobject_cast<QFormLayout*>(lay)) {
            int linha = -1;
            QFormLayout::ItemRole papel;
            // Looks up the row that holds the item and returns that row's label cell.
            form->getItemPosition(i, &linha, &papel);
            return texto(form->itemAt(linha, QFormLayout::LabelRole));
        }
        if (auto* grid = qobject_cast<QGridLayout*>(lay)) {
            int linha, coluna, linhas, colunas;
            grid->getItemPosition(i, &linha, &coluna, &linhas, &colunas);
            // Column 0 has no cell to its left, so it has no caption.
            return coluna > 0 ? texto(grid->itemAtPosition(linha, coluna - 1)) : QString();
        }
        // In a box layout, the caption is the label just before the item. For example, in [QLabel
        // "Nome:", EdNome, button] EdNome gets "Nome:", but the button gets an empty text because
        // EdNome is not a label.
        return i > 0 ? texto(lay->itemAt(i - 1)) : QString();
    }
    return {};
}

// The text a field would have written, for the fields that hold typed text.
std::optional<QString> texto_do_campo(QWidget* w)
{
    // The inner editors of combos and spin boxes belong to their owners, whose values
    // come from lists and numbers.
    QWidget* owner = w->parentWidget();
    // The QLineEdit inside a spin box or an editable combo has that control as its parent, so it
    // is skipped here.
    if (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner))
        return std::nullopt;
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return rich->toPlainText();
    return std::nullopt;
}

} // namespace

QString legenda(QWidget* campo, QWidget* root)
{
    QString nome;
    // Climbs from the field's parent until a label is found. The ternary stops the climb once root
    // itself has been examined.
    for (QWidget* w = campo->parentWidget(); w && nome.isEmpty(); w = w == root ? nullptr : w->parentWidget())
        if (w->layout())
            nome = rotulo_em(w->layout(), campo);
    // "&Nome:" becomes "Nome".
    nome = nome.remove('&').trimmed();
    if (nome.endsWith(':'))
        nome.chop(1);
    // Only the nearest group below root counts, since the loop returns at the first one. For
    // example, this gives "Preço (Dados do Produto)".
    for (QWidget* w = campo->parentWidget(); w && w != root; w = w->parentWidget())
        if (auto* grupo = qobject_cast<QGroupBox*>(w)) {
            // A field without a label, alone in its group (the additional data), is
            // captioned by the group; only one in no group falls back to its name.
            const QString titulo = grupo->title().remove('&').trimmed();
            if (nome.isEmpty())
                return titulo;
            return QStringLiteral("%1 (%2)").arg(nome, titulo);
        }
    // The clerk knows the fields by their captions; the control's name is the last resort.
    return nome.isEmpty() ? campo->objectName() : nome;
}

bool textos_gravaveis(QWidget* root)
{
    // Fields are checked in findChildren order; the first one whose text gives a non-empty
    // ui::nonLatin1 result is told, naming what it returned, and the check stops there.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const std::optional<QString> texto = texto_do_campo(w);
        const QString fora = texto ? ui::nonLatin1(*texto) : QString();
        if (fora.isEmpty())
            continue;
        falha(w, QStringLiteral("O campo \"%1\" contém o caractere \"%2\", que não pode ser gravado.")
                     .arg(legenda(w, root), fora));
        return false;
    }
    return true;
}

QHBoxLayout* linha_de_botoes(QPushButton* confirmar, QPushButton* voltar)
{
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton* b : {confirmar, voltar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        botoes->addWidget(b);
    }
    return botoes;
}

bool grava(QWidget* parent, const std::function<void()>& escrita)
{
    try {
        // If escrita throws, commit() is never reached. Only fb::Error is caught here, so any
        // other exception, such as AlteradoPorOutro, leaves grava and reaches the caller without a
        // commit.
        fb::WriteGuard guard(DmConexao->Trans_Update);
        escrita();
        guard.commit();
        return true;
    } catch (const fb::Error& e) {
        ui::error(parent, e.text());
        return false;
    }
}

} // namespace registro

namespace {
const QString kInserir = QStringLiteral("&Inserir");
const QString kAlterar = QStringLiteral("&Alterar");

// Thrown from inside the write, so that its transaction rolls back and the form stays.
struct AlteradoPorOutro
{
};

// Two values of one column as read at two times.
bool mesmo_valor(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}
} // namespace

TFCad_Registro::TFCad_Registro(QWidget* parent, const QString& caption, const QString& grupo, const Botao& voltar,
                               ui::FormKeyOptions teclas)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    GrDados = new QGroupBox(grupo, this);
    GrDados->setObjectName("GrDados");
    lay->addWidget(GrDados, 1);

    // A new form starts in insertion, because the caption it is given is kInserir.
    BtConfirmar = new QPushButton(kInserir, this);
    BtConfirmar->setObjectName("BtConfirmar");
    BtConfirmar->setToolTip("Confirmar Dados Informados");
    BtVoltar = new QPushButton(voltar.texto, this);
    BtVoltar->setObjectName(voltar.nome);
    BtVoltar->setToolTip(voltar.dica);
    lay->addLayout(registro::linha_de_botoes(BtConfirmar, BtVoltar));

    connect(BtConfirmar, &QPushButton::clicked, this, &TFCad_Registro::BtConfirmarClick);
    connect(BtVoltar, &QPushButton::clicked, this, &QDialog::reject);
    ui::installFormKeys(this, teclas);
}

bool TFCad_Registro::insercao() const
{
    return BtConfirmar->text() == kInserir;
}

void TFCad_Registro::modo_insercao(bool fechaAposInserir)
{
    BtConfirmar->setText(kInserir);
    fecha_apos_inserir = fechaAposInserir;
    // Dropping the loaded values means an insertion never runs the compare in confere.
    m_lido_valido = false;
    m_lido.clear();
}

// This does not fill m_lido. Only carrega does, so an alteration opened without carrega skips the
// concurrency compare in confere.
void TFCad_Registro::modo_alteracao(int cod, const QString& nome, const QString& colunaNome)
{
    BtConfirmar->setText(kAlterar);
    cod_registro = cod;
    nome_anterior = nome;
    m_colunaNome = colunaNome;
}

bool TFCad_Registro::abre_alteracao(int cod, const QString& colunaNome)
{
    // Before the form is visible, messages are parented to the calling window.
    QWidget* pai = isVisible() ? this : parentWidget();
    try {
        // Reads in the ordinary transaction without a lock; the locked read comes later, in
        // confere, at write time.
        const std::unique_ptr<fb::Query> q = leitura(DmConexao->Transaction, false);
        q->setInt(gravacao.chave, cod);
        q->open();
        if (q->isEmpty()) {
            ui::error(pai, QStringLiteral("O registro não existe mais."));
            return false;
        }
        // When no name column is given, nome_anterior keeps the value it already had.
        modo_alteracao(cod, colunaNome.isEmpty() ? nome_anterior : q->asString(colunaNome), colunaNome);
        carrega(*q);
        return true;
    } catch (const fb::Error& e) {
        ui::error(pai, e.text());
        return false;
    }
}

std::unique_ptr<fb::Query> TFCad_Registro::leitura(fb::Transaction& tr, bool bloqueia)
{
    // The table is the one the update writes, so the row read is the row it will change.
    static const QRegularExpression update(QStringLiteral("^\\s*update\\s+([A-Za-z_][A-Za-z0-9_$]*)\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    // The table is taken from the update text: "update CLIENTES set ..." with key COD gives
    // "select * from CLIENTES where COD = :COD". The key is spliced into the SQL, so it must match
    // the identifier pattern; otherwise an fb::Error goes to the caller's handler.
    const QRegularExpressionMatch tabela = update.match(gravacao.alteracao->sqlText());
    if (!tabela.hasMatch() || !identificador.match(gravacao.chave).hasMatch())
        throw fb::Error(QStringLiteral("A instrução %1 não altera um registro por sua chave.")
                            .arg(gravacao.alteracao->name()));
    return std::make_unique<fb::Query>(tr, QStringLiteral("Qy_registro"),
                         QStringLiteral("select * from %1 where %2 = :%2%3")
                             .arg(tabela.captured(1), gravacao.chave,
                                  bloqueia ? QStringLiteral(" with lock") : QString()));
}

QWidget* TFCad_Registro::campo_inicial() const
{
    return findChild<QWidget*>("EdNome");
}

void TFCad_Registro::ordem_tab(const QList<QWidget*>& campos)
{
    QList<QWidget*> ordem = campos;
    ordem << BtConfirmar << BtVoltar;
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

void TFCad_Registro::carrega(fb::Query& registro)
{
    // The bound fields load first, then every column of the row is kept for the compare in
    // confere.
    campos.carrega(registro);
    m_lido_valido = true;
    m_lido.clear();
    for (int i = 0; i < registro.fieldCount(); ++i)
        m_lido.insert(registro.fieldName(i), registro.value(i));
}

void TFCad_Registro::confere(fb::Query& escrita)
{
    if (!m_lido_valido)
        return;
    const std::unique_ptr<fb::Query> lida = leitura(DmConexao->Trans_Update, true);
    fb::Query& atual = *lida;
    atual.setInt(gravacao.chave, cod_registro);
    atual.open();
    // A row that is gone is left to the update, which fails with the database's refusal.
    if (atual.isEmpty())
        return;
    const QString chave = gravacao.chave.toUpper();
    for (const QString& parametro : escrita.paramNames()) {
        const QString coluna = parametro.toUpper();
        // The key, parameters that are not columns of the table, and columns never loaded are not
        // compared.
        if (coluna == chave || atual.fieldIndex(coluna) < 0 || !m_lido.contains(coluna))
            continue;
        const QVariant agora = atual.value(coluna);
        const QVariant antes = m_lido.value(coluna);
        // A column under the Ajuste rule applies the user's change to what is stored now. For
        // example, loaded 10, typed 12 and now stored 15 writes 15 + (12 − 10) = 17, rounded to
        // the box's decimals.
        if (auto* caixa = qobject_cast<ui::NumberEdit*>(campos.campo(coluna, campos::Regra::Ajuste))) {
            const double digitado = escrita.params().value(coluna).toDouble();
            escrita.setParam(coluna,
                             core::roundTo(agora.toDouble() + (digitado - antes.toDouble()), caixa->decimals()));
            continue;
        }
        // Any other column that differs from its loaded value aborts the whole write.
        if (!mesmo_valor(agora, antes))
            throw AlteradoPorOutro{};
    }
}

void TFCad_Registro::alterado_por_outro()
{
    // Answering No leaves the form open with what was typed, and nothing is written.
    if (!ui::question(this, QStringLiteral("Este registro foi alterado por outro usuário depois de aberto aqui, "
                                           "e nada foi gravado. Deseja recarregá-lo como está gravado agora? "
                                           "O que foi digitado nesta janela será descartado.")))
        return;
    if (abre_alteracao(cod_registro, m_colunaNome))
        if (QWidget* w = campo_inicial())
            w->setFocus(Qt::OtherFocusReason);
}

fb::Query& TFCad_Registro::escrita(bool insercao)
{
    fb::Query& q = *(insercao ? gravacao.insercao : gravacao.alteracao);
    campos.preenche(q);
    // Only the update takes the key parameter; the insert gets its key from the database.
    if (!insercao)
        q.setInt(gravacao.chave, cod_registro);
    return q;
}

void TFCad_Registro::limpa_campos()
{
    // The common emptying runs first, then the subclass's padroes, so its defaults are not wiped.
    registro::limpa_controles(GrDados);
    padroes();
    if (QWidget* w = campo_inicial())
        w->setFocus(Qt::OtherFocusReason);
}

// FormShow
void TFCad_Registro::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // gravou reports only on confirms made since this showing.
    gravou = false;
    // What the database could not store is refused as it is typed.
    for (QWidget* w : GrDados->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
            ui::refuseNonLatin1(w);
    if (insercao()) {
        limpa_campos();
        nova_insercao();
    } else if (QWidget* w = campo_inicial())
        w->setFocus(Qt::OtherFocusReason);
}

void TFCad_Registro::BtConfirmarClick()
{
    if (!registro::textos_gravaveis(GrDados) || !valida())
        return;
    const bool ins = insercao();
    // An insert returns the new key; a write of a row already keyed (an update, a
    // reserved row) keeps the record's.
    const int chave = cod_registro;
    bool gravado = false;
    try {
        gravado = registro::grava(this, [&] {
            fb::Query& q = escrita(ins);
            // An alteration writes only over the record as it was loaded (another user's
            // write since would otherwise be undone without a word).
            if (!ins)
                confere(q);
            q.executeOne();
            // An insert that returns a column gives the new key in its first field; otherwise the
            // key the record already had is kept.
            cod_gravado = q.fieldCount() > 0 ? q.value(0).toInt() : chave;
        });
    } catch (const AlteradoPorOutro&) {
        alterado_por_outro(); // rolled back; the form stays open with its data
        return;
    }
    if (!gravado)
        return; // the form stays open with its data
    gravou = true;
    apos_gravar();
    // An alteration closes the form. An insertion tells the user, empties the form, and then
    // either closes or prepares for the next record.
    if (!ins) {
        accept();
        return;
    }
    ui::information(this, mensagem_insercao());
    limpa_campos();
    if (fecha_apos_inserir)
        accept();
    else
        nova_insercao();
}

bool TFCad_Registro::nome_livre(QLineEdit* campo, fb::Query& Qy_existe)
{
    // Names are stored in upper case, so "fdcvz" matches none of them.
    return valor_livre(campo, Qy_existe, insercao() ? QStringLiteral("fdcvz") : nome_anterior, campo->text(),
                       "O nome informado já está cadastrado.");
}

bool TFCad_Registro::valor_livre(QWidget* campo, fb::Query& existe, const QVariant& anterior, const QVariant& novo,
                                 const QString& mensagem)
{
    std::optional<bool> repetido;
    try {
        const QStringList params = existe.paramNames();
        // Parameters are set by position: the first named parameter takes the previous value and
        // the second the new one.
        existe.setParam(params.value(0), anterior);
        existe.setParam(params.value(1), novo);
        repetido = registro::encontra(this, existe);
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
        return false;
    }
    // Only a confirmed duplicate is told at the field; a database error was already shown by
    // encontra.
    if (repetido.value_or(false))
        registro::falha(campo, mensagem);
    // True only when the lookup ran and found no row; an error (nullopt) counts as not free.
    return repetido == false;
}

void TFCad_Registro::done(int r)
{
    // The subclass's hook runs for accept and reject alike, before the dialog closes.
    FormClose();
    QDialog::done(r);
}
