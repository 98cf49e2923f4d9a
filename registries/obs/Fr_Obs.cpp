#include "registries/obs/Fr_Obs.h"

#include "platform/ui/Msg.h"
#include "registries/obs/Dm_Obs.h"
#include "registries/obs/F_Cad_Obs.h"

#include <QLineEdit>

TFrObs::TFrObs(QWidget* parent)
    : TFrRegistro(parent, {" Lista de Observações ",
                           &DmObs->Qy_lista,
                           "COD",
                           "NOME",
                           {{"Nome", "NOME"}},
                           "Inserir Observação",
                           "Alterar Observação",
                           "Excluir Observação"})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrObs::formulario()
{
    return TFCad_Obs::instancia();
}

// Nothing refers to an observation text: the documents copy it.
void TFrObs::exclui(int chave)
{
    if (!ui::question(this, "Você realmente deseja excluir esta observação?"))
        return;
    if (apaga(DmObs->Qy_del, chave))
        DmObs->abre_lookups();
}
