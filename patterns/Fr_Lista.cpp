/*
 * Builds the list-frame skeleton and runs its refresh cycle. The constructor lays out the grid
 * with its total row on the left and a fixed-width column on the right holding the search and
 * option groups. It wires the three buttons and the grid's Delete key to the pure virtual
 * handlers. atualiza_lista is the one path that rereads data: it remembers the current key, closes
 * both statements, applies the subclass's conditions and the chosen order, starts the count,
 * reopens the list and looks for the remembered row.
 */
#include "patterns/Fr_Lista.h"

#include "db/Database.h"
#include "platform/fb/Contagem.h"
#include "platform/fb/Fb.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"
#include "platform/ui/Msg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrLista::TFrLista(QWidget* parent, const Lista& def, const Forma& forma) : QFrame(parent), m_def(def), m_forma(forma)
{
    auto* lay = new QHBoxLayout(this);

    GrLista = new QGroupBox(def.titulo, this);
    GrLista->setObjectName("GrLista");
    auto* listaLay = new QVBoxLayout(GrLista);
    Grid = new ui::QueryGrid(GrLista);
    Grid->setObjectName("Grid");
    Grid->setQuery(def.lista, def.colunas);
    Grid->horizontalHeader()->setStretchLastSection(true);
    listaLay->addWidget(Grid, 1);
    PaTotal = new QHBoxLayout;
    // A stretch before the label pushes "Total:" to the right end; otherwise the stretch is added
    // after it.
    if (forma.totalADireita)
        PaTotal->addStretch(1);
    auto* legenda = new QLabel("Total:", GrLista);
    legenda->setObjectName("LbTotal_Legenda");
    LbTotal = new QLabel("0", GrLista);
    LbTotal->setObjectName("LbTotal");
    // Zero, the Forma default, leaves the count label's width to the layout.
    if (forma.larguraTotal > 0)
        LbTotal->setMinimumWidth(forma.larguraTotal);
    PaTotal->addWidget(legenda);
    PaTotal->addWidget(LbTotal);
    if (!forma.totalADireita)
        PaTotal->addStretch(1);
    listaLay->addLayout(PaTotal);
    lay->addWidget(GrLista, 1);

    auto* direita = new QVBoxLayout;
    GrPesquisa = new QGroupBox(" Pesquisa Seletiva ", this);
    GrPesquisa->setObjectName("GrPesquisa");
    m_pesquisa = new QFormLayout(GrPesquisa);
    // Each caption goes above its field, which fits the narrow fixed-width column.
    m_pesquisa->setRowWrapPolicy(QFormLayout::WrapAllRows);
    direita->addWidget(GrPesquisa);

    GrOpcoes = new QGroupBox(" Opções ", this);
    GrOpcoes->setObjectName("GrOpcoes");
    m_opcoes = new QVBoxLayout(GrOpcoes);
    Btinserir = adiciona_botao("Btinserir", "&Inserir", def.dicaInserir);
    BtAlterar = adiciona_botao("BtAlterar", "&Alterar", def.dicaAlterar);
    BtExcluir = adiciona_botao("BtExcluir", "&Excluir", def.dicaExcluir);
    connect(Btinserir, &QPushButton::clicked, this, [this] { BtinserirClick(); });
    connect(BtAlterar, &QPushButton::clicked, this, [this] { BtAlterarClick(); });
    connect(BtExcluir, &QPushButton::clicked, this, [this] { BtExcluirClick(); });
    direita->addWidget(GrOpcoes);
    direita->addStretch(1);
    auto* coluna = new QWidget(this);
    coluna->setLayout(direita);
    coluna->setFixedWidth(forma.larguraColuna);
    lay->addWidget(coluna);

    // The grid's Delete key takes the same path as the Excluir button, confirmation included.
    connect(Grid, &ui::QueryGrid::deletePressed, this, [this] { BtExcluirClick(); });
}

// ultimo is updated through the reference: for a, b, c added in turn, a only becomes ultimo, then
// b is put after a and c after b.
void TFrLista::segue_na_tabulacao(QWidget* w, QWidget*& ultimo)
{
    if (ultimo)
        QWidget::setTabOrder(ultimo, w);
    ultimo = w;
}

void TFrLista::adiciona_linha(const QString& legenda, QWidget* linha)
{
    // Reparenting lets callers create a row widget under any parent and still have it show inside
    // the search group.
    linha->setParent(GrPesquisa);
    m_pesquisa->addRow(legenda, linha);
}

void TFrLista::ouve_enter(QWidget* campo)
{
    // The frame filters the field's events; eventFilter turns Enter into a refresh.
    campo->installEventFilter(this);
}

