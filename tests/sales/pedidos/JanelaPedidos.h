#pragma once
// The sales order window over the sales fixture: its own company, the window as the
// order list opens it, typing as a clerk would, and reading back what it shows.
#include "NotasTest.h"

#include "platform/grid/LookupBox.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "sales/pedidos/Dm_Pedidos.h"
#include "sales/pedidos/F_Cad_Itens_Pedidos.h"
#include "sales/pedidos/F_Cad_Pedidos.h"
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

class JanelaPedidos : public NotasTest
{
protected:
    void SetUp() override
    {
        for (const char* t : {"itens_pedidos", "pedidos", "itens", "notas", "produtos", "empresas", "icms", "especies",
                              "naturezas", "transportadoras", "obs"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        cod_empresa = empresa("ALFA");
        s_com_ipi = false;
        documento::define_opcoes_preco([] { return s_com_ipi; }, [] { return false; });
        FPrincipal->carrega_querys();
        janela = TFCad_Pedidos::instancia();
    }
    void TearDown() override
    {
        for (QDialog* d : {static_cast<QDialog*>(&janela->itens()), static_cast<QDialog*>(janela)})
            if (d->isVisible())
                d->reject();
        NotasTest::TearDown();
    }

    // The window as the list opens it for insertion, and for alteration of a stored order.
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
        janela->EdNum_Pedido->setText(QString::number(numero));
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

    // A committed order with these items, saved through the order document.
    static int pedido(int emp, int numero, const QList<documento::Item>& itens = {})
    {
        for (const auto& i : itens)
            DmPedidos->documento.insere_item(documento::kChaveTrabalho, i);
        return DmPedidos->documento.grava_novo([=](fb::Query& q) {
            q.setInt("COD_EMPRESA", emp);
            q.setInt("NUM_PEDIDO", numero);
            q.setInt("COD_CLIENTE", s_cliente);
            q.setText("TIPO_CLIENTE", "CONSUMIDOR");
            q.setInt("COD_NATUREZA", -1);
            q.setInt("COD_TRANSPORTADORA", -1);
            q.setDate("DATA_EMISSAO", QDate(2024, 5, 2));
            q.setInt("FATURAS", 0);
            q.setInt("CASAS_DECIMAIS", 2);
            q.setText("ST", "N");
        });
    }
    // The items of an order, "cod_produto|quantidade" in cod_item order, as committed.
    static QStringList itens_do_pedido(int cod_pedido)
    {
        return rows(QStringLiteral("select cod_produto, quantidade from itens_pedidos where cod_pedido=%1 "
                                   "order by cod_item")
                        .arg(cod_pedido));
    }
    static int pedidos() { return rows("select count(*) from pedidos").value(0).toInt(); }

    static inline bool s_com_ipi = false;
    int cod_empresa = -1;
    TFCad_Pedidos* janela = nullptr;
};
