/*
 * The carriers' list sets up TFrRegistro with name and phone columns, DmTransportadoras' list and
 * count, and a deletion refused while a sales invoice uses the carrier. The constructor adds only
 * the name search; formulario supplies the carrier form for insertion and alteration.
 */
#include "registries/transportadoras/Fr_Transportadoras.h"

#include "registries/transportadoras/Dm_Transportadoras.h"
#include "registries/transportadoras/F_Cad_Transportadoras.h"

TFrTransportadoras::TFrTransportadoras(QWidget* parent)
    : TFrRegistro(
        parent, {.titulo = " Lista de Transportadoras ",
                 .lista = &DmTransportadoras->Qy_lista,
                 .contagem = &DmTransportadoras->Qy_conta,
                 .chave = "COD_TRANSPORTADORA",
                 .campoNome = "NOME",
                 .colunas = {{.title = "Nome", .field = "NOME", .width = 360}, {.title = "Telefone", .field = "FONE"}},
                 .dicaInserir = "Inserir Transportadoras",
                 .dicaAlterar = "Alterar Transportadora",
                 .dicaExcluir = "Excluir Transportadora",
                 // Only sales invoices hold a carrier back; orders and purchase invoices do not.
                 .exclusao = {.verifica = &DmTransportadoras->Qy_associacoes,
                              .emUso = "Não é possível excluir a transportadora selecionada, pois há notas "
                                       "fiscais associadas a mesma.",
                              .pergunta = "Você realmente deseja excluir esta transportadora?",
                              .apaga = &DmTransportadoras->Qy_del}})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrTransportadoras::formulario()
{
    return TFCad_Transportadoras::instancia();
}
