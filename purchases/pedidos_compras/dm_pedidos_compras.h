#pragma once
// The purchase orders' named queries and their document (items, save, deletion). Orders
// share the purchase document transaction with purchase invoices and never move stock.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"
#include "db/Escrita.h"
#include "patterns/Documento.h"

class Tdmpedidos_compras
{
public:
    explicit Tdmpedidos_compras(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // ---- The list (reading transaction) ----
    // Every purchase order with its supplier and company; the list frame puts its
    // conditions in {filtro} and the chosen order in {ordem}.
    // "first" lets the server walk the order's index for the first page; a supplier with
    // orders but no invoice may be deleted, so the joins are outer and such an order is
    // still listed, and counted by Qy_conta (PEDIDOS_COMPRAS alone), with a blank supplier.
    fb::Query Qy_lista{cx.Transaction,
                       "Qy_lista",
                       "select first 1000000000 p.*, f.nome as fornecedor, f.cnpj, f.endereco, f.bairro, f.cep, f.cidade, f.fone1,"
                       " f.estado, f.insc_estadual, f.email, e.nome as empresa\n"
                       "from pedidos_compras p left join fornecedores f on f.cod_fornecedor = p.cod_fornecedor"
                       " left join empresas e on e.cod_empresa = p.cod_empresa\n"
                       "where p.cod_pedido <> -1 {filtro}\n"
                       "{ordem}",
                       {{"ordem", "order by p.num_pedido"}}};
    fb::Query Qy_conta{cx.Transaction, "Qy_conta",
                       conta_lista("pedidos_compras p", "p.cod_pedido", -1)};
    // The supplier's e-mail an order is sent to.
    fb::Query Qy_email{cx.Transaction, "Qy_email",
                       "select f.email from pedidos_compras p join fornecedores f on f.cod_fornecedor = p.cod_fornecedor"
                       " where p.cod_pedido=:cod_pedido"};

    // ---- Number proposal and check (committed rows) ----
    // A company without purchase orders proposes 0.
    fb::Query Qy_prox_pedido{cx.Transaction, "Qy_prox_pedido",
                             "select coalesce(max(num_pedido), -1) + 1 as prox_pedido from pedidos_compras"
                             " where cod_empresa=:cod_empresa"};
    fb::Query Qy_existe{cx.Transaction, "Qy_existe",
                        "select cod_pedido from pedidos_compras where cod_pedido<>:cod_pedido"
                        " and num_pedido=:num_pedido_novo and cod_empresa=:cod_empresa"};

    // ---- The document (trans_Notas_Compras) ----
    fb::Query Qy_get_pedido{cx.trans_Notas_Compras, "Qy_get_pedido",
                            "select * from pedidos_compras where cod_pedido=:cod_pedido"};
    fb::Query Qy_ins{cx.trans_Notas_Compras, "Qy_ins", db::insercao(cabecalho())};
    // Every column but COD_NOTA, which only a passage and an invoice deletion change.
    fb::Query Qy_up{cx.trans_Notas_Compras, "Qy_up", db::alteracao(cabecalho())};
    // Re-points the items of the unsaved order (:cod_pedido = -1) to its new key.
    fb::Query Qy_up_cod{cx.trans_Notas_Compras, "Qy_up_cod", documento::sql_repoe_itens("itens_pedidos_compras", "cod_pedido")};
    // The item grid: the items with their product's code and name.
    fb::Query Qy_itens{cx.trans_Notas_Compras, "Qy_itens",
                       "select i.*, p.codigo, p.nome as produto from itens_pedidos_compras i\n"
                       "  left join produtos p on p.cod_produto = i.cod_produto\n"
                       "where i.cod_pedido = :cod_pedido order by i.cod_item"};
    // The item sums when purchase prices include IPI, and when IPI comes on top (the sale
    // value then carrying it too).
    fb::Query Qy_totais1{cx.trans_Notas_Compras, "Qy_totais1",
                         core::sql_totais("itens_pedidos_compras", "cod_pedido", true)};
    fb::Query Qy_totais2{cx.trans_Notas_Compras, "Qy_totais2",
                         core::sql_totais("itens_pedidos_compras", "cod_pedido", false, true)};
    fb::Query Qy_ins_item{cx.trans_Notas_Compras, "Qy_ins_item", documento::sql_insere_item("itens_pedidos_compras", "cod_pedido", true)};
    fb::Query Qy_up_item{cx.trans_Notas_Compras, "Qy_up_item", documento::sql_altera_item("itens_pedidos_compras", "cod_pedido", true)};
    fb::Query Qy_del_item{cx.trans_Notas_Compras, "Qy_del_item", documento::sql_apaga_item("itens_pedidos_compras")};
    fb::Query Qy_get_item{cx.trans_Notas_Compras, "Qy_get_item",
                          "select * from itens_pedidos_compras where cod_item=:cod_item"};
    fb::Query Qy_itens_pedido{cx.trans_Notas_Compras, "Qy_itens_pedido",
                              "select cod_produto, quantidade from itens_pedidos_compras where cod_pedido=:cod_pedido"};
    // Deleting an order (documento.exclui): its items, then its header, in one commit.
    fb::Query Qy_del_lixo{cx.trans_Notas_Compras, "Qy_del_lixo",
                          "delete from itens_pedidos_compras where cod_pedido=:cod_pedido"};
    fb::Query Qy_del{cx.trans_Notas_Compras, "Qy_del", "delete from pedidos_compras where cod_pedido=:cod_pedido"};
    // Marks the order with the purchase invoice made from it, inside that invoice's first
    // save (the same transaction).
    fb::Query Qy_up_nota2{cx.trans_Notas_Compras, "Qy_up_nota2",
                          "update pedidos_compras set cod_nota=:cod_nota where cod_pedido=:cod_pedido"};

    // The purchase order being edited: its items, its save and its deletion.
    documento::TDocumento documento{definicao()};

private:
    // The header's table, key and the columns the entry window writes, for Qy_ins and Qy_up.
    static db::Escrita cabecalho();
    documento::Definicao definicao();
};

extern Tdmpedidos_compras* dmpedidos_compras;
