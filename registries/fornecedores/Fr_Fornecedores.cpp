/*
 * Supplier list over dmfornecedores's list and count queries; insertion and alteration open
 * TFCad_fornecedor. Deletion is left to the base frame and driven by the exclusao settings: the
 * confirmation question, the association query over purchase invoices, the message shown when
 * invoices hold the supplier, and the delete statement.
 */
#include "registries/fornecedores/Fr_Fornecedores.h"

#include "registries/fornecedores/Dm_Fornecedores.h"
#include "registries/fornecedores/F_Cad_fornecedor.h"

TFrFornecedores::TFrFornecedores(QWidget* parent)
    : TFrRegistro(parent,
                  {.titulo = " Lista de Fornecedores",
                   .lista = &dmfornecedores->Qy_lista,
                 .contagem = &dmfornecedores->Qy_conta,
                   .chave = "COD_FORNECEDOR",
                   .campoNome = "NOME",
                   .colunas = {{.title = "Nome", .field = "NOME"}},
                   .dicaInserir = "Inserir Fornecedor",
                   .dicaAlterar = "Alterar Fornecedor",
                   .dicaExcluir = "Excluir Fornecedor",
                   // Only purchase invoices hold a supplier back; purchase orders do not.
                   .exclusao = {.verifica = &dmfornecedores->Qy_associacoes,
                                .emUso = "Não é possível excluir o fornecedor selecionado, pois há notas fiscais "
                                         "associadas ao mesmo.",
                                .pergunta = "Você realmente deseja excluir este fornecedor?",
                                .apaga = &dmfornecedores->Qy_del}})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrFornecedores::formulario()
{
    return TFCad_fornecedor::instancia();
}
