#pragma once
// Sales invoices' named queries, the ICMS rate lookups and the two price options.
#include "db/DataAccess.h"
#include "db/Dm_Conexao.h"

class TDmNotas
{
public:
    explicit TDmNotas(TDmConexao& conexao);

    TDmConexao& cx;  // first, so that the queries below find it

    fb::Query Qy_icms1{cx.Transaction, "Qy_icms1", "select * from icms order by nome"};
    fb::Query Qy_icms2{cx.Transaction, "Qy_icms2", "select * from icms order by nome"};

    fb::Query Qy_Opcoes{cx.Transaction, "Qy_Opcoes", "select com_ipi, com_ipi_compra from opcoes"};
    fb::Query Qy_Up_IPI{cx.Trans_Update, "Qy_Up_IPI",
                        "update opcoes set com_ipi=:com_ipi, com_ipi_compra=:com_ipi_compra"};

    // Moves every sales invoice item from one product to another (product replacement).
    fb::Query Qy_troca_itens{cx.Trans_Update, "Qy_troca_itens",
                             "update itens set cod_produto=:novo_cod where cod_produto=:cod_produto"};

    // Sale prices already include IPI; false when the options row is missing.
    bool Get_Com_IPI1();
    // Purchase prices already include IPI.
    bool Get_Com_IPI2();
    // Writes both options ("S"/"N") and commits.
    void Altera_Com_IPI(bool venda, bool compra);

    void abre_lookups();

private:
    bool opcao(const char* column);
};

extern TDmNotas* DmNotas;
