#include "nfe/emissao/Dm_Transmissao.h"

#include "db/Upgrade.h"

TDmTransmissao::TDmTransmissao(TDmConexao& conexao) : cx(conexao)
{
    // The company's contingency, where the database has it.
    if (db::versao(cx.Db) >= db::kVersaoEventosNfe)
        Qy_emitente.setSlot("contingencia", ", e.nfe_contingencia");
}
