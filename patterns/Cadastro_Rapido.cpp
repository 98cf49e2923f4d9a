#include "patterns/Cadastro_Rapido.h"

#include "db/Dm_Conexao.h"
#include "patterns/F_Cad_Registro.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"

namespace registro {

namespace {

// The lookup lists of every form, so that the calling lookup holds the written record.
void rele_listas()
{
    DmConexao->lookups.reabre();
}

} // namespace

bool insercao_rapida(TFCad_Registro& form, ui::LookupBox& lookup)
{
    form.modo_insercao(true);
    form.exec();
    if (!form.gravou)
        return false;
    // Never the largest key: on a shared server another user's record may be newer.
    const int key = form.cod_gravado;
    rele_listas();
    lookup.setKey(key);
    return true;
}

bool alteracao_rapida(TFCad_Registro& form, ui::LookupBox& lookup, fb::Query& qy_get_dados, const QString& campoNome)
{
    const int key = lookup.key();
    if (key == -1)
        return false;
    qy_get_dados.close();
    qy_get_dados.setInt(qy_get_dados.paramNames().value(0), key);
    qy_get_dados.open();
    if (qy_get_dados.isEmpty()) {
        qy_get_dados.close();
        return false;
    }
    form.modo_alteracao(key, qy_get_dados.asString(campoNome), campoNome);
    form.carrega(qy_get_dados);
    qy_get_dados.close();
    form.exec();
    if (!form.gravou)
        return false;
    lookup.setKey(-1);
    rele_listas();
    lookup.setKey(key);
    return true;
}

} // namespace registro
