#include "registries/representantes/Fr_Representantes.h"

#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "registries/representantes/Dm_Representantes.h"
#include "registries/representantes/F_Cad_Representantes.h"

#include <QLineEdit>

TFrRepresentantes::TFrRepresentantes(QWidget* parent)
    : TFrRegistro(parent, {" Lista de Representantes ",
                           &DmRepresentantes->Qy_lista,
                           "COD_REPRESENTANTE",
                           "NOME",
                           {{"Nome", "NOME", {}, Qt::AlignLeft | Qt::AlignVCenter, {}, 360},
                            // The stored number is already the percentage.
                            {"Comissão", "COMISSAO", "#,##0.00%", Qt::AlignRight | Qt::AlignVCenter}},
                           "Inserir Representante",
                           "Alterar Representante",
                           "Excluir Representante"})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrRepresentantes::formulario()
{
    return TFCad_Representantes::instancia();
}

void TFrRepresentantes::exclui(int chave)
{
    const std::optional<bool> temClientes = tem_associacoes(DmRepresentantes->Qy_associacoes, chave);
    if (!temClientes)
        return;
    if (*temClientes) {
        ui::information(this, "Não é possível excluir o representante selecionado, pois há clientes associados ao mesma.");
        return;
    }
    if (!ui::question(this, "Você realmente deseja excluir este representante?"))
        return;
    // The customer form's lookup must not offer it any more.
    if (apaga(DmRepresentantes->Qy_del, chave))
        DmRepresentantes->abre_lookups();
}
