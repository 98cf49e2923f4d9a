#include "registries/transportadoras/Fr_Transportadoras.h"

#include "registries/transportadoras/Dm_Transportadoras.h"
#include "registries/transportadoras/F_Cad_Transportadoras.h"

TFrTransportadoras::TFrTransportadoras(QWidget* parent)
    : TFrRegistro(parent, {" Lista de Transportadoras ",
                           &DmTransportadoras->Qy_lista,
                           "COD_TRANSPORTADORA",
                           "NOME",
                           {{"Nome", "NOME", {}, Qt::AlignLeft | Qt::AlignVCenter, {}, 360}, {"Telefone", "FONE"}},
                           "Inserir Transportadoras",
                           "Alterar Transportadora",
                           "Excluir Transportadora"})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrTransportadoras::formulario()
{
    return TFCad_Transportadoras::instancia();
}

// Only sales invoices hold a carrier back; orders and purchase invoices do not.
void TFrTransportadoras::exclui(int chave)
{
    exclui_registro(chave, &DmTransportadoras->Qy_associacoes,
                    "Não é possível excluir a transportadora selecionada, pois há notas fiscais associadas a mesma.",
                    "Você realmente deseja excluir esta transportadora?", DmTransportadoras->Qy_del);
}
