#include "patterns/Fr_Documento.h"

#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/TextCase.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrDocumento::TFrDocumento(QWidget* parent, const Definicao& def) : QFrame(parent), m_def(def)
{
    auto* lay = new QHBoxLayout(this);

    GrLista = new QGroupBox(def.titulo, this);
    GrLista->setObjectName("GrLista");
    auto* listaLay = new QVBoxLayout(GrLista);
    Grid = new ui::QueryGrid(GrLista);
    Grid->setObjectName("Grid");
    Grid->setQuery(def.lista, def.colunas);
    Grid->horizontalHeader()->setStretchLastSection(true);
    // Enter in the grid refreshes, as in the search fields; a double click alters.
    Grid->installEventFilter(this);
    listaLay->addWidget(Grid, 1);
    PaTotal = new QHBoxLayout;
    PaTotal->addStretch(1);
    auto* legenda = new QLabel("Total:", GrLista);
    legenda->setObjectName("LbTotal_Legenda");
    LbTotal = new QLabel("0", GrLista);
    LbTotal->setObjectName("LbTotal");
    LbTotal->setMinimumWidth(50);
    PaTotal->addWidget(legenda);
    PaTotal->addWidget(LbTotal);
    listaLay->addLayout(PaTotal);
    lay->addWidget(GrLista, 1);

    auto* direita = new QVBoxLayout;
    GrPesquisa = new QGroupBox(" Pesquisa Seletiva ", this);
    GrPesquisa->setObjectName("GrPesquisa");
    m_pesquisa = new QFormLayout(GrPesquisa);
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
    coluna->setFixedWidth(230);
    lay->addWidget(coluna);

    connect(Grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            BtAlterarClick();
    });
    connect(Grid, &ui::QueryGrid::deletePressed, this, [this] { BtExcluirClick(); });
}

void TFrDocumento::segue_na_tabulacao(QWidget* w, QWidget*& ultimo)
{
    if (ultimo)
        QWidget::setTabOrder(ultimo, w);
    ultimo = w;
}

void TFrDocumento::adiciona_pesquisa(const QString& legenda, ui::LookupBox* lookup, const QString& coluna)
{
    lookup->setParent(GrPesquisa);
    m_pesquisa->addRow(legenda, lookup);
    lookup->installEventFilter(this);
    segue_na_tabulacao(lookup, m_ultimaPesquisa);
    connect(lookup, &ui::LookupBox::keyChanged, this, [this] { atualiza_lista(); });
    m_condicoes << [lookup, coluna](TFiltro& f) {
        if (lookup->key() != -1)
            f.igual(coluna, lookup->key());
    };
}

QLineEdit* TFrDocumento::adiciona_pesquisa_numero(const char* nome, const QString& legenda, const QString& coluna,
                                                  int tamanho)
{
    auto* campo = new QLineEdit(GrPesquisa);
    campo->setObjectName(nome);
    ui::setDigitsOnly(campo, tamanho);
    m_pesquisa->addRow(legenda, campo);
    campo->installEventFilter(this);
    segue_na_tabulacao(campo, m_ultimaPesquisa);
    m_condicoes << [campo, coluna](TFiltro& f) {
        const QString texto = campo->text().trimmed();
        if (texto.isEmpty())
            return;
        bool ok = false;
        const int numero = texto.toInt(&ok);
        f.igual(coluna, ok ? QVariant(numero) : QVariant()); // null: equal to nothing
    };
    return campo;
}

QPair<ui::DateEdit*, ui::DateEdit*> TFrDocumento::adiciona_pesquisa_periodo(const char* nomeDe, const char* nomeAte,
                                                                            const QString& legenda,
                                                                            const QString& entre, const QString& coluna)
{
    auto* linha = new QWidget(GrPesquisa);
    auto* lay = new QHBoxLayout(linha);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* de = new ui::DateEdit(linha);
    de->setObjectName(nomeDe);
    auto* ate = new ui::DateEdit(linha);
    ate->setObjectName(nomeAte);
    lay->addWidget(de, 1);
    lay->addWidget(new QLabel(entre, linha));
    lay->addWidget(ate, 1);
    m_pesquisa->addRow(legenda, linha);
    for (ui::DateEdit* d : {de, ate}) {
        d->installEventFilter(this);
        segue_na_tabulacao(d, m_ultimaPesquisa);
        connect(d, &ui::DateEdit::dateChosen, this, [this] { atualiza_lista(); });
    }
    m_condicoes << [de, ate, coluna](TFiltro& f) {
        // A box half typed counts as filled: it keeps nothing rather than everything.
        if (!de->isBlank()) {
            if (de->date().isValid())
                f.minimo(coluna, de->date());
            else
                f.igual(coluna, QVariant());
        }
        if (!ate->isBlank()) {
            if (ate->date().isValid())
                f.maximo(coluna, ate->date());
            else
                f.igual(coluna, QVariant());
        }
    };
    return {de, ate};
}

