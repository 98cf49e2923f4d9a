/*
 * Builds the parts shared by document windows and wires their signals. Faturas holds three
 * instalment groups, of which only the first EdFaturas ones are enabled, checked and saved; it
 * moves their values between the boxes and the FATURA1_ to FATURA3_ columns of a query. GrupoICMS
 * and GrupoST keep an ICMS entry lookup in step with their number boxes: choosing an entry copies
 * its numbers into the boxes, and editing the numbers reselects the matching entry through
 * seleciona_entrada. Each of these changes emits mudou so the window can recompute. GrupoST also
 * converts between a mark-up percentage and an ST base, using the window's product and IPI boxes.
 * com_botoes and tipo_de_venda return a row that the caller must add to its own layout.
 */
#include "patterns/Partes_Documento.h"

#include "core/InvoiceAmounts.h"
#include "patterns/Campos.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FormGrid.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/TextCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace documento {

namespace {

// Indexed by instalment 0 to 2 in the messages of valida; its three entries match the three
// groups.
const char* const kOrdinal[] = {"primeira", "segunda", "terceira"};

// Column name of instalment k, counted from 0: k = 1 with "VENC" gives "FATURA2_VENC".
QString coluna(int k, const char* parte)
{
    return QStringLiteral("FATURA%1_%2").arg(k + 1).arg(QLatin1String(parte));
}

// EdFatura1_Numero, CkFatura1_Pago...
QByteArray nome(const char* prefixo, int k, const char* parte)
{
    // k = 0 with "Ed" and "Numero" gives "EdFatura1_Numero"; the first instalment is numbered 1 on
    // screen.
    return QByteArray(prefixo) + "Fatura" + QByteArray::number(k + 1) + '_' + parte;
}

} // namespace

