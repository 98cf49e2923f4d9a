#pragma once
// Sales invoices' named queries and the two price options.
#include "db/DataAccess.h"
#include "db/Dm_Conexao.h"

class TDmNotas
{
public:
    explicit TDmNotas(TDmConexao& conexao);

    TDmConexao& cx;  // first, so that the queries below find it

    fb::Query Qy_Opcoes{cx.Transaction, "Qy_Opcoes", "select com_ipi, com_ipi_compra from opcoes"};
    fb::Query Qy_Up_IPI{cx.Trans_Update, "Qy_Up_IPI",
                        "update opcoes set com_ipi=:com_ipi, com_ipi_compra=:com_ipi_compra"};

    // Sale prices already include IPI; false when the options row is missing.
    bool Get_Com_IPI1();
    // Purchase prices already include IPI.
    bool Get_Com_IPI2();
    // Writes both options ("S"/"N") and commits.
    void Altera_Com_IPI(bool venda, bool compra);

private:
    bool opcao(const char* column);
};

extern TDmNotas* DmNotas;