void TFrDocumento::adiciona_pesquisa(const QString& legenda, QWidget* campo, std::function<void(TFiltro&)> condicao)
{
    campo->setParent(GrPesquisa);
    m_pesquisa->addRow(legenda, campo);
    QList<QWidget*> filhos = campo->findChildren<QWidget*>();
    filhos.prepend(campo);
    for (QWidget* w : filhos) {
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        w->installEventFilter(this);
        segue_na_tabulacao(w, m_ultimaPesquisa);
    }
    m_condicoes << std::move(condicao);
}

QPair<QCheckBox*, QCheckBox*> TFrDocumento::adiciona_pesquisa_nota_gerada(const QString& coluna)
{
    auto* mostrar = new QWidget(this);
    auto* linha = new QVBoxLayout(mostrar); // one above the other: the column is narrow
    linha->setContentsMargins(0, 0, 0, 0);
    auto* com = new QCheckBox(QStringLiteral("Com Nota Gerada"), mostrar);
    com->setObjectName(QStringLiteral("CkCom"));
    auto* sem = new QCheckBox(QStringLiteral("Sem Nota Gerada"), mostrar);
    sem->setObjectName(QStringLiteral("CkSem"));
    sem->setChecked(true);
    linha->addWidget(com);
    linha->addWidget(sem);
    adiciona_pesquisa(QStringLiteral("Mostrar Pedidos:"), mostrar, [com, sem, coluna](TFiltro& f) {
        if (com->isChecked() && !sem->isChecked())
            f.diferente(coluna, -1);
        else if (sem->isChecked() && !com->isChecked())
            f.igual(coluna, -1);
    });
    for (QCheckBox* ck : {com, sem})
        connect(ck, &QCheckBox::clicked, this, [this] { atualiza_lista(); });
    return {com, sem};
}

QList<QRadioButton*> TFrDocumento::adiciona_ordem(const QList<Ordem>& ordens)
{
    QList<QRadioButton*> botoes;
    int posicao = 0; // before the stretch and "Total:"
    for (const Ordem& o : ordens) {
        auto* rb = new QRadioButton(o.legenda, GrLista);
        rb->setObjectName(o.nome);
        rb->setChecked(m_ordens.isEmpty());
        PaTotal->insertWidget(posicao++, rb);
        connect(rb, &QRadioButton::clicked, this, [this] { atualiza_lista(); });
        m_ordens.append({rb, o});
        botoes << rb;
    }
    return botoes;
}

QPushButton* TFrDocumento::adiciona_botao(const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QPushButton(texto, GrOpcoes);
    b->setObjectName(nome);
    b->setToolTip(dica);
    m_opcoes->addWidget(b);
    segue_na_tabulacao(b, m_ultimoBotao);
    return b;
}

bool TFrDocumento::eventFilter(QObject* obj, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            atualiza_lista();
            return true;
        }
    }
    return QFrame::eventFilter(obj, event);
}

void TFrDocumento::inicializa()
{
    atualiza_lista();
}

void TFrDocumento::atualiza_lista()
{
    fb::Query& lista = *m_def.lista;
    fb::Query& contagem = *m_def.contagem;
    const int lembrada = chave_atual();
    // The remembered row was among the rows read so far, since the user reached it.
    const int lidas = lista.isOpen() ? lista.fetchedCount() : 0;
    ui::QueryGrid::Detached detached(*Grid);
    try {
        lista.close();
        contagem.close();
        TFiltro filtro;
        for (const auto& condicao : std::as_const(m_condicoes))
            condicao(filtro);
        filtro.aplica(lista);
        filtro.aplica(contagem);
        for (const auto& [rb, ordem] : std::as_const(m_ordens)) {
            if (!rb->isChecked())
                continue;
            const bool planeja = filtro.vazio() && !ordem.plano.isEmpty();
            lista.setSlot(QStringLiteral("ordem"), planeja ? ordem.plano + '\n' + ordem.ordem : ordem.ordem);
        }
        contagem.open();
        LbTotal->setText(QString::number(contagem.value(0).toInt()));
        contagem.close();
        lista.open();
        if (!ui::locateWithin(lista, m_def.chave, lembrada, lidas + ui::QueryModel::FetchBatch))
            lista.first();
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
    }
}

int TFrDocumento::chave_atual() const
{
    fb::Query& lista = *m_def.lista;
    return lista.isOpen() && lista.currentRow() >= 0 ? lista.asInt(m_def.chave) : -1;
}
