#pragma once
// The purchase invoices' named queries and their document (items putting their quantity
// into stock, save, deletion), in the purchase document transaction.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"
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
    fb::Query Qy_ins{
        cx.trans_Notas_Compras, "Qy_ins",
        "insert into notas_compras (\n"
        "  COD_EMPRESA, NUM_NOTA, COD_FORNECEDOR, COD_NATUREZA, DATA_EMISSAO, DATA_SAIDA, DADOS_ADICIONAIS,\n"
        "  COD_TRANSPORTADORA, PLACA, ESTADO_PLACA, FRETE, QUANTIDADE, ESPECIE, MARCA, NUMERO, PESO_BRUTO,\n"
        "  PESO_LIQUIDO, ICMS, BASE_REDUZIDA_ICMS, VALOR_FRETE, VALOR_SEGURO, OUTRAS_DESPESAS, CASAS_DECIMAIS,\n"
        "  FATURAS, FATURA1_NUMERO, FATURA1_VENC, FATURA1_VALOR, FATURA1_PAGO, FATURA2_NUMERO, FATURA2_VENC,\n"
        "  FATURA2_VALOR, FATURA2_PAGO, FATURA3_NUMERO, FATURA3_VENC, FATURA3_VALOR, FATURA3_PAGO)\n"
        "values (\n"
        "  :COD_EMPRESA, :NUM_NOTA, :COD_FORNECEDOR, :COD_NATUREZA, :DATA_EMISSAO, :DATA_SAIDA, :DADOS_ADICIONAIS,\n"
        "  :COD_TRANSPORTADORA, :PLACA, :ESTADO_PLACA, :FRETE, :QUANTIDADE, :ESPECIE, :MARCA, :NUMERO, :PESO_BRUTO,\n"
        "  :PESO_LIQUIDO, :ICMS, :BASE_REDUZIDA_ICMS, :VALOR_FRETE, :VALOR_SEGURO, :OUTRAS_DESPESAS, :CASAS_DECIMAIS,\n"
        "  :FATURAS, :FATURA1_NUMERO, :FATURA1_VENC, :FATURA1_VALOR, :FATURA1_PAGO, :FATURA2_NUMERO, :FATURA2_VENC,\n"
        "  :FATURA2_VALOR, :FATURA2_PAGO, :FATURA3_NUMERO, :FATURA3_VENC, :FATURA3_VALOR, :FATURA3_PAGO)\n"
        "returning COD_NOTA"};
    fb::Query Qy_up{
        cx.trans_Notas_Compras, "Qy_up",
        "update notas_compras set\n"
        "  COD_EMPRESA=:COD_EMPRESA, NUM_NOTA=:NUM_NOTA, COD_FORNECEDOR=:COD_FORNECEDOR, COD_NATUREZA=:COD_NATUREZA,\n"
        "  DATA_EMISSAO=:DATA_EMISSAO, DATA_SAIDA=:DATA_SAIDA, DADOS_ADICIONAIS=:DADOS_ADICIONAIS,\n"
        "  COD_TRANSPORTADORA=:COD_TRANSPORTADORA, PLACA=:PLACA, ESTADO_PLACA=:ESTADO_PLACA, FRETE=:FRETE,\n"
        "  QUANTIDADE=:QUANTIDADE, ESPECIE=:ESPECIE, MARCA=:MARCA, NUMERO=:NUMERO, PESO_BRUTO=:PESO_BRUTO,\n"
        "  PESO_LIQUIDO=:PESO_LIQUIDO, ICMS=:ICMS, BASE_REDUZIDA_ICMS=:BASE_REDUZIDA_ICMS, VALOR_FRETE=:VALOR_FRETE,\n"
        "  VALOR_SEGURO=:VALOR_SEGURO, OUTRAS_DESPESAS=:OUTRAS_DESPESAS, CASAS_DECIMAIS=:CASAS_DECIMAIS,\n"
        "  FATURAS=:FATURAS, FATURA1_NUMERO=:FATURA1_NUMERO, FATURA1_VENC=:FATURA1_VENC,\n"
        "  FATURA1_VALOR=:FATURA1_VALOR, FATURA1_PAGO=:FATURA1_PAGO, FATURA2_NUMERO=:FATURA2_NUMERO,\n"
        "  FATURA2_VENC=:FATURA2_VENC, FATURA2_VALOR=:FATURA2_VALOR, FATURA2_PAGO=:FATURA2_PAGO,\n"
        "  FATURA3_NUMERO=:FATURA3_NUMERO, FATURA3_VENC=:FATURA3_VENC, FATURA3_VALOR=:FATURA3_VALOR,\n"
        "  FATURA3_PAGO=:FATURA3_PAGO\n"
        "where COD_NOTA=:COD_NOTA"};
    // Re-points the items of the unsaved invoice (:cod_nota = -1) to its new key.
    fb::Query Qy_up_cod{cx.trans_Notas_Compras, "Qy_up_cod",
                        "update itens_compras set cod_nota=:novo_cod where cod_nota=:cod_nota"};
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
    fb::Query Qy_ins_item{cx.trans_Notas_Compras, "Qy_ins_item",
                          "insert into itens_compras (CF, COD_NOTA, COD_PRODUTO, IPI, MEDIDA, PRECO, QUANTIDADE, ST,"
                          " ORDEM_COMPRA, INSUMOS)\n"
                          "values (:CF, :COD_NOTA, :COD_PRODUTO, :IPI, :MEDIDA, :PRECO, :QUANTIDADE, :ST,"
                          " :ORDEM_COMPRA, :INSUMOS)\n"
                          "returning COD_ITEM"};
    fb::Query Qy_up_item{cx.trans_Notas_Compras, "Qy_up_item",
                         "update itens_compras set CF=:CF, COD_NOTA=:COD_NOTA, COD_PRODUTO=:COD_PRODUTO, IPI=:IPI,\n"
                         "  MEDIDA=:MEDIDA, PRECO=:PRECO, QUANTIDADE=:QUANTIDADE, ST=:ST, ORDEM_COMPRA=:ORDEM_COMPRA,\n"
                         "  INSUMOS=:INSUMOS\n"
                         "where COD_ITEM=:COD_ITEM"};
    fb::Query Qy_del_item{cx.trans_Notas_Compras, "Qy_del_item", "delete from itens_compras where cod_item=:cod_item"};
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
    documento::Definicao definicao();
};

extern Tdmnotas_compras* dmnotas_compras;
