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
#include <QApplication>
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

    // From the field named first, each press of `k` reaches the next field named.
    static void percorre(Qt::Key k, const QStringList& ordem)
    {
        QApplication::activeWindow()->findChild<QWidget*>(ordem.value(0))->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < ordem.size(); ++i) {
            tecla(k);
            EXPECT_EQ(focusName(), ordem[i]) << "after " << ordem[i - 1].toStdString();
        }
    }
    // Each widget named shows this text (a group's title, a button's hint).
    template <typename W>
    void confere_textos(const QList<std::pair<const char*, const char*>>& textos, QString (W::*texto)() const)
    {
        for (const auto& [nome, esperado] : textos) {
            auto* w = janela->template findChild<W*>(nome);
            ASSERT_TRUE(w) << nome;
            EXPECT_EQ((w->*texto)(), QString::fromUtf8(esperado)) << nome;
        }
    }

    // Instalment k (0 to 2) as typed.
    void fatura(int k, const QString& numero, const QDate& venc, double valor)
    {
        janela->Faturas->numero[k]->setText(numero);
        janela->Faturas->venc[k]->setDate(venc);
        janela->Faturas->valor[k]->setValue(valor);
    }
    // Each check in order, on a header (numbered `numero`) that passes the ones before it:
    // its message, its page and its field; the window stays open and `documentos` (the
    // count of stored documents) does not change.
    struct Checagem
    {
        const char* porque;
        std::function<void()> estraga;
        QString mensagem;
        int pagina;
        QString foco;
    };
    void confere(const QList<Checagem>& casos, int numero, const std::function<int()>& documentos)
    {
        const int antes = documentos();
        for (const Checagem& c : casos) {
            SCOPED_TRACE(c.porque);
            janela->limpa_campos();
            cabecalho_valido(numero);
            c.estraga();
            const Resposta r = confirma();
            EXPECT_EQ(r.mensagens, QStringList{c.mensagem});
            EXPECT_EQ(r.pagina, c.pagina);
            EXPECT_EQ(r.foco, c.foco);
            EXPECT_TRUE(janela->isVisible());
            EXPECT_EQ(documentos(), antes);
        }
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
