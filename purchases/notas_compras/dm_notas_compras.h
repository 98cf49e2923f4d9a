#pragma once
// The purchase invoices' named queries and their document (items putting their quantity
// into stock, save, deletion), in the purchase document transaction.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"
#include "db/Escrita.h"
#include "patterns/Documento.h"

class Tdmnotas_compras
{
public:
    explicit Tdmnotas_compras(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // ---- The list (reading transaction) ----
    // Every purchase invoice with its supplier and company; the list frame puts its
    // conditions in {filtro} and the chosen order in {ordem}. The search fields are all
    // columns of NOTAS_COMPRAS, so Qy_conta counts it alone. As the sales lists, "first"
    // lets the server walk the order's index for the first page (outer joins keep it so).
    fb::Query Qy_lista{cx.Transaction,
                       "Qy_lista",
                       "select first 1000000000 n.*, f.nome as fornecedor, f.cnpj, f.endereco, f.bairro, f.cep, f.cidade, f.fone1,"
                       " f.estado, f.insc_estadual, e.nome as empresa\n"
                       "from notas_compras n left join fornecedores f on f.cod_fornecedor = n.cod_fornecedor"
                       " left join empresas e on e.cod_empresa = n.cod_empresa\n"
                       "where n.cod_nota <> -1 {filtro}\n"
                       "{ordem}",
                       {{"ordem", "order by n.num_nota"}}};
    fb::Query Qy_conta{cx.Transaction, "Qy_conta",
                       conta_lista("notas_compras n", "n.cod_nota", -1)};

    // ---- Number proposal and check (committed rows) ----
    fb::Query Qy_prox_nota{cx.Transaction, "Qy_prox_nota",
                           "select max(num_nota) +1 as prox_nota from notas_compras where cod_empresa=:cod_empresa"
                           " and num_nota < 7000"};
    // The number is the supplier's: it repeats only within the same supplier.
    fb::Query Qy_existe{cx.Transaction, "Qy_existe",
                        "select cod_nota from notas_compras where cod_nota<>:cod_nota and num_nota=:num_nota_novo"
                        " and cod_empresa=:cod_empresa and cod_fornecedor=:cod_fornecedor"};

    // ---- The document (trans_Notas_Compras) ----
    fb::Query Qy_get_nota{cx.trans_Notas_Compras, "Qy_get_nota",
                          "select * from notas_compras where cod_nota=:cod_nota"};
    fb::Query Qy_ins{cx.trans_Notas_Compras, "Qy_ins", db::insercao(cabecalho())};
    fb::Query Qy_up{cx.trans_Notas_Compras, "Qy_up", db::alteracao(cabecalho())};
    // Re-points the items of the unsaved invoice (:cod_nota = -1) to its new key.
    fb::Query Qy_up_cod{cx.trans_Notas_Compras, "Qy_up_cod", documento::sql_repoe_itens("itens_compras", "cod_nota")};
    // The item grid: the items with their product's code and name.
    fb::Query Qy_itens_ex{cx.trans_Notas_Compras, "Qy_itens_ex",
                          "select i.*, p.codigo, p.nome as produto from itens_compras i\n"
                          "  left join produtos p on p.cod_produto = i.cod_produto\n"
                          "where i.cod_nota = :cod_nota order by i.cod_item"};
    // The item sums when purchase prices include IPI, and when IPI comes on top.
    fb::Query Qy_Totais1{cx.trans_Notas_Compras, "Qy_Totais1",
                         core::sql_totais("itens_compras", "cod_nota", true)};
    fb::Query Qy_Totais2{cx.trans_Notas_Compras, "Qy_Totais2",
                         core::sql_totais("itens_compras", "cod_nota", false)};
    fb::Query Qy_ins_item{cx.trans_Notas_Compras, "Qy_ins_item", documento::sql_insere_item("itens_compras", "cod_nota", false)};
    fb::Query Qy_up_item{cx.trans_Notas_Compras, "Qy_up_item", documento::sql_altera_item("itens_compras", "cod_nota", false)};
    fb::Query Qy_del_item{cx.trans_Notas_Compras, "Qy_del_item", documento::sql_apaga_item("itens_compras")};
    fb::Query Qy_get_item{cx.trans_Notas_Compras, "Qy_get_item",
                          "select * from itens_compras where cod_item=:cod_item"};
    fb::Query Qy_estoque{cx.trans_Notas_Compras, "Qy_estoque",
                         "update produtos set quantidade=quantidade + :quantidade where cod_produto=:cod_produto"};
    fb::Query Qy_itens_nota{cx.trans_Notas_Compras, "Qy_itens_nota",
                            "select cod_produto, quantidade from itens_compras where cod_nota=:cod_nota"};
    fb::Query Qy_del_itens{cx.trans_Notas_Compras, "Qy_del_itens",
                           "delete from itens_compras where cod_nota=:cod_nota"};
    fb::Query Qy_del{cx.trans_Notas_Compras, "Qy_del", "delete from notas_compras where cod_nota=:cod_nota"};
    // Purchase orders made into the invoice become not invoiced again when it is deleted.
    fb::Query Qy_up_nota{cx.trans_Notas_Compras, "Qy_up_nota",
                         "update pedidos_compras set cod_nota=-1 where cod_nota=:cod_nota"};
    // Committed items still on the working key, after a window closes (:cod_nota = -1). A
    // working item is never committed, and the rows another user's open invoice holds are
    // invisible here, so this finds nothing of anyone's work in progress.
    fb::Query Qy_del_lixo{cx.Trans_Update, "Qy_del_lixo", "delete from itens_compras where cod_nota=:cod_nota"};

    // The purchase invoice being edited: its items with their stock, its save and deletion.
    documento::TDocumento documento{definicao()};

private:
    // The header's table, key and the columns the entry window writes, for Qy_ins and Qy_up.
    static db::Escrita cabecalho();
    documento::Definicao definicao();
};

extern Tdmnotas_compras* dmnotas_compras;
