#pragma once
// The sales invoices' named queries and their document (items, stock, save, deletion).
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "patterns/Documento.h"
#include "db/Dm_Conexao.h"
#include "db/Escrita.h"

#include <optional>

class TDmNotas
{
public:
    explicit TDmNotas(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // ---- The list (reading transaction) ----
    // Every invoice with its customer and company; the list frame puts its conditions in
    // {filtro} and the chosen order in {ordem}, and Qy_conta counts over the same filter.
    // The search fields are all columns of NOTAS, and an invoice's customer and company
    // cannot be deleted (their registries refuse it), so Qy_conta counts NOTAS alone:
    // the same number as the joined list, without reading a customer per invoice.
    // "first" tells the server the list is read from its top, a page at a time: it then
    // walks the index of the chosen order instead of sorting every invoice first, and
    // still sorts when a selective search makes that cheaper.
    fb::Query Qy_lista{
        cx.Transaction,
        "Qy_lista",
        "select first 1000000000 n.*, c.nome as cliente, c.cnpj, c.endereco, c.bairro, c.cep, c.cidade, c.fone1, c.estado,"
        " c.insc_estadual, e.nome as empresa{nfe}\n"
        "from notas n join clientes c on c.cod_cliente = n.cod_cliente"
        " join empresas e on e.cod_empresa = n.cod_empresa\n"
        "where n.cod_nota <> -1 {filtro}\n"
        "{ordem}",
        {{"ordem", "order by n.num_nota"}}};
    fb::Query Qy_conta{cx.Transaction, "Qy_conta",
                       conta_lista("notas n", "n.cod_nota", -1)};

    // ---- Number proposal and check (committed rows) ----
    // Numbers of 7000 and above are typed by hand and never proposed from.
    fb::Query Qy_prox_nota{
        cx.Transaction, "Qy_prox_nota",
        "select max(num_nota) +1 as prox_nota from notas where cod_empresa=:cod_empresa and num_nota < 7000"};
    // The same past the numbers voided at the authority in the company's series, where the
    // database has them: the first number after the last that is not voided.
    fb::Query Qy_prox_nota_nfe{
        cx.Transaction, "Qy_prox_nota_nfe",
        "with ult as (select max(num_nota) + 1 as n from notas where cod_empresa=:cod_empresa and num_nota < 7000),\n"
        "inut as (select i.num_inicial, i.num_final from nfe_inutilizadas i\n"
        "  join empresas e on e.cod_empresa = i.cod_empresa and e.nfe_serie = i.serie\n"
        "  where i.cod_empresa = :cod_empresa)\n"
        "select min(c.n) as prox_nota from\n"
        "  (select n from ult union all select inut.num_final + 1 from inut, ult where inut.num_final >= ult.n) c\n"
        "where not exists (select 1 from inut where c.n between inut.num_inicial and inut.num_final)"};
    fb::Query Qy_existe{cx.Transaction, "Qy_existe",
                        "select cod_nota from notas where cod_nota<>:cod_nota and num_nota=:num_nota_novo and "
                        "cod_empresa=:cod_empresa"};

    // ---- The document (Trans_Notas) ----
    fb::Query Qy_get_nota{cx.Trans_Notas, "Qy_get_nota", "select * from notas where cod_nota=:cod_nota"};
    fb::Query Qy_ins{cx.Trans_Notas, "Qy_ins", db::insercao(cabecalho())};
    fb::Query Qy_up{cx.Trans_Notas, "Qy_up", db::alteracao(cabecalho())};
    // Re-points the items of the unsaved invoice (:cod_nota = -1) to its new key.
    fb::Query Qy_up_cod{cx.Trans_Notas, "Qy_up_cod", documento::sql_repoe_itens("itens", "cod_nota")};
    // The item grid: the items with their product's code and name.
    fb::Query Qy_itens_ex{cx.Trans_Notas, "Qy_itens_ex",
                          "select i.*, p.codigo, p.nome as produto from itens i\n"
                          "  left join produtos p on p.cod_produto = i.cod_produto\n"
                          "where i.cod_nota = :cod_nota order by i.cod_item"};
    // The item sums when sale prices include IPI ...
    fb::Query Qy_Totais1{cx.Trans_Notas, "Qy_Totais1", core::sql_totais("itens", "cod_nota", true)};
    // ... and when IPI comes on top.
    fb::Query Qy_Totais2{cx.Trans_Notas, "Qy_Totais2", core::sql_totais("itens", "cod_nota", false)};
    fb::Query Qy_ins_item{cx.Trans_Notas, "Qy_ins_item", documento::sql_insere_item("itens", "cod_nota", false)};
    fb::Query Qy_up_item{cx.Trans_Notas, "Qy_up_item", documento::sql_altera_item("itens", "cod_nota", false)};
    fb::Query Qy_del_item{cx.Trans_Notas, "Qy_del_item", documento::sql_apaga_item("itens")};
    fb::Query Qy_get_item{cx.Trans_Notas, "Qy_get_item", "select * from itens where cod_item=:cod_item"};
    fb::Query Qy_estoque{cx.Trans_Notas, "Qy_estoque",
                         "update produtos set quantidade=quantidade + :quantidade where cod_produto=:cod_produto"};
    fb::Query Qy_itens_nota{cx.Trans_Notas, "Qy_itens_nota",
                            "select cod_produto, quantidade from itens where cod_nota=:cod_nota"};
    fb::Query Qy_del_itens{cx.Trans_Notas, "Qy_del_itens", "delete from itens where cod_nota=:cod_nota"};
    fb::Query Qy_del{cx.Trans_Notas, "Qy_del", "delete from notas where cod_nota=:cod_nota"};
    // Sales orders made into the invoice become not invoiced again when it is deleted.
    fb::Query Qy_up_nota{cx.Trans_Notas, "Qy_up_nota", "update pedidos set cod_nota=-1 where cod_nota=:cod_nota"};
    // The invoice's NF-e document, for its DANFE: the nfeProc once authorised, else the
    // signed NFe; committed rows only.
    fb::Query Qy_xml_nfe{cx.Transaction, "Qy_xml_nfe",
                         "select coalesce(xml_proc, xml) as xml from notas_nfe where cod_nota=:cod_nota"};
    fb::Query Qy_tem_xml_nfe{cx.Transaction, "Qy_tem_xml_nfe",
                             "select 1 from notas_nfe where cod_nota=:cod_nota\n"
                             "  and (xml is not null or xml_proc is not null)"};

    // The invoice's NF-e generated and not sent yet (NOTAS_NFE state 1): altering the
    // invoice discards it, inside the document transaction, so abandoning keeps it.
    fb::Query Qy_nfe_gerada{cx.Transaction, "Qy_nfe_gerada",
                            "select count(*) from notas_nfe where cod_nota=:cod_nota and situacao=1"};
    fb::Query Qy_descarta_nfe{cx.Trans_Notas, "Qy_descarta_nfe",
                              "delete from notas_nfe where cod_nota=:cod_nota and situacao=1"};
    // The NF-e's state, which decides whether the invoice may still change (where the
    // database has the NF-e data): as committed, and locked in the document transaction
    // for its write.
    fb::Query Qy_situacao_nfe{cx.Transaction, "Qy_situacao_nfe",
                              "select situacao from notas_nfe where cod_nota=:cod_nota"};
    fb::Query Qy_trava_nfe{cx.Trans_Notas, "Qy_trava_nfe",
                           "select situacao from notas_nfe where cod_nota=:cod_nota with lock"};

    // False also on a database without the NF-e data.
    bool nfe_gerada(int cod_nota);

    // The database holds the NF-e's events, voiding and contingency: the list then shows
    // each invoice's NF-e state (NFE_SITUACAO) and its actions with the authority.
    bool eventos_nfe = false;
    // The invoice's NF-e state as committed now (db::SituacaoNfe).
    int situacao_nfe(int cod_nota);
    // Whether the company sends its NF-e through its SVC (tpEmis 6 or 7) as committed
    // now; none for no such company or a database without the NF-e's events.
    fb::Query Qy_contingencia{cx.Transaction, "Qy_contingencia",
                              "select case when nfe_contingencia in (6, 7) then 1 else 0 end from empresas\n"
                              "where cod_empresa=:cod_empresa"};
    std::optional<bool> em_contingencia(int cod_empresa);

    // The invoice being edited: its items with their stock, its save and its deletion.
    documento::TDocumento documento{definicao()};

    // The invoice's stored NF-e XML; empty when it has none, or on a database without
    // the NF-e data.
    QByteArray xml_nfe(int cod_nota);
    bool tem_xml_nfe(int cod_nota);

private:
    // The header's table, key and the columns the entry window writes, for Qy_ins and Qy_up.
    static db::Escrita cabecalho();
    documento::Definicao definicao();
};

extern TDmNotas* DmNotas;
