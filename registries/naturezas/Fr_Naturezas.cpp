/*
 * Lists natures of operation from Qy_lista, counted by Qy_conta. The list offers a name search and
 * a choice of order by CFOP or by description, and opens the shared TFCad_Naturezas form to insert
 * or alter. For deletion the frame is given Qy_associacoes, which looks in notas for the nature's
 * key, together with the in-use message.
 */
#include "registries/naturezas/Fr_Naturezas.h"

#include "registries/naturezas/Dm_Naturezas.h"
#include "registries/naturezas/F_Cad_Naturezas.h"

TFrNaturezas::TFrNaturezas(QWidget* parent)
    : TFrRegistro(parent, {.titulo = " Lista de Naturezas de Operação ",
                           .lista = &DmNaturezas->Qy_lista,
                           .contagem = &DmNaturezas->Qy_conta,
                           .chave = "COD_NATUREZA",
                           .campoNome = "NATUREZA",
                           .colunas = {{.title = "CFOP ", .field = "CFOP", .width = 70},
                                       {.title = "Natureza", .field = "NATUREZA"}},
                           .dicaInserir = "Inserir Natureza",
                           .dicaAlterar = "Alterar Natureza",
                           .dicaExcluir = "Excluir Natureza",
                           // Only sales invoices hold a nature back; orders and purchase invoices do not.
                           .exclusao = {.verifica = &DmNaturezas->Qy_associacoes,
                                        .emUso = "Não é possível excluir a natureza selecionada, pois há notas fiscais "
                                                 "associadas a mesma.",
                                        .pergunta = "Você realmente deseja excluir este natureza?",
                                        .apaga = &DmNaturezas->Qy_del}})
{
    EdNome = adiciona_pesquisa_nome("natureza");
    // Each entry's SQL is what fills Qy_lista's {ordem}. The query's own default is also "order by
    // cfop", so RbCodigo matches the list as first opened.
    const QList<QRadioButton*> ordem =
        adiciona_ordem({{"RbCodigo", "Código", "order by cfop"}, {"RbNome", "Nome", "order by natureza"}});
    // The buttons are taken by position, in the order they were given: code first, then name.
    RbCodigo = ordem[0];
    RbNome = ordem[1];
}

TFCad_Registro* TFrNaturezas::formulario()
{
    return TFCad_Naturezas::instancia();
}
