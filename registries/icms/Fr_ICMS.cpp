#include "registries/icms/Fr_ICMS.h"

#include "registries/icms/Dm_Icms.h"
#include "registries/icms/F_Cad_ICMS.h"

namespace {
const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
} // namespace

// The buttons' hints are the companies' ones: so the system has always shown them.
TFrICMS::TFrICMS(QWidget* parent)
    : TFrRegistro(
        parent,
        {.titulo = " Lista de Alíquotas de ICMS",
         .lista = &DmIcms->Qy_lista2,
                           .contagem = &DmIcms->Qy_conta,
         .chave = "COD_ICMS",
         .campoNome = "NOME",
         .colunas = {{.title = "Nome", .field = "NOME", .width = 160},
                     {.title = "ICMS (%)", .field = "ICMS", .format = ",0.##", .align = kDireita, .width = 90},
                     {.title = "Base Reduzida (%)", .field = "BASE_REDUZIDA", .format = ",0.####", .align = kDireita}},
         .dicaInserir = "Inserir Empresa",
         .dicaAlterar = "Alterar Empresa",
         .dicaExcluir = "Excluir Empresa",
         // Nothing is checked: documents keep their own copy of the percentages.
         .exclusao = {.pergunta = "Você realmente deseja excluir este alíquota de ICMS?",
                      .apaga = &DmIcms->Qy_Del2,
                      .reabre = "icms"}})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrICMS::formulario()
{
    return TFCad_ICMS::instancia();
}
