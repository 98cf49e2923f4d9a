#pragma once
// The invoice entry window over the invoice fixture: its own company, the window as the
// list opens it, typing as a clerk would, and reading back what it shows.
#include "NotasTest.h"

#include "platform/grid/LookupBox.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "sales/notas/F_Cad_Itens.h"
#include "sales/notas/F_Cad_Notas.h"
#include "support/Keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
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

class JanelaNotas : public NotasTest
{
protected:
    void SetUp() override
    {
        for (const char* t : {"itens", "notas", "empresas", "icms", "especies", "naturezas", "transportadoras", "obs"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        cod_empresa = empresa("ALFA");
        s_com_ipi = false;
        documento::define_opcoes_preco([] { return s_com_ipi; }, [] { return false; });
        FPrincipal->carrega_querys();
        janela = TFCad_Notas::instancia();
    }
    void TearDown() override
    {
        for (QDialog* d : {static_cast<QDialog*>(&janela->itens()), static_cast<QDialog*>(janela)})
            if (d->isVisible())
                d->reject();
        NotasTest::TearDown();
    }

    // The window as the list opens it for insertion, and for alteration of a stored invoice.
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
        janela->EdNum_Nota->setText(QString::number(numero));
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

    // An ICMS entry of the registry; its key.
    static int entrada_icms(const QString& nome, double icms, double base)
    {
        return insere(QStringLiteral("insert into icms (nome, icms, base_reduzida) values ('%1', %2, %3) "
                                     "returning cod_icms")
                          .arg(nome)
                          .arg(icms)
                          .arg(base));
    }

    static inline bool s_com_ipi = false;
    int cod_empresa = -1;
    TFCad_Notas* janela = nullptr;
};