ui::NumberEdit* resultado(QWidget* parent, const char* nome)
{
    auto* e = cria<ui::NumberEdit>(parent, nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The buttons are created in the lookup's parent, so the lookup must already have one. The
// returned layout has no parent until the caller adds it.
QHBoxLayout* com_botoes(ui::LookupBox* lookup, const Registro& registro, QToolButton*& novo, const char* nomeNovo,
                        const QString& dicaNovo, QToolButton*& altera, const char* nomeAltera,
                        const QString& dicaAltera)
{
    QWidget* pai = lookup->parentWidget();
    novo = cria<QToolButton>(pai, nomeNovo);
    novo->setToolTip(dicaNovo);
    novo->setIcon(pai->style()->standardIcon(QStyle::SP_FileIcon));
    altera = cria<QToolButton>(pai, nomeAltera);
    altera->setToolTip(dicaAltera);
    altera->setIcon(pai->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    auto* linha = new QHBoxLayout;
    linha->setSpacing(2);
    linha->addWidget(lookup, 1);
    // The buttons take no focus, so Tab goes from the lookup straight on to the next field.
    for (QToolButton* b : {novo, altera}) {
        b->setFocusPolicy(Qt::NoFocus);
        linha->addWidget(b);
    }
    // A Registro without insere or altera leaves that button disabled.
    novo->setEnabled(bool(registro.insere));
    altera->setEnabled(bool(registro.altera));
    // The lambdas hold copies of the functions, so the Registro passed in need not outlive this
    // call. The lookup is the context, so the connections end with it. What f returns is ignored,
    // and the focus comes back either way.
    QObject::connect(novo, &QToolButton::clicked, lookup, [lookup, f = registro.insere] {
        if (f)
            f(*lookup);
        lookup->setFocus(Qt::OtherFocusReason);
    });
    QObject::connect(altera, &QToolButton::clicked, lookup, [lookup, f = registro.altera] {
        if (f)
            f(*lookup);
        lookup->setFocus(Qt::OtherFocusReason);
    });
    return linha;
}

Legenda::Legenda(const QString& texto, QWidget* parent) : QLabel(texto, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void Legenda::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first. Only a left button released inside the label emits, so pressing
    // and then dragging out of it cancels the click.
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicada();
}

// ---- Faturas ----

Faturas::Faturas(QWidget* parent, bool comPago) : QGroupBox(QStringLiteral(" Faturas "), parent)
{
    setObjectName(QStringLiteral("GrFaturas"));
    EdFaturas = cria<QSpinBox>(this, "EdFaturas");
    // The range 0 to 3 matches the three groups, so k < value is always a valid index.
    EdFaturas->setRange(0, 3);

    auto* lay = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* legenda = new QLabel(QStringLiteral("Faturas:"), this);
    legenda->setBuddy(EdFaturas);
    topo->addWidget(legenda);
    topo->addWidget(EdFaturas);
    topo->addStretch(1);
    lay->addLayout(topo);
    auto* linha = new QHBoxLayout;
    // All three groups are always built; EdFaturas only enables or disables them.
    for (int k = 0; k < 3; ++k) {
        auto* g = new QGroupBox(QStringLiteral(" Fatura %1 ").arg(k + 1), this);
        g->setObjectName(QStringLiteral("GrFatura%1").arg(k + 1));
        grupo[k] = g;
        numero[k] = cria<QLineEdit>(g, nome("Ed", k, "Numero").constData());
        ui::setDigitsOnly(numero[k], 10);
        venc[k] = cria<ui::DateEdit>(g, nome("Ed", k, "Venc").constData());
        valor[k] = cria<ui::NumberEdit>(g, nome("Ed", k, "Valor").constData());
        // Negative amounts are allowed, and valida lets them pass.
        valor[k]->setAllowNegative(true);
        auto* linhaValor = new QHBoxLayout;
        linhaValor->addWidget(valor[k], 1);
        // Without comPago, pago[k] stays null, and every later use of it checks for that.
        if (comPago) {
            pago[k] = cria<QCheckBox>(g, nome("Ck", k, "Pago").constData());
            pago[k]->setText(QStringLiteral("Pago"));
            pago[k]->setFocusPolicy(Qt::ClickFocus);
            linhaValor->addWidget(pago[k]);
        }
        ui::FormGrid(g, {{{QStringLiteral("Nº:"), numero[k]}},
                         {{QStringLiteral("Vencimento:"), venc[k]}},
                         {{QStringLiteral("Valor:"), linhaValor}}});
        linha->addWidget(g);
    }
    lay->addLayout(linha);
    connect(EdFaturas, &QSpinBox::valueChanged, this, &Faturas::habilita);
    // A new Faturas starts at 0, so this call disables all three groups from the start.
    habilita();
}

void Faturas::habilita()
{
    // A count of 2 enables groups 0 and 1 and disables group 2.
    for (int k = 0; k < 3; ++k)
        grupo[k]->setEnabled(k < EdFaturas->value());
}

bool Faturas::valida(const Falha& falha) const
{
    const QString obrigatoria = QStringLiteral("A %1 fatura é obrigatória. ");
    // Only instalments in use are checked, in order. The first failure is passed to falha and ends
    // the check with false.
    for (int k = 0; k < EdFaturas->value(); ++k) {
        const QString inicio = obrigatoria.arg(QLatin1String(kOrdinal[k]));
        bool inteiro = false;
        // Empty text, non-digits or a value beyond the range of int all fail toInt and count as no
        // number.
        numero[k]->text().trimmed().toInt(&inteiro);
        if (!inteiro) {
            falha(numero[k], inicio + QStringLiteral("Informe o seu número."));
            return false;
        }
        if (!venc[k]->date().isValid()) {
            falha(venc[k], inicio + QStringLiteral("Informe a data de vencimento."));
            return false;
        }
        // Only an amount of exactly 0 fails; -10 passes.
        if (valor[k]->value() == 0.0) {
            falha(valor[k], inicio + QStringLiteral("Informe o seu valor."));
            return false;
        }
    }
    return true;
}

void Faturas::carrega(fb::Query& r)
{
    // A null FATURAS loads as no instalments in use.
    EdFaturas->setValue(r.isNull(QStringLiteral("FATURAS")) ? 0 : r.asInt(QStringLiteral("FATURAS")));
    for (int k = 0; k < 3; ++k) {
        campos::Tabela t({{coluna(k, "NUMERO"), numero[k], campos::Regra::Inteiro},
                          {coluna(k, "VENC"), venc[k]},
                          {coluna(k, "VALOR"), valor[k]}});
        // A row with no paid flags (an order passed into an invoice) leaves them clear.
        if (pago[k] && r.fieldIndex(coluna(k, "PAGO")) == -1)
            pago[k]->setChecked(false);
        else if (pago[k])
            t.acrescenta({{coluna(k, "PAGO"), pago[k]}});
        t.carrega(r);
    }
    // The enabled state follows the loaded count even when setValue left the value unchanged and
    // so emitted no signal.
    habilita();
}

void Faturas::preenche(fb::Query& q) const
{
    const int n = EdFaturas->value();
    // The count is written first. Each instalment is then written either from its boxes or as
    // empty.
    q.setInt(QStringLiteral("FATURAS"), n);
    for (int k = 0; k < 3; ++k) {
        if (k < n) {
            campos::Tabela t({{coluna(k, "NUMERO"), numero[k], campos::Regra::InteiroOuNulo},
                              {coluna(k, "VENC"), venc[k]},
                              {coluna(k, "VALOR"), valor[k]}});
            if (pago[k])
                t.acrescenta({{coluna(k, "PAGO"), pago[k]}});
            t.preenche(q);
            continue;
        }
        // Not in use: whatever its boxes still show is not the document's.
        q.setNull(coluna(k, "NUMERO"));
        q.setNull(coluna(k, "VENC"));
        q.setDouble(coluna(k, "VALOR"), 0.0);
        if (pago[k])
            q.setText(coluna(k, "PAGO"), QStringLiteral("N"));
    }
}

void Faturas::limpa()
{
    EdFaturas->setValue(0);
    for (int k = 0; k < 3; ++k)
        for (QWidget* w : QList<QWidget*>{numero[k], venc[k], valor[k], pago[k]})
            if (w)
                campos::limpa(w);
    habilita();
}

QList<QWidget*> Faturas::campos() const
{
    QList<QWidget*> out{EdFaturas};
    for (int k = 0; k < 3; ++k)
        out << numero[k] << venc[k] << valor[k];
    return out;
}

// ---- ICMS ----

void seleciona_entrada(ui::LookupBox* lista, fb::Query* procura, double icms, double base_reduzida)
{
    // A key of -1 makes the lookup show no entry. It covers both an empty result and a database
    // error.
    int chave = -1;
    try {
        // The query is closed before its parameters change, so the new values take effect when it
        // reopens.
        procura->close();
        procura->setDouble(QStringLiteral("icms"), icms);
        procura->setDouble(QStringLiteral("base_reduzida"), base_reduzida);
        procura->open();
        // The key is the first column of the first row found; any further rows are ignored.
        if (!procura->isEmpty())
            chave = procura->value(0).toInt();
        procura->close();
    } catch (const fb::Error&) {
        // The error is swallowed without a message; the lookup is only cleared.
        chave = -1; // the numbers stand; only the entry's name is not shown
    }
    lista->setKey(chave);
}

GrupoICMS::GrupoICMS(QWidget* parent, fb::Query* entradas, fb::Query* procura_entrada)
    : QObject(parent), m_procura(procura_entrada)
{
    // The lookup and boxes belong to parent, not to this QObject; the caller lays them out.
    EdTipo_ICMS = cria<ui::LookupBox>(parent, "EdTipo_ICMS");
    EdTipo_ICMS->setSource(entradas, QStringLiteral("COD_ICMS"), QStringLiteral("NOME"));
    EdICMS = cria<ui::NumberEdit>(parent, "EdICMS");
    EdBase_Reduzida_ICMS = cria<ui::NumberEdit>(parent, "EdBase_Reduzida_ICMS");
    EdBase_Reduzida_ICMS->setDecimals(core::kCasasBaseReduzida);

    connect(EdTipo_ICMS, &ui::LookupBox::chosen, this, [this] {
        // The ICMS and BASE_REDUZIDA columns of the chosen row are copied into the two boxes.
        EdICMS->setValue(EdTipo_ICMS->value(QStringLiteral("ICMS")).toDouble());
        EdBase_Reduzida_ICMS->setValue(EdTipo_ICMS->value(QStringLiteral("BASE_REDUZIDA")).toDouble());
        emit mudou();
    });
    // Editing either box reselects the entry by the pair. With a rate of 18 and a base of 100, the
    // entry holding both numbers is selected; if there is none, no entry is.
    for (ui::NumberEdit* caixa : {EdICMS, EdBase_Reduzida_ICMS})
        connect(caixa, &ui::NumberEdit::valueChanged, this, [this] {
            procura();
            emit mudou();
        });
}

void GrupoICMS::procura()
{
    seleciona_entrada(EdTipo_ICMS, m_procura, EdICMS->value(), EdBase_Reduzida_ICMS->value());
}

void GrupoICMS::apagado()
{
    // apagado is meant for when the entry lookup is cleared: both boxes are blanked and the window
    // is told to recompute.
    EdICMS->setBlank();
    EdBase_Reduzida_ICMS->setBlank();
    emit mudou();
}

QHBoxLayout* tipo_de_venda(QWidget* parent, Legenda*& legenda, QComboBox*& lista)
{
    legenda = new Legenda(QStringLiteral("Tipo de Venda:"), parent);
    legenda->setObjectName(QStringLiteral("LbTipo_Venda"));
    lista = cria<QComboBox>(parent, "EdTipo_Cliente");
    lista->addItems({QStringLiteral("CONSUMIDOR"), QStringLiteral("REVENDA")});
    // parent is the context, so the help connection ends with the window part it was made for.
    QObject::connect(legenda, &Legenda::clicada, parent, [parent] {
        ui::information(
            parent->window(),
            QStringLiteral("A diferença é o cálculo do ICMS.\n\n"
                           "REVENDA:        (Valor dos produto  * Base Reduzida do ICMS / 100) * "
                           "alíquota do ICMS / 100\n"
                           "CONSUMIDOR:(Valor total da nota * Base Reduzida do ICMS / 100) * alíquota do ICMS / 100"),
            QStringLiteral("Tipos de Venda"));
    });
    auto* linha = new QHBoxLayout;
    linha->addWidget(legenda);
    linha->addWidget(lista, 1);
    return linha;
}

// ---- Tax substitution ----

GrupoST::GrupoST(QWidget* parent, fb::Query* entradas, fb::Query* procura_entrada, ui::NumberEdit* totalProdutos,
                 ui::NumberEdit* valorIPI, Lado lado, const QString& legendaAliquota)
    : QObject(parent), m_procura(procura_entrada), m_totalProdutos(totalProdutos), m_valorIPI(valorIPI), m_lado(lado)
{
    // CkSt and LbTributaria live in parent, outside PaSt, so they stay visible while the panel is
    // hidden.
    CkSt = cria<QCheckBox>(parent, "CkSt");
    CkSt->setText(QStringLiteral("Usar Subst."));
    LbTributaria = cria<QLabel>(parent, "LbTributaria");
    LbTributaria->setText(QStringLiteral("Tributária"));

    PaSt = cria<QFrame>(parent, "PaSt");
    // PaSt is stored as a QWidget, so it is cast back to the QFrame it was created as to set its
    // frame.
    static_cast<QFrame*>(PaSt)->setFrameShape(QFrame::StyledPanel);
    EdPorcentagem = cria<ui::NumberEdit>(PaSt, "EdPorcentagem");
    EdPorcentagem->setAllowNegative(true); // a base below the products is a negative mark-up
    LbBase_ST = new Legenda(QStringLiteral("Base de Cálculo do ICMS:"), PaSt);
    LbBase_ST->setObjectName(QStringLiteral("LbBase_ST"));
    EdBase_Calculo_ST = cria<ui::NumberEdit>(PaSt, "EdBase_Calculo_ST");
    LbValor_ST = new Legenda(QStringLiteral("Valor do ICMS:"), PaSt);
    LbValor_ST->setObjectName(QStringLiteral("LbValor_ST"));
    EdValor_ICMS_ST = resultado(PaSt, "EdValor_ICMS_ST");
    EdTipo_ICMS_ST = cria<ui::LookupBox>(PaSt, "EdTipo_ICMS_ST");
    EdTipo_ICMS_ST->setSource(entradas, QStringLiteral("COD_ICMS"), QStringLiteral("NOME"));
    EdICMS_ST = cria<ui::NumberEdit>(PaSt, "EdICMS_ST");

    // Columns 0 and 1 hold the percentage, base and value rows. Column 2 spans the entry list over
    // columns 2 and 3 and then holds the rate caption, with the rate box in column 3. Only the box
    // columns stretch.
    auto* g = new QGridLayout(PaSt);
    auto* lbPorcentagem = new QLabel(QStringLiteral("Base Calc.(%)"), PaSt);
    lbPorcentagem->setBuddy(EdPorcentagem);
    auto* lbAliquota = new QLabel(legendaAliquota, PaSt);
    lbAliquota->setBuddy(EdICMS_ST);
    g->addWidget(lbPorcentagem, 0, 0);
    g->addWidget(EdPorcentagem, 0, 1);
    g->addWidget(LbBase_ST, 1, 0);
    g->addWidget(EdBase_Calculo_ST, 1, 1);
    g->addWidget(LbValor_ST, 2, 0);
    g->addWidget(EdValor_ICMS_ST, 2, 1);
    g->addWidget(EdTipo_ICMS_ST, 0, 2, 1, 2);
    g->addWidget(lbAliquota, 1, 2);
    g->addWidget(EdICMS_ST, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    connect(CkSt, &QCheckBox::toggled, this, [this] {
        mostra_painel();
        emit mudou();
    });
    // Entering or leaving either box recomputes; the base follows the percentage only when
    // the percentage really changed, so passing through it keeps a typed base.
    EdBase_Calculo_ST->installEventFilter(this);
    EdPorcentagem->installEventFilter(this);
    // A typed percentage sets a new base, and the window then recomputes.
    connect(EdPorcentagem, &ui::NumberEdit::valueChanged, this, [this] {
        base_da_porcentagem();
        emit mudou();
    });
    // Editing the base or the rate reselects the ST entry to match.
    for (ui::NumberEdit* caixa : {EdBase_Calculo_ST, EdICMS_ST})
        connect(caixa, &ui::NumberEdit::valueChanged, this, [this] {
            procura();
            emit mudou();
        });
    connect(EdTipo_ICMS_ST, &ui::LookupBox::chosen, this, [this] {
        // Only the rate is copied from the chosen entry. Its BASE_REDUZIDA is read later by
        // procura.
        EdICMS_ST->setValue(EdTipo_ICMS_ST->value(QStringLiteral("ICMS")).toDouble());
        emit mudou();
    });
    connect(LbBase_ST, &Legenda::clicada, this, [this] {
        ui::information(PaSt->window(), QStringLiteral("A base de cálculo deve ser o total da nota fiscal de revenda."),
                        QStringLiteral("Base de cálculo da Substituição Tributária"));
    });
    connect(LbValor_ST, &Legenda::clicada, this, [this] {
        ui::information(PaSt->window(),
                        QStringLiteral("(Base de cálculo da Substituição Tributária * alíquota do ICMS de substituição "
                                       "tributária / 100) - Valor ICMS"),
                        QStringLiteral("Valor do ICMS da Substituição Tributária"));
    });
    // A new group starts unticked, so the panel starts hidden.
    mostra_painel();
}

bool GrupoST::eventFilter(QObject* obj, QEvent* event)
{
    // Only focus events matter here; every other event passes through untouched.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // A list popping up over the box, or another window taking the keyboard for a
        // while (a message box), is not leaving it.
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(event)->reason();
        // Returning false never filters the event out; the box still receives it.
        if (razao == Qt::PopupFocusReason || razao == Qt::ActiveWindowFocusReason)
            return false;
        // On EdBase_Calculo_ST, entering or leaving recomputes the percentage from the base. On
        // EdPorcentagem it only asks for a recompute.
        if (obj == EdBase_Calculo_ST)
            porcentagem_da_base();
        emit mudou();
    }
    return false;
}

void GrupoST::procura()
{
    // With no entry selected the reduced base is 0. With an entry of reduced base 70 selected and
    // the rate changed to 12, the lookup looks for the entry holding 12 and 70.
    const double base =
        EdTipo_ICMS_ST->key() == -1 ? 0.0 : EdTipo_ICMS_ST->value(QStringLiteral("BASE_REDUZIDA")).toDouble();
    seleciona_entrada(EdTipo_ICMS_ST, m_procura, EdICMS_ST->value(), base);
}

void GrupoST::apagado()
{
    EdICMS_ST->setBlank();
    emit mudou();
}

void GrupoST::porcentagem_da_base()
{
    // Whether IPI counts toward the mark-up is taken from com_ipi of the side on each call, not
    // fixed when the group is built.
    EdPorcentagem->setValue(core::porcentagem_base_st(EdBase_Calculo_ST->value(), m_totalProdutos->value(),
                                                      m_valorIPI->value(), com_ipi(m_lado)));
}

void GrupoST::base_da_porcentagem()
{
    const std::optional<double> base = core::base_st_da_porcentagem(EdPorcentagem->value(), m_totalProdutos->value(),
                                                                    m_valorIPI->value(), com_ipi(m_lado));
    // When no base comes back, the base box keeps what it held.
    if (base)
        EdBase_Calculo_ST->setValue(*base);
}

void GrupoST::mostra_painel()
{
    PaSt->setVisible(CkSt->isChecked());
}

void GrupoST::carrega(fb::Query& registro)
{
    // Only the rate and the base are read here. The percentage is derived later by
    // porcentagem_da_base, and CkSt is left as it was loaded.
    EdICMS_ST->setValue(registro.asDouble(QStringLiteral("ICMS_ST")));
    EdBase_Calculo_ST->setValue(registro.asDouble(QStringLiteral("BASE_ICMS_ST")));
    // The entry is cleared even though the rate is known; nothing reselects it here.
    EdTipo_ICMS_ST->setKey(-1);
    mostra_painel();
}

void GrupoST::entradas(core::EntradasTotais& e) const
{
    // The rate and base are passed even when CkSt is unticked; e.st tells the totals whether to
    // use them.
    e.st = CkSt->isChecked();
    e.icms_st = EdICMS_ST->value();
    e.base_icms_st = EdBase_Calculo_ST->value();
}

void GrupoST::preenche(fb::Query& escrita) const
{
    const bool st = CkSt->isChecked();
    // Unticked, both columns are written as 0, whatever the hidden boxes still hold.
    escrita.setDouble(QStringLiteral("ICMS_ST"), st ? EdICMS_ST->value() : 0.0);
    escrita.setDouble(QStringLiteral("BASE_ICMS_ST"), st ? EdBase_Calculo_ST->value() : 0.0);
}

} // namespace documento
