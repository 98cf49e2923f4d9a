#pragma once
// Named queries of FORNECEDORES.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"

class Tdmfornecedores
{
public:
    explicit Tdmfornecedores(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    fb::Query qy_fornecedor{cx.Transaction, "qy_fornecedor", "select * from fornecedores order by nome"};

    // The list; the list frame fills {filtro} with the search conditions.
    fb::Query Qy_lista{cx.Transaction, "Qy_lista",
                       "select * from fornecedores\n"
                       "where cod_fornecedor <> -10 {filtro}\n"
                       "order by nome"};
    fb::Query Qy_conta{cx.Transaction, "Qy_conta", conta_lista("fornecedores", "cod_fornecedor", -10)};
    fb::Query Qy_existe{cx.Transaction, "Qy_existe", "select cod_fornecedor from fornecedores where nome=:nome"};
    fb::Query Qy_ins{cx.Trans_Update, "Qy_ins",
                     "insert into fornecedores (BAIRRO, CEP, CIDADE, CNPJ, EMAIL, ENDERECO, ESTADO, FONE1, FONE2,\n"
                     "  FONE3, INSC_ESTADUAL, NOME, OBS, RESPONSAVEL)\n"
                     "values (:BAIRRO, :CEP, :CIDADE, :CNPJ, :EMAIL, :ENDERECO, :ESTADO, :FONE1, :FONE2,\n"
                     "  :FONE3, :INSC_ESTADUAL, :NOME, :OBS, :RESPONSAVEL)\n"
                     "returning cod_fornecedor"};
    fb::Query Qy_up{cx.Trans_Update, "Qy_up",
                    "update fornecedores set BAIRRO=:BAIRRO, CEP=:CEP, CIDADE=:CIDADE, CNPJ=:CNPJ, EMAIL=:EMAIL,\n"
                    "  ENDERECO=:ENDERECO, ESTADO=:ESTADO, FONE1=:FONE1, FONE2=:FONE2, FONE3=:FONE3,\n"
                    "  INSC_ESTADUAL=:INSC_ESTADUAL, NOME=:NOME, OBS=:OBS, RESPONSAVEL=:RESPONSAVEL\n"
                    "where cod_fornecedor=:cod_fornecedor"};
    fb::Query Qy_del{cx.Trans_Update, "Qy_del", "delete from fornecedores where cod_fornecedor=:cod_fornecedor"};
    // Only purchase invoices hold a supplier back; purchase orders do not.
    fb::Query Qy_associacoes{cx.Transaction, "Qy_associacoes",
                             "select cod_fornecedor from notas_compras where cod_fornecedor=:cod_fornecedor"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern Tdmfornecedores* dmfornecedores;
