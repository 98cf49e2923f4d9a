/*
 * Lists the firm's own companies over DmEmpresas's list and count queries and opens TFCad_Empresas
 * for insertion and alteration. Deletion is handled here rather than by the base frame: it asks
 * first, checks for associated documents through qy_verifica, then removes the company's
 * ICMS_IPI_EMPRESA rows and the company in one write, and finally reopens the lookups and the
 * list.
 */
#include "registries/empresas/Fr_Empresas.h"

#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/empresas/F_Cad_Empresas.h"
#include "registries/icms/Dm_Icms.h"

#include <QLineEdit>
#include <optional>

TFrEmpresas::TFrEmpresas(QWidget* parent)
    : TFrRegistro(parent, {.titulo = " Lista de Empresas ",
                           .lista = &DmEmpresas->Qy_lista,
                           .contagem = &DmEmpresas->Qy_conta,
                           .chave = "COD_EMPRESA",
                           .campoNome = "NOME",
                           .colunas = {{.title = "Nome", .field = "NOME"}},
                           .dicaInserir = "Inserir Empresa",
                           .dicaAlterar = "Alterar Empresa",
                           .dicaExcluir = "Excluir Empresa"})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrEmpresas::formulario()
{
    return TFCad_Empresas::instancia();
}

// Asks before checking, and takes the company's ICMS rows along.
void TFrEmpresas::exclui(int chave)
{
    if (!ui::question(this, "Você realmente deseja excluir esta empresa?"))
        return;
    // When the check gives no answer, nothing is deleted and no further message is shown here.
    const std::optional<bool> temDocumentos = tem_associacoes(DmEmpresas->qy_verifica, chave);
    if (!temDocumentos)
        return;
    if (*temDocumentos) {
        ui::information(this, "Você não pode excluir esta empresa.");
        return;
    }
    // One unit of work: a company gone meanwhile keeps nothing half-deleted. A company
    // may have no ICMS rows.
    const bool ok = registro::grava(this, [chave] {
        DmIcms->qy_del.setInt("cod_empresa", chave);
        // The company's ICMS rows are deleted before the company row itself.
        DmIcms->qy_del.execute();
        DmEmpresas->Qy_del.setInt("cod_empresa", chave);
        DmEmpresas->Qy_del.executeOne();
    });
    if (!ok)
        return;
    // This runs only after a successful write, so the lookup lists drop the deleted company before
    // the list is refreshed.
    DmEmpresas->abre_lookups();
    atualiza_lista();
}
