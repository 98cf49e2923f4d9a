#include "registries/empresas/Fr_Empresas.h"

#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/empresas/F_Cad_Empresas.h"
#include "registries/icms/Dm_Icms.h"

#include <QLineEdit>
#include <optional>

TFrEmpresas::TFrEmpresas(QWidget* parent)
    : TFrRegistro(parent, {" Lista de Empresas ",
                           &DmEmpresas->Qy_lista,
                           "COD_EMPRESA",
                           "NOME",
                           {{"Nome", "NOME"}},
                           "Inserir Empresa",
                           "Alterar Empresa",
                           "Excluir Empresa"})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrEmpresas::formulario()
{
    return TFCad_Empresas::instancia();
}

void TFrEmpresas::exclui(int chave)
{
    if (!ui::question(this, "Você realmente deseja excluir esta empresa?"))
        return;
    const std::optional<bool> temDocumentos = tem_associacoes(DmEmpresas->qy_verifica, chave);
    if (!temDocumentos)
        return;
    if (*temDocumentos) {
        ui::information(this, "Você não pode excluir esta empresa.");
        return;
    }
    // Two commits, the company's ICMS rows first.
    const bool ok = registro::grava(this, [chave] {
        DmIcms->qy_del.setInt("cod_empresa", chave);
        DmIcms->qy_del.execute();
    }) && registro::grava(this, [chave] {
        DmEmpresas->Qy_del.setInt("cod_empresa", chave);
        DmEmpresas->Qy_del.executeOne();
    });
    if (!ok)
        return;
    DmEmpresas->abre_lookups();
    atualiza_lista();
}
