#include "registries/fornecedores/Fr_Fornecedores.h"

#include "registries/fornecedores/Dm_Fornecedores.h"
#include "registries/fornecedores/F_Cad_fornecedor.h"

TFrFornecedores::TFrFornecedores(QWidget* parent)
    : TFrRegistro(parent, {" Lista de Fornecedores",
                           &dmfornecedores->Qy_lista,
                           "COD_FORNECEDOR",
                           "NOME",
                           {{"Nome", "NOME"}},
                           "Inserir Fornecedor",
                           "Alterar Fornecedor",
                           "Excluir Fornecedor"})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrFornecedores::formulario()
{
    return TFCad_fornecedor::instancia();
}

// Only purchase invoices hold a supplier back; purchase orders do not.
void TFrFornecedores::exclui(int chave)
{
    exclui_registro(chave, &dmfornecedores->Qy_associacoes,
                    "Não é possível excluir o fornecedor selecionado, pois há notas fiscais associadas ao mesmo.",
                    "Você realmente deseja excluir este fornecedor?", dmfornecedores->Qy_del);
}
