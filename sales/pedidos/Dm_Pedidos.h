#pragma once
// The sales orders' named queries and their document (items, save, deletion). Orders
// share the sales document transaction with invoices and never move stock.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"
#include "db/Escrita.h"
#include "patterns/Documento.h"

class TDmPedidos
{
public:
    explicit TDmPedidos(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // ---- The list (reading transaction) ----
    // Every order with its customer and company; the list frame puts its conditions in
    // {filtro} and the chosen order in {ordem}, and Qy_conta counts over the same filter.
    // As the invoice list: "first" lets the server walk the order's index for the first
    // page, and the count reads PEDIDOS alone (the search fields are its columns). A
    // customer with orders but no invoice may be deleted, so the joins are outer: such an
    // order is still listed, and counted, with a blank customer (and outer joins on both
    // keep the server walking the order's index).
    fb::Query Qy_lista{cx.Transaction,
                       "Qy_lista",
                       "select first 1000000000 p.*, c.nome as cliente, c.cnpj, c.endereco, c.bairro, c.cep, c.cidade, c.fone1,"
                       " c.estado, c.insc_estadual, c.comissao_representante, e.nome as empresa\n"
                       "from pedidos p left join clientes c on c.cod_cliente = p.cod_cliente"
                       " left join empresas e on e.cod_empresa = p.cod_empresa\n"
                       "where p.cod_pedido <> -1 {filtro}\n"
                       "{ordem}",
                       {{"ordem", "order by p.num_pedido"}}};
    fb::Query Qy_conta{cx.Transaction, "Qy_conta",
                       conta_lista("pedidos p", "p.cod_pedido", -1)};

    // ---- Number proposal and check (committed rows) ----
    // A company without orders proposes 0.
    fb::Query Qy_prox_pedido{cx.Transaction, "Qy_prox_pedido",
                             "select coalesce(max(num_pedido), -1) + 1 as prox_pedido from pedidos"
                             " where cod_empresa=:cod_empresa"};
    fb::Query Qy_existe{cx.Transaction, "Qy_existe",
                        "select cod_pedido from pedidos where cod_pedido<>:cod_pedido and num_pedido=:num_pedido_novo"
                        " and cod_empresa=:cod_empresa"};

    // ---- The document (Trans_Notas) ----
    // The header by key, with the customer's commission an invoice made from it takes.
    fb::Query Qy_get_pedido{cx.Trans_Notas, "Qy_get_pedido",
                            "select p.*, c.comissao_representante from pedidos p\n"
                            "  left join clientes c on c.cod_cliente = p.cod_cliente\n"
                            "where p.cod_pedido=:cod_pedido"};
    fb::Query Qy_ins{cx.Trans_Notas, "Qy_ins", db::insercao(cabecalho())};
    // Every column but COD_NOTA, which only a passage and an invoice deletion change.
    fb::Query Qy_up{cx.Trans_Notas, "Qy_up", db::alteracao(cabecalho())};
    // Re-points the items of the unsaved order (:cod_pedido = -1) to its new key.
    fb::Query Qy_up_cod{cx.Trans_Notas, "Qy_up_cod", documento::sql_repoe_itens("itens_pedidos", "cod_pedido")};
    // The item grid: the items with their product's code and name; the grid computes
    // Descricao, Preco_sem_IPI, Total and Valor_IPI of each row as it reads it.
    fb::Query Qy_itens{cx.Trans_Notas, "Qy_itens",
                       "select i.*, p.codigo, p.nome as produto from itens_pedidos i\n"
                       "  left join produtos p on p.cod_produto = i.cod_produto\n"
                       "where i.cod_pedido = :cod_pedido order by i.cod_item"};
    // The item sums when sale prices include IPI ...
    fb::Query Qy_totais1{cx.Trans_Notas, "Qy_totais1", core::sql_totais("itens_pedidos", "cod_pedido", true)};
    // ... and when IPI comes on top (the sale value then carries the IPI too).
    fb::Query Qy_totais2{cx.Trans_Notas, "Qy_totais2", core::sql_totais("itens_pedidos", "cod_pedido", false, true)};
    fb::Query Qy_ins_item{cx.Trans_Notas, "Qy_ins_item", documento::sql_insere_item("itens_pedidos", "cod_pedido", true)};
    fb::Query Qy_up_item{cx.Trans_Notas, "Qy_up_item", documento::sql_altera_item("itens_pedidos", "cod_pedido", true)};
    fb::Query Qy_del_item{cx.Trans_Notas, "Qy_del_item", documento::sql_apaga_item("itens_pedidos")};
    fb::Query Qy_get_item{cx.Trans_Notas, "Qy_get_item", "select * from itens_pedidos where cod_item=:cod_item"};
    fb::Query Qy_itens_pedido{cx.Trans_Notas, "Qy_itens_pedido",
                              "select cod_produto, quantidade from itens_pedidos where cod_pedido=:cod_pedido"};
    // Deleting an order (documento.exclui): its items, then its header, in one commit.
    fb::Query Qy_del_lixo{cx.Trans_Notas, "Qy_del_lixo", "delete from itens_pedidos where cod_pedido=:cod_pedido"};
    fb::Query Qy_del{cx.Trans_Notas, "Qy_del", "delete from pedidos where cod_pedido=:cod_pedido"};
    // Marks the order with the invoice made from it, inside that invoice's first save.
    fb::Query Qy_up_nota2{cx.Trans_Notas, "Qy_up_nota2",
                          "update pedidos set cod_nota=:cod_nota where cod_pedido=:cod_pedido"};

    // ---- The margin printout (reading transaction) ----
    // One row per item; the margin fields come from core::margem_item.
    fb::Query Qy_imp_margem{cx.Transaction, "Qy_imp_margem",
                            "select p.codigo, p.nome, i.quantidade, i.insumos, i.ipi as ipi1, i.preco as preco1\n"
                            "from itens_pedidos i join produtos p on p.cod_produto = i.cod_produto\n"
                            "where i.cod_pedido = :cod_pedido order by i.cod_item"};

    // The order being edited: its items, its save and its deletion.
    documento::TDocumento documento{definicao()};

private:
    // The header's table, key and the columns the entry window writes, for Qy_ins and Qy_up.
    static db::Escrita cabecalho();
    documento::Definicao definicao();
};

extern TDmPedidos* DmPedidos;
