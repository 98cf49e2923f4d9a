#pragma once
// The representatives, observation texts and species registries on one started
// program, and what their tests share: opening a frame, picking a row as a click would.
#include "RegistryTest.h"

#include "platform/ui/Msg.h"
#include "registries/RegistryFrame.h"

class Diversos : public RegistryTest
{
protected:
    void SetUp() override
    {
        for (const char* t : {"notas", "pedidos", "clientes", "representantes", "obs", "especies"})
            exec(QString("delete from %1").arg(t));
        FPrincipal->carrega_querys();
    }

    // The frame with this title, shown by the main window as its menu entry would.
    template <typename F = TFrRegistro>
    static F* frame(const QString& titulo)
    {
        testsupport::activate(FPrincipal);
        EXPECT_TRUE(FPrincipal->mostra_frame(titulo));
        return static_cast<F*>(FPrincipal->frame(titulo));
    }

    // Selects the row bearing this name, as a click would, and leaves the focus in the grid.
    static void seleciona(TFrRegistro* fr, const QString& nome)
    {
        ASSERT_TRUE(fr->Grid->query()->locate("NOME", nome)) << nome.toStdString();
        fr->Grid->syncFromQuery();
        fr->Grid->setFocus();
    }

    static QStringList texts(const ui::MsgHook& hook)
    {
        QStringList out;
        for (const auto& s : hook.shown)
            out << s.text;
        return out;
    }
};
