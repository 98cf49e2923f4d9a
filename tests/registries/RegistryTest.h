#pragma once
// One started program per suite (database, data modules, main window), with the
// helpers the registry tests share: emptying tables, opening frames and forms as the
// clerk would, reading rows back, reading a list as shown.
#include "app/F_Principal.h"
#include "core/QStringPrinter.h"
#include "db/Dm_Conexao.h"
#include "patterns/F_Cad_Registro.h"
#include "patterns/Fr_Registro.h"
#include "platform/fb/Fb.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"
#include "platform/ui/Msg.h"
#include "support/AppFixture.h"
#include "support/Keys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <initializer_list>

using testsupport::activate;
using testsupport::focusName;
using testsupport::press;
using testsupport::type;
using testsupport::WhenModal;

// Messages more than one registry gives.
inline const QString kNomeRepetido = QStringLiteral("O nome informado já está cadastrado.");
inline const QString kCnpjInvalido = QStringLiteral("O CNPJ que você informou é inválido.");

class RegistryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_fx = new testsupport::AppFixture("registries");
        s_fx->startMainWindow();
    }
    static void TearDownTestSuite()
    {
        delete s_fx;
        s_fx = nullptr;
    }

    static void exec(const QString& sql) { s_fx->exec(sql); }

    // Empties the tables, in this order, and reopens the lookup lists the forms read.
    static void limpa(std::initializer_list<const char*> tabelas)
    {
        for (const char* t : tabelas)
            exec(QString("delete from %1").arg(t));
        FPrincipal->carrega_querys();
    }

    // Every row of a select, each row's columns joined by "|" (null as "<null>").
    static QStringList rows(const QString& sql) { return testsupport::AppFixture::rows(sql); }
    static int number(const QString& sql) { return rows(sql).value(0).toInt(); }

    // The first column of a list as the grid shows it.
    static QStringList shown(ui::QueryGrid* grid)
    {
        QStringList out;
        ui::QueryModel* m = grid->queryModel();
        while (m->canFetchMore({}))
            m->fetchMore({});
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }

    // The display column of a lookup list, in its order.
    static QStringList lista(fb::Query& q, const QString& campo)
    {
        QStringList out;
        for (int r = 0; r < q.recordCount(); ++r)
            out << q.cell(r, q.fieldIndex(campo)).toString();
        return out;
    }

    // The texts of the messages a hook recorded, in order.
    static QStringList texts(const ui::MsgHook& hook) { return testsupport::messages(hook); }

    // The main window showing the frame with this title, as its menu entry would; null,
    // after a failure, when it cannot.
    template <typename F = TFrRegistro>
    [[nodiscard]] static F* frame(const QString& titulo)
    {
        if (!activate(FPrincipal))
            return nullptr;
        if (!FPrincipal->mostra_frame(titulo)) {
            ADD_FAILURE() << "the main window did not show " << titulo.toStdString();
            return nullptr;
        }
        return static_cast<F*>(FPrincipal->frame(titulo));
    }

    // The form as its list frame opens it for insertion, in an active window.
    [[nodiscard]] static bool abreInsercao(TFCad_Registro* form)
    {
        form->modo_insercao(false);
        return activate(form);
    }
    // The form as its list frame opens it on the stored record whose key column holds
    // cod, in an active window; `nome` is the column that names the record.
    [[nodiscard]] static bool abreAlteracao(TFCad_Registro* form, const QString& tabela, const QString& chave, int cod,
                                            const QString& nome = "nome")
    {
        fb::Query q(DmConexao->Transaction, "registro",
                    QString("select * from %1 where %2=%3").arg(tabela, chave).arg(cod));
        q.open();
        form->modo_alteracao(cod, q.asString(nome));
        form->carrega(q);
        q.close();
        return activate(form);
    }
    // Closes a form a test left open, writing nothing.
    static void rejeita(QDialog* form)
    {
        if (form->isVisible())
            form->reject();
    }

    // Selects the list's row whose column holds this value, as a click would, and leaves
    // the focus in the grid.
    static void seleciona(TFrRegistro* fr, const QString& coluna, const QString& valor)
    {
        ASSERT_TRUE(fr->Grid->query()->locate(coluna, valor)) << valor.toStdString();
        fr->Grid->syncFromQuery();
        fr->Grid->setFocus();
    }

    // Leaves a field with a key, and lets the checks queued on leaving run.
    static void pressAndSettle(Qt::Key key)
    {
        testsupport::press(nullptr, key);
        QCoreApplication::processEvents();
    }

    // Alt and the underlined letter of a button's caption: the button shows itself
    // pressed for a moment, then clicks.
    static void atalho(QWidget* window, Qt::Key letter)
    {
        QTest::keyClick(window, letter, Qt::AltModifier);
        QTest::qWait(150);
    }

    static testsupport::AppFixture* s_fx;
};

inline testsupport::AppFixture* RegistryTest::s_fx = nullptr;
