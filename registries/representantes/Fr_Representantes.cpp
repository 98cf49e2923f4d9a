/*
 * The representatives' list sets up TFrRegistro with name and commission columns,
 * DmRepresentantes' list and count, and a deletion guarded by Qy_associacoes. A representative
 * that any customer still names is refused with the emUso message. Otherwise the user is asked the
 * pergunta, the row is deleted with Qy_del, and the "representantes" lookup is reopened. The
 * constructor adds only the name search; formulario supplies the register form.
 */
#include "registries/representantes/Fr_Representantes.h"

#include "registries/representantes/Dm_Representantes.h"
#include "registries/representantes/F_Cad_Representantes.h"

TFrRepresentantes::TFrRepresentantes(QWidget* parent)
    : TFrRegistro(parent, {.titulo = " Lista de Representantes ",
                           .lista = &DmRepresentantes->Qy_lista,
                           .contagem = &DmRepresentantes->Qy_conta,
                           .chave = "COD_REPRESENTANTE",
                           .campoNome = "NOME",
                           .colunas = {{.title = "Nome", .field = "NOME", .width = 360},
                                       // The stored number is already the percentage.
                                       {.title = "Comissão",
                                        .field = "COMISSAO",
                                        .format = "#,##0.00%",
                                        .align = Qt::AlignRight | Qt::AlignVCenter}},
                           .dicaInserir = "Inserir Representante",
                           .dicaAlterar = "Alterar Representante",
                           .dicaExcluir = "Excluir Representante",
                           // The customer form's lookup must not offer it any more.
                           .exclusao = {.verifica = &DmRepresentantes->Qy_associacoes,
                                        .emUso = "Não é possível excluir o representante selecionado, pois há clientes "
                                                 "associados ao mesma.",
                                        .pergunta = "Você realmente deseja excluir este representante?",
                                        .apaga = &DmRepresentantes->Qy_del,
                                        .reabre = "representantes"}})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrRepresentantes::formulario()
{
    return TFCad_Representantes::instancia();
}
