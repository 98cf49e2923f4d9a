/*
 * A modal dialog that shows and changes the two options, held by the connection's opcoes_preco,
 * saying whether sale and purchase prices already include IPI. Each showing by the program centers
 * the dialog and loads the current values. Alterar asks for confirmation, writes both values
 * through registro::grava and closes only when the write succeeds. grupo_opcoes_ipi builds the
 * checkbox group that the first-company wizard also uses.
 */
#include "app/F_Opcoes.h"

#include "db/Dm_Conexao.h"
#include "patterns/F_Cad_Registro.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Msg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

// Creates both checkboxes and hands them back through the reference parameters, so the caller's
// members point at widgets owned by the returned group.
QGroupBox* grupo_opcoes_ipi(QWidget* parent, QCheckBox*& CkIpi, QCheckBox*& CkIPI2)
{
    auto* grupo = new QGroupBox(" Opções ", parent);
    grupo->setObjectName("GrOpcoes");
    auto* lay = new QVBoxLayout(grupo);
    CkIpi = new QCheckBox("Já consta o valor do IPI nos preços de venda dos produtos.", grupo);
    CkIpi->setObjectName("CkIpi");
    CkIPI2 = new QCheckBox("Já consta o valor do IPI nos preços de compra dos produtos.", grupo);
    CkIPI2->setObjectName("CkIPI2");
    lay->addWidget(CkIpi);
    lay->addWidget(CkIPI2);
    return grupo;
}

TFOpcoes::TFOpcoes(QWidget* parent) : QDialog(parent)
{
    setObjectName("FOpcoes");
    setWindowTitle("Opções");
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grupo_opcoes_ipi(this, CkIpi, CkIPI2));

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    Btconfirmar = new QPushButton("&Alterar", this);
    Btconfirmar->setObjectName("Btconfirmar");
    BtVoltar = new QPushButton("&Voltar", this);
    BtVoltar->setObjectName("BtVoltar");
    for (QPushButton* b : {Btconfirmar, BtVoltar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    connect(Btconfirmar, &QPushButton::clicked, this, &TFOpcoes::BtconfirmarClick);
    connect(BtVoltar, &QPushButton::clicked, this, &QDialog::reject);
    ui::installFormKeys(this);
}

TFOpcoes* TFOpcoes::instancia()
{
    return registro::instancia<TFOpcoes>();
}

void TFOpcoes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // Centers the dialog on the primary screen's available area; with no primary screen the
    // position is left unchanged.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // Reading the values on each showing, rather than in the constructor, picks up changes made
    // since the last showing, such as those from the first-company wizard.
    const db::Precos& p = DmConexao->opcoes_preco.atuais();
    CkIpi->setChecked(p.venda);
    CkIPI2->setChecked(p.compra);
    CkIpi->setFocus(Qt::OtherFocusReason);
}

void TFOpcoes::BtconfirmarClick()
{
    if (!ui::question(this, "Você realmente deseja alterar esta opção?"))
        return;
    // If the write fails, the dialog stays open with the boxes as the user left them.
    if (!registro::grava(this,
                         [this] { DmConexao->opcoes_preco.altera(CkIpi->isChecked(), CkIPI2->isChecked()); }))
        return;
    ui::information(this, "Opção alterada com sucesso.");
    accept();
}
