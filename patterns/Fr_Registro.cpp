#include "patterns/Fr_Registro.h"

#include "db/Dm_Conexao.h"
#include "patterns/F_Cad_Registro.h"
#include "platform/fb/Fb.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"
#include "platform/ui/Msg.h"
#include "platform/ui/TextCase.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrRegistro::TFrRegistro(QWidget* parent, const Definicao& def) : QFrame(parent), m_def(def)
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
    auto* legenda = new QLabel("Total:", GrLista);
    legenda->setObjectName("LbTotal_Legenda");
    LbTotal = new QLabel("0", GrLista);
    LbTotal->setObjectName("LbTotal");
    PaTotal->addWidget(legenda);
    PaTotal->addWidget(LbTotal);
    PaTotal->addStretch(1);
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
    auto* opcoesLay = new QVBoxLayout(GrOpcoes);
    struct B
    {
        QPushButton*& botao;
        const char* nome;
        const char* texto;
        QString dica;
        void (TFrRegistro::*click)();
    };
    const B botoes[] = {
        {Btinserir, "Btinserir", "&Inserir", def.dicaInserir, &TFrRegistro::BtinserirClick},
        {BtAlterar, "BtAlterar", "&Alterar", def.dicaAlterar, &TFrRegistro::BtAlterarClick},
        {BtExcluir, "BtExcluir", "&Excluir", def.dicaExcluir, &TFrRegistro::BtExcluirClick},
    };
    for (const B& b : botoes) {
        b.botao = new QPushButton(b.texto, GrOpcoes);
        b.botao->setObjectName(b.nome);
        b.botao->setToolTip(b.dica);
        opcoesLay->addWidget(b.botao);
        connect(b.botao, &QPushButton::clicked, this, b.click);
    }
    direita->addWidget(GrOpcoes);
    direita->addStretch(1);
    auto* coluna = new QWidget(this);
    coluna->setLayout(direita);
    coluna->setFixedWidth(200);
    lay->addWidget(coluna);

    connect(Grid, &ui::QueryGrid::activatedRow, this, &TFrRegistro::BtAlterarClick);
    connect(Grid, &ui::QueryGrid::deletePressed, this, &TFrRegistro::BtExcluirClick);
}

void TFrRegistro::adiciona_pesquisa(const QString& legenda, QLineEdit* campo)
{
    campo->setParent(GrPesquisa);
    m_pesquisa->addRow(legenda, campo);
    // Enter itself, since a masked field half filled would not report returnPressed.
    campo->installEventFilter(this);
}

QLineEdit* TFrRegistro::adiciona_pesquisa_nome(const QString& coluna)
{
    m_pesquisaNome = new QLineEdit(this);
    m_pesquisaNome->setObjectName("EdNome");
    ui::setUpper(m_pesquisaNome, 50);
    m_colunaNome = coluna;
    adiciona_pesquisa("Nome:", m_pesquisaNome);
    return m_pesquisaNome;
}

QList<QRadioButton*> TFrRegistro::adiciona_ordem(const QList<Ordem>& ordens)
{
    QList<QRadioButton*> botoes;
    for (const Ordem& o : ordens) {
        auto* rb = new QRadioButton(o.legenda, GrLista);
        rb->setObjectName(o.nome);
        rb->setChecked(m_ordens.isEmpty());
        PaTotal->addWidget(rb);
        connect(rb, &QRadioButton::toggled, this, [this](bool escolhido) {
            if (escolhido)
                atualiza_lista();
        });
        m_ordens.append({rb, o.ordem});
        botoes << rb;
    }
    return botoes;
}

bool TFrRegistro::eventFilter(QObject* obj, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            atualiza_lista();
            return true;
        }
    }
    return QFrame::eventFilter(obj, event);
}

void TFrRegistro::inicializa()
{
    atualiza_lista();
}

void TFrRegistro::atualiza_lista()
{
    fb::Query& lista = *m_def.lista;
    ui::QueryGrid::Detached detached(*Grid);
    try {
        const int lembrada = chave_atual();
        // The remembered row was among the rows read so far, since the user reached it.
        const int lidas = lista.isOpen() ? lista.fetchedCount() : 0;
        lista.close();
        TFiltro filtro;
        if (m_pesquisaNome && !m_pesquisaNome->text().trimmed().isEmpty())
            filtro.contem(m_colunaNome, m_pesquisaNome->text());
        monta_filtro(filtro);
        filtro.aplica(lista);
        for (const auto& [rb, ordem] : m_ordens) {
            if (rb->isChecked())
                lista.setSlot(QStringLiteral("ordem"), ordem);
        }
        fb::Query& contagem = *m_def.contagem;
        contagem.close();
        filtro.aplica(contagem);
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

int TFrRegistro::chave_atual() const
{
    fb::Query& lista = *m_def.lista;
    return lista.isOpen() && lista.currentRow() >= 0 ? lista.asInt(m_def.chave) : -1;
}

std::optional<bool> TFrRegistro::tem_associacoes(fb::Query& verifica, int chave)
{
    try {
        verifica.close();
        verifica.setInt(verifica.paramNames().value(0), chave);
        verifica.open();
        const bool encontrou = !verifica.isEmpty();
        verifica.close();
        return encontrou;
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
        return std::nullopt;
    }
}

bool TFrRegistro::apaga(fb::Query& Qy_del, int chave)
{
    const bool ok = registro::grava(this, [&] {
        Qy_del.setInt(Qy_del.paramNames().value(0), chave);
        Qy_del.executeOne(); // gone already (another user): told, not taken as done
    });
    if (ok)
        atualiza_lista();
    return ok;
}

void TFrRegistro::exclui(int chave)
{
    const Exclusao& regra = m_def.exclusao;
    Q_ASSERT(regra.apaga);
    if (regra.verifica) {
        const std::optional<bool> usado = tem_associacoes(*regra.verifica, chave);
        if (!usado)
            return;
        if (*usado) {
            ui::information(this, regra.emUso);
            return;
        }
    }
    if (ui::question(this, regra.pergunta) && apaga(*regra.apaga, chave) && !regra.reabre.isEmpty())
        DmConexao->lookups.reabre(regra.reabre);
}

void TFrRegistro::BtinserirClick()
{
    TFCad_Registro* form = formulario();
    form->modo_insercao(false);
    form->exec();
    atualiza_lista();
}

void TFrRegistro::BtAlterarClick()
{
    const int chave = chave_atual();
    if (chave == -1)
        return; // an empty list has nothing to alter
    // The record as stored now, not as the list read it.
    TFCad_Registro* form = formulario();
    if (form->abre_alteracao(chave, m_def.campoNome))
        form->exec();
    atualiza_lista();
}

void TFrRegistro::BtExcluirClick()
{
    const int chave = chave_atual();
    if (chave != -1)
        exclui(chave);
}
