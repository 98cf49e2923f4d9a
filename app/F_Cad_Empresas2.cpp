/*
 * A two-page modal wizard for the first company: page 1 takes the name, and page 2 takes the two
 * IPI price options, with Próximo and Voltar switching between them. Confirming inserts the
 * company once through Qy_ins_inicial, then writes the options through the connection's
 * opcoes_preco. m_feito records that the insert happened, so a retry after a failed options write
 * only repeats the options. Each showing by the program resets the fields and m_feito, and done()
 * asks before closing while no company has been inserted.
 */
#include "app/F_Cad_Empresas2.h"

#include "app/F_Opcoes.h"
#include "db/Dm_Conexao.h"
#include "patterns/F_Cad_Registro.h"
#include "platform/fb/Fb.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Msg.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/empresas/F_Cad_Empresas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

TFCad_Empresas2::TFCad_Empresas2(QWidget* parent) : QDialog(parent)
{
    setObjectName("FCad_Empresas2");
    setWindowTitle("Cadastro Inicial");
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    Paginas = new QStackedWidget(this);
    Paginas->setObjectName("Paginas");
    lay->addWidget(Paginas);

    // Page 1: the company's name.
    Pagina1 = new QWidget(Paginas);
    Pagina1->setObjectName("Pagina1");
    auto* p1 = new QVBoxLayout(Pagina1);
    auto* dados = new QGroupBox(" Informe os Dados da Sua Empresa ", Pagina1);
    dados->setObjectName("GrDados");
    auto* form = new QFormLayout(dados);
    // The name box is limited to the company registry window's TamanhoNome.
    EdNome = registro::maiusculas(dados, "EdNome", TFCad_Empresas::TamanhoNome);
    EdNome->setMinimumWidth(300);
    form->addRow("Nome:", EdNome);
    p1->addWidget(dados);
    p1->addStretch(1);
    auto* b1 = new QHBoxLayout;
    b1->addStretch(1);
    BitBtn1 = new QPushButton("Próximo", Pagina1);
    BitBtn1->setObjectName("BitBtn1");
    b1->addWidget(BitBtn1);
    p1->addLayout(b1);
    Paginas->addWidget(Pagina1);

    // Page 2: the price options.
    Pagina2 = new QWidget(Paginas);
    Pagina2->setObjectName("Pagina2");
    auto* p2 = new QVBoxLayout(Pagina2);
    p2->addWidget(grupo_opcoes_ipi(Pagina2, CkIpi, CkIPI2));
    p2->addStretch(1);
    auto* b2 = new QHBoxLayout;
    b2->addStretch(1);
    btCancelar = new QPushButton("&Voltar", Pagina2);
    btCancelar->setObjectName("btCancelar");
    btCancelar->setToolTip("Cancelar Operação");
    BtConfirmar = new QPushButton("&Confirmar", Pagina2);
    BtConfirmar->setObjectName("BtConfirmar");
    BtConfirmar->setToolTip("Confirmar Dados Informados");
    b2->addWidget(btCancelar);
    b2->addWidget(BtConfirmar);
    p2->addLayout(b2);
    Paginas->addWidget(Pagina2);

    // With auto-default off, pressing Enter does not click whichever button last had focus.
    for (QPushButton* b : {BitBtn1, btCancelar, BtConfirmar})
        b->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        Paginas->setCurrentWidget(Pagina2);
        CkIpi->setFocus(Qt::OtherFocusReason);
    });
    connect(btCancelar, &QPushButton::clicked, this, [this] {
        Paginas->setCurrentWidget(Pagina1);
        EdNome->setFocus(Qt::OtherFocusReason);
    });
    connect(BtConfirmar, &QPushButton::clicked, this, &TFCad_Empresas2::BtConfirmarClick);
    ui::installFormKeys(this);
}

TFCad_Empresas2* TFCad_Empresas2::instancia()
{
    return registro::instancia<TFCad_Empresas2>();
}

void TFCad_Empresas2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimized window; only a
    // show requested by the program resets the wizard.
    if (e->spontaneous())
        return;
    m_feito = false;
    registro::limpa_controles(this);
    // Both options start checked on every reset, after limpa_controles has cleared the controls.
    CkIpi->setChecked(true);
    CkIPI2->setChecked(true);
    Paginas->setCurrentWidget(Pagina1);
    EdNome->setFocus(Qt::OtherFocusReason);
}

void TFCad_Empresas2::BtConfirmarClick()
{
    // A blank or spaces-only name is refused before anything is written.
    if (EdNome->text().trimmed().isEmpty()) {
        registro::falha(EdNome, "Você deve informar o nome da empresa.");
        return;
    }
    const bool venda = CkIpi->isChecked(), compra = CkIPI2->isChecked();
    if (!m_feito) {
        if (!registro::grava(this, [this] {
                DmEmpresas->Qy_ins_inicial.setText("nome", EdNome->text());
                DmEmpresas->Qy_ins_inicial.execute();
            }))
            return;
        // The company is there: the program may be entered, and a second confirm (after
        // the options failed) must not insert it again.
        m_feito = true;
    }
    // If only this write fails, the dialog stays open with m_feito already true. A second
    // Confirmar then rewrites just the options, and closing no longer asks.
    if (!registro::grava(this, [&] { DmConexao->opcoes_preco.altera(venda, compra); }))
        return;
    ui::information(this, "Configuração inicial cadastrada com sucesso.");
    accept();
}

void TFCad_Empresas2::done(int r)
{
    // Escape and the title bar also reach done(). Once the company is inserted, the window closes
    // without asking, even when the options were not saved.
    if (!m_feito && !ui::question(this, "Você realmente deseja sair do sistema?"))
        return; // stays open: there is no way into the program without a company
    QDialog::done(r);
}
