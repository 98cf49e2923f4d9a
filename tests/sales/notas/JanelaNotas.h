#pragma once
// The invoice entry window over the invoice fixture: its own company, the window as the
// list opens it, typing as a clerk would, and reading back what it shows.
#include "JanelaDocumento.h"

#include "sales/notas/F_Cad_Itens.h"
#include "sales/notas/F_Cad_Notas.h"

class JanelaNotas : public JanelaDocumento<TFCad_Notas>
{
protected:
    void SetUp() override
    {
        prepara({"itens", "notas", "empresas", "icms", "especies", "naturezas", "transportadoras", "obs"});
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
};
