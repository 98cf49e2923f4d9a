#pragma once
// One started program per suite (database, data modules, main window), with the
// helpers the registry tests share: reading rows back, reading a list as shown.
#include "app/F_Principal.h"
#include "core/QStringPrinter.h"
#include "platform/fb/Fb.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"
#include "platform/ui/Msg.h"
#include "registries/Dm_Clientes.h"
#include "registries/RegistryFrame.h"
#include "support/AppFixture.h"
#include "support/Keys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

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

    // The texts of the messages a hook recorded, in order.
    static QStringList texts(const ui::MsgHook& hook) { return testsupport::messages(hook); }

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
