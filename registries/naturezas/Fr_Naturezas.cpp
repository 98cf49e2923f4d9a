#include "registries/naturezas/Fr_Naturezas.h"

#include "registries/naturezas/Dm_Naturezas.h"
#include "registries/naturezas/F_Cad_Naturezas.h"

TFrNaturezas::TFrNaturezas(QWidget* parent)
    : TFrRegistro(parent, {" Lista de Naturezas de Operação ",
                           &DmNaturezas->Qy_lista,
                           "COD_NATUREZA",
                           "NATUREZA",
                           {{"CFOP ", "CFOP", {}, Qt::AlignLeft | Qt::AlignVCenter, {}, 70}, {"Natureza", "NATUREZA"}},
                           "Inserir Natureza",
                           "Alterar Natureza",
                           "Excluir Natureza"})
{
    EdNome = adiciona_pesquisa_nome("natureza");
    const QList<QRadioButton*> ordem =
        adiciona_ordem({{"RbCodigo", "Código", "order by cfop"}, {"RbNome", "Nome", "order by natureza"}});
    RbCodigo = ordem[0];
    RbNome = ordem[1];
}

TFCad_Registro* TFrNaturezas::formulario()
{
    return TFCad_Naturezas::instancia();
}

// Only sales invoices hold a nature back; orders and purchase invoices do not.
void TFrNaturezas::exclui(int chave)
{
    exclui_registro(chave, &DmNaturezas->Qy_associacoes,
                    "Não é possível excluir a natureza selecionada, pois há notas fiscais associadas a mesma.",
                    "Você realmente deseja excluir este natureza?", DmNaturezas->Qy_del);
}