QPushButton* TFrLista::adiciona_botao(const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QPushButton(texto, GrOpcoes);
    b->setObjectName(nome);
    b->setToolTip(dica);
    m_opcoes->addWidget(b);
    segue_na_tabulacao(b, m_ultimoBotao);
    return b;
}

QList<QRadioButton*> TFrLista::adiciona_ordem(const QList<Ordem>& ordens)
{
    QList<QRadioButton*> botoes;
    // Before the stretch and "Total:" when the count stands at the right end; else after.
    int posicao = 0;
    for (const Ordem& o : ordens) {
        auto* rb = new QRadioButton(o.legenda, GrLista);
        rb->setObjectName(o.nome);
        // m_ordens grows inside this loop, so only the very first choice ever added starts
        // checked.
        rb->setChecked(m_ordens.isEmpty());
        if (m_forma.totalADireita)
            PaTotal->insertWidget(posicao++, rb);
        else
            PaTotal->addWidget(rb);
        if (m_forma.ordemAoClicar)
            connect(rb, &QRadioButton::clicked, this, [this] { atualiza_lista(); });
        else
            connect(rb, &QRadioButton::toggled, this, [this](bool escolhido) {
                // toggled fires for the button losing the check as well as the one gaining it;
                // filtering on escolhido refreshes once.
                if (escolhido)
                    atualiza_lista();
            });
        m_ordens.append({rb, o});
        botoes << rb;
    }
    return botoes;
}

bool TFrLista::eventFilter(QObject* obj, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked off, so keypad Enter counts as plain Enter.
        const bool simples = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if ((simples || m_forma.enterComModificador) && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            atualiza_lista();
            // Returning true consumes the key, so the field or grid does not also act on Enter.
            return true;
        }
    }
    return QFrame::eventFilter(obj, event);
}

void TFrLista::inicializa()
{
    atualiza_lista();
}

void TFrLista::atualiza_lista()
{
    fb::Query& lista = *m_def.lista;
    fb::Query& contagem = *m_def.contagem;
    // Read before the statements close, since closing loses the current row.
    const int lembrada = chave_atual();
    // The remembered row was among the rows read so far, since the user reached it.
    const int lidas = lista.isOpen() ? lista.fetchedCount() : 0;
    // Kept for the whole function, so it lasts until the list is reopened and positioned, also
    // when an error is caught.
    ui::QueryGrid::Detached detached(*Grid);
    try {
        lista.close();
        contagem.close();
        TFiltro filtro;
        condicoes(filtro);
        filtro.aplica(lista);
        filtro.aplica(contagem);
        for (const auto& [rb, ordem] : std::as_const(m_ordens)) {
            if (!rb->isChecked())
                continue;
            // The plan goes in only with no condition; for example, the slot becomes the plan
            // text, a newline, then "order by ...".
            const bool planeja = filtro.vazio() && !ordem.plano.isEmpty();
            lista.setSlot(QStringLiteral("ordem"), planeja ? ordem.plano + '\n' + ordem.ordem : ordem.ordem);
        }
        // The count starts before the list opens, so the two run side by side.
        conta_total(contagem);
        lista.open();
        // Example: with 200 rows read before, the search stops at 200 plus one batch; when the key
        // is not found, or was -1, the first row is chosen.
        if (!ui::locateWithin(lista, m_def.chave, lembrada, lidas + ui::QueryModel::FetchBatch))
            lista.first();
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
    }
}

void TFrLista::conta_total(fb::Query& contagem)
{
    // Counted on an attachment of its own: the first page and the chosen row never wait
    // for the number, which shows when it arrives; a search changed meanwhile drops it.
    if (!m_total) {
        const auto cred = db::Credentials::fromEnvironment();
        // Made once, on the same database as the count statement's connection, with credentials
        // from the environment.
        m_total = new fb::Contagem(contagem.transaction().connection().databaseName(), cred.user, cred.password, this);
        connect(m_total, &fb::Contagem::contou, this, [this](qlonglong n) { LbTotal->setText(QString::number(n)); });
        connect(m_total, &fb::Contagem::falhou, this, [this](const QString& texto) { ui::error(this, texto); });
    }
    // Cleared so a stale number never shows while the new count runs.
    LbTotal->clear();
    m_total->conta(contagem);
}

int TFrLista::chave_atual() const
{
    fb::Query& lista = *m_def.lista;
    // -1 both when the list is closed and when it has no current row.
    return lista.isOpen() && lista.currentRow() >= 0 ? lista.asInt(m_def.chave) : -1;
}
