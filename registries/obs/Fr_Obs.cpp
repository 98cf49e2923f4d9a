/*
 * Lists observation texts by name from Qy_lista with a name search, and opens TFCad_Obs to insert
 * or alter. Deletion is given no usage query, only the question and Qy_del.
 */
#include "registries/obs/Fr_Obs.h"

#include "registries/obs/Dm_Obs.h"
#include "registries/obs/F_Cad_Obs.h"

// reabre is "obs", the lookup group under which TDmObs registers Qy_obs.
TFrObs::TFrObs(QWidget* parent)
    : TFrRegistro(parent, {.titulo = " Lista de Observações ",
                           .lista = &DmObs->Qy_lista,
                           .contagem = &DmObs->Qy_conta,
                           .chave = "COD",
                           .campoNome = "NOME",
                           .colunas = {{.title = "Nome", .field = "NOME"}},
                           .dicaInserir = "Inserir Observação",
                           .dicaAlterar = "Alterar Observação",
                           .dicaExcluir = "Excluir Observação",
                           // Nothing refers to an observation text: the documents copy it.
                           .exclusao = {.pergunta = "Você realmente deseja excluir esta observação?",
                                        .apaga = &DmObs->Qy_del,
                                        .reabre = "obs"}})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrObs::formulario()
{
    return TFCad_Obs::instancia();
}
