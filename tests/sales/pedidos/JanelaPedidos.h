#pragma once
// The sales order window over the sales fixture: its own company, the window as the
// order list opens it, typing as a clerk would, and reading back what it shows.
#include "JanelaDocumento.h"

#include "sales/pedidos/Dm_Pedidos.h"
#include "sales/pedidos/F_Cad_Itens_Pedidos.h"
#include "sales/pedidos/F_Cad_Pedidos.h"

class JanelaPedidos : public JanelaDocumento<TFCad_Pedidos>
{
protected:
    void SetUp() override
    {
        prepara({"itens_pedidos", "pedidos", "itens", "notas", "produtos", "empresas", "icms", "especies", "naturezas",
                 "transportadoras", "obs"});
    }

    // The items of an order, "cod_produto|quantidade" in cod_item order, as committed.
    static QStringList itens_do_pedido(int cod_pedido)
    {
        return rows(QStringLiteral("select cod_produto, quantidade from itens_pedidos where cod_pedido=%1 "
                                   "order by cod_item")
                        .arg(cod_pedido));
    }
    static int pedidos() { return rows("select count(*) from pedidos").value(0).toInt(); }
};
