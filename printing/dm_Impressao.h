#pragma once
// Named queries of MODELOS and OBEJETOS_MODELOS, and reading and saving the print model.
// Only model 0 is ever read for printing or written: its key is in every statement.
#include "db/DataAccess.h"
#include "db/Dm_Conexao.h"
#include "printing/ModeloImpressao.h"

#include <QStringList>

#include <array>
#include <span>

class TDmImpressao
{
public:
    explicit TDmImpressao(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    fb::Query qy_modelos{cx.Transaction, "qy_modelos", "select * from modelos order by nome"};
    fb::Query qy_lista{cx.Transaction, "qy_lista", "select * from modelos order by nome"};
    fb::Query qy_leitura{cx.Transaction, "qy_leitura", "select * from modelos where cod_modelo = 0"};
    fb::Query qy_lista_objeto{cx.Transaction, "qy_lista_objeto",
                              "select * from obejetos_modelos where cod_modelo = 0 and tipo = :tipo"
                              " order by cod_objeto"};
    fb::Query qy_lista_ob{cx.Transaction, "qy_lista_ob",
                          "select * from obejetos_modelos where cod_modelo = 0 order by cod_objeto"};
    fb::Query Qy_del_lixo{cx.Trans_Update, "Qy_del_lixo", "delete from obejetos_modelos where cod_modelo = 0"};
    fb::Query Qy_ins_objeto{cx.Trans_Update, "Qy_ins_objeto",
                            "insert into obejetos_modelos (cod_modelo, tipo, ini, cod_banda)"
                            " values (0, :tipo, :ini, :cod_banda)"};
    fb::Query qy_up{cx.Trans_Update, "qy_up",
                    "update modelos set nome = :nome, pag_largura = :pag_largura,"
                    " pag_comprimento = :pag_comprimento, margem_esquerda = :margem_esquerda,"
                    " margem_direita = :margem_direita, margem_superior = :margem_superior,"
                    " margem_inferior = :margem_inferior, header = :header, detail = :detail,"
                    " footer = :footer where cod_modelo = 0"};
    // Creates the model row when a save finds it missing (same parameters as qy_up).
    fb::Query qy_ins_modelo{cx.Trans_Update, "qy_ins_modelo",
                            "insert into modelos (cod_modelo, nome, pag_largura, pag_comprimento,"
                            " margem_esquerda, margem_direita, margem_superior, margem_inferior,"
                            " header, detail, footer) values (0, :nome, :pag_largura, :pag_comprimento,"
                            " :margem_esquerda, :margem_direita, :margem_superior, :margem_inferior,"
                            " :header, :detail, :footer)"};

    // The order in which the designer and the printout read the kinds.
    static constexpr std::array kOrdemDesigner = {modelo::Tipo::Texto, modelo::Tipo::Espaco, modelo::Tipo::Banco,
                                                  modelo::Tipo::Linha, modelo::Tipo::Figura};
    static constexpr std::array kOrdemImpressao = {modelo::Tipo::Texto, modelo::Tipo::Banco, modelo::Tipo::Espaco};

    struct Leitura
    {
        modelo::Modelo modelo;
        bool tem_linha = false; // the MODELOS row 0 exists (else every measure is 0)
        QStringList erros;      // one message per object left out (damaged image)
    };
    // Reads model 0: the measures, then the objects of each kind in `ordem`, each kind by
    // COD_OBJETO; only the first ESPAÇO row. An object whose image is refused is left
    // out with its message; the others still load.
    Leitura le_modelo(std::span<const modelo::Tipo> ordem);

    // Saves model 0 as one unit of work: the old objects deleted, the new ones inserted
    // (the ESPAÇO box first, then TEXTO, BANCO, LINHA, FIGURA each by index, so the keys
    // keep the indices), the measures written with NOME "NOTA" (the row created when
    // missing), one commit. On failure throws fb::Error and the stored model is unchanged.
    void salva(const modelo::Modelo& m);

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmImpressao* DmImpressao;
