#pragma once
// A document's entry window (invoice or order) over the sales fixture: its own company,
// the window as its list opens it, typing as a clerk would, confirming, and reading back
// what it shows.
#include "NotasTest.h"

#include "platform/grid/LookupBox.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "support/Keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using testsupport::activate;
using testsupport::focusName;
using testsupport::press;
using testsupport::type;
using testsupport::WhenModal;

template <typename Janela>
class JanelaDocumento : public NotasTest
{
protected:
    // Emptied tables, one company, prices without IPI, the window of the kind.
    void prepara(const QList<const char*>& tabelas)
    {
        for (const char* t : tabelas)
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        cod_empresa = empresa("ALFA");
        s_com_ipi = false;
        documento::define_opcoes_preco([] { return s_com_ipi; }, [] { return false; });
        FPrincipal->carrega_querys();
        janela = Janela::instancia();
    }
    void TearDown() override
    {
        for (QDialog* d : {static_cast<QDialog*>(&janela->itens()), static_cast<QDialog*>(janela)})
            if (d->isVisible())
                d->reject();
        NotasTest::TearDown();
    }

    // The window as the list opens it for insertion, and for alteration of a stored document.
    void abreInsercao()
    {
        janela->modo_insercao(true);
        ASSERT_TRUE(activate(janela));
    }
    void abreAlteracao(int cod)
    {
        ASSERT_TRUE(janela->modo_alteracao(cod));
        ASSERT_TRUE(activate(janela));
    }

    // A key pressed where the focus is, and what it set off.
    static void tecla(Qt::Key k)
    {
        press(nullptr, k);
        QCoreApplication::processEvents();
    }
    // Into a field as Tab would go, its text selected, then typed over.
    static void digita(QWidget* campo, const QString& texto)
    {
        campo->setFocus(Qt::TabFocusReason);
        if (auto* linha = qobject_cast<QLineEdit*>(campo))
            linha->selectAll();
        type(nullptr, texto);
    }
    // A field left by Tab, so that what leaving it does has run.
    static void sai() { tecla(Qt::Key_Tab); }

    // A header that passes every check: the company chosen, a number, today, the customer.
    void cabecalho_valido(int numero)
    {
        janela->edempresa->setKey(cod_empresa);
        janela->EdNum_Documento->setText(QString::number(numero));
        janela->EdCliente->setKey(s_cliente);
    }

    // The item lines as the grid shows them, columns joined by "|".
    QStringList grade() const
    {
        QStringList out;
        ui::QueryModel* m = janela->LsProdutos->queryModel();
        while (m->canFetchMore({}))
            m->fetchMore({});
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cols;
            for (int c = 0; c < m->columnCount(); ++c)
                cols << m->index(r, c).data().toString();
            out << cols.join('|');
        }
        return out;
    }

    // Confirms and tells what the window showed: the messages, the page and the field
    // with the focus when the first appeared.
    struct Resposta
    {
        QStringList mensagens;
        int pagina = -1;
        QString foco;
    };
    Resposta confirma()
    {
        ui::MsgHook hook;
        Resposta r;
        hook.onShow = [&] {
            if (r.foco.isEmpty()) {
                r.foco = focusName();
                r.pagina = janela->PageControl1->currentIndex();
            }
        };
        janela->BtConfirmar->click();
        QCoreApplication::processEvents();
        r.mensagens = testsupport::messages(hook);
        return r;
    }

    // The texts of the labels under a widget.
    static QStringList legendas(QWidget* w)
    {
        QStringList out;
        for (QLabel* l : w->findChildren<QLabel*>())
            out << l->text();
        return out;
    }

    static inline bool s_com_ipi = false;
    int cod_empresa = -1;
    Janela* janela = nullptr;
};
