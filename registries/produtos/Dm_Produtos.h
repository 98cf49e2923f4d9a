#pragma once
// Named queries of PRODUTOS.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"

class TDmProdutos
{
public:
    explicit TDmProdutos(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // The code lookup. The code is the column itself, not a cast of it: a long list's
    // band and a typed code are bounds on it, which only the column's index serves (a
    // cast to a longer text compares, orders and shows the same, and walks the index
    // from its first entry).
    fb::Query Qy_produtos{
        cx.Transaction, "Qy_produtos",
        "select codigo, CF, cod_produto, IPI, medida, nome, peso, quantidade, ST, "
        "preco, insumos, preco_compra, st_compra, ipi_compra, cf_compra from produtos order by produtos.codigo, nome"};
    fb::Query Qy_produtos2{cx.Transaction, "Qy_produtos2", "select * from produtos order by nome, codigo"};

    // The list; the list frame fills {filtro} with the search conditions and {ordem}
    // with the order chosen.
    fb::Query Qy_lista{cx.Transaction,
                       "Qy_lista",
                       "select * from produtos\n"
                       "where cod_produto <> -10 {filtro}\n"
                       "{ordem}",
                       {{"ordem", "order by codigo"}}};
    fb::Query Qy_conta{cx.Transaction, "Qy_conta", conta_lista("produtos", "cod_produto", -10)};
    fb::Query Qy_existe{cx.Transaction, "Qy_existe",
                        "select cod_produto from produtos where nome<>:nome_ex and nome=:nome_novo"};
    fb::Query Qy_existe_codigo{
        cx.Transaction, "Qy_existe_codigo",
        "select cod_produto from produtos where codigo not like :codigo_ex and codigo like :codigo_novo"};
    fb::Query Qy_ins{cx.Trans_Update, "Qy_ins",
                     "insert into produtos (CF, CODIGO, IPI, MEDIDA, NOME, PESO, PRECO, QUANTIDADE, ST, INSUMOS,\n"
                     "  preco_compra, IPI_COMPRA, ST_COMPRA, CF_COMPRA{nfe_colunas})\n"
                     "values (:CF, :CODIGO, :IPI, :MEDIDA, :NOME, :PESO, :PRECO, :QUANTIDADE, :ST, :INSUMOS,\n"
                     "  :preco_compra, :IPI_COMPRA, :ST_COMPRA, :CF_COMPRA{nfe_valores})\n"
                     "returning cod_produto"};
    fb::Query Qy_up{cx.Trans_Update, "Qy_up",
                    "update produtos set CF=:CF, CODIGO=:CODIGO, IPI=:IPI, MEDIDA=:MEDIDA, NOME=:NOME, PESO=:PESO,\n"
                    "  PRECO=:PRECO, QUANTIDADE=:QUANTIDADE, ST=:ST, INSUMOS=:INSUMOS, preco_compra=:preco_compra,\n"
                    "  IPI_COMPRA=:IPI_COMPRA, ST_COMPRA=:ST_COMPRA, CF_COMPRA=:CF_COMPRA{nfe}\n"
                    "where cod_produto=:cod_produto"};
    fb::Query Qy_del{cx.Trans_Update, "Qy_del", "delete from produtos where cod_produto=:cod_produto"};
    fb::Query Qy_associacoes{cx.Transaction, "Qy_associacoes",
                             "select cod_produto from itens where cod_produto=:cod_produto"};
    fb::Query Qy_get_dados{cx.Transaction, "Qy_get_dados", "select * from produtos where cod_produto=:cod_produto"};

    // Moves every sales invoice item from one product to another (product replacement);
    // {nfe} keeps out the invoices whose NF-e went to the authority and was not refused.
    fb::Query Qy_troca_itens{cx.Trans_Update, "Qy_troca_itens",
                             "update itens set cod_produto=:novo_cod where cod_produto=:cod_produto{nfe}"};
    // The invoices holding the product that the replacement leaves as they are.
    fb::Query Qy_troca_fixas{cx.Trans_Update, "Qy_troca_fixas",
                             "select count(distinct i.cod_nota) from itens i\n"
                             "  join notas_nfe nf on nf.cod_nota = i.cod_nota\n"
                             "where i.cod_produto = :cod_produto and nf.situacao not in ({livres})"};
    // How many invoices the replacement leaves because of their NF-e, in the write's
    // transaction; 0 on a database without the NF-e data.
    int notas_fixas_na_troca(int cod_produto);
    // Invoices holding the product whose NF-e was generated and not sent: the replacement
    // discards those files in its own transaction.
    fb::Query Qy_troca_nfe{cx.Transaction, "Qy_troca_nfe",
                           "select count(*) from notas_nfe nf\n"
                           "where nf.situacao = 1 and exists (select 1 from itens i\n"
                           "  where i.cod_nota = nf.cod_nota and i.cod_produto = :cod_produto)"};
    fb::Query Qy_troca_descarta_nfe{cx.Trans_Update, "Qy_troca_descarta_nfe",
                                    "delete from notas_nfe nf\n"
                                    "where nf.situacao = 1 and exists (select 1 from itens i\n"
                                    "  where i.cod_nota = nf.cod_nota and i.cod_produto = :cod_produto)"};
    // How many; 0 also on a database without the NF-e data.
    int notas_com_nfe_gerada(int cod_produto);

    // The product's NF-e data, written by the form where the database has it.
    static const QStringList colunas_nfe;

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmProdutos* DmProdutos;
