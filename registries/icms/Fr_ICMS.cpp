#include "registries/icms/Fr_ICMS.h"

#include "registries/icms/Dm_Icms.h"
#include "registries/icms/F_Cad_ICMS.h"

namespace {
const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
} // namespace

// The buttons' hints are the companies' ones: so the system has always shown them.
TFrICMS::TFrICMS(QWidget* parent)
    : TFrRegistro(parent, {" Lista de Alíquotas de ICMS",
                           &DmIcms->Qy_lista2,
                           "COD_ICMS",
                           "NOME",
                           {{"Nome", "NOME", {}, Qt::AlignLeft | Qt::AlignVCenter, {}, 160},
                            {"ICMS (%)", "ICMS", ",0.##", kDireita, {}, 90},
                            {"Base Reduzida (%)", "BASE_REDUZIDA", ",0.####", kDireita}},
                           "Inserir Empresa",
                           "Alterar Empresa",
                           "Excluir Empresa"})
{
    EdNome = adiciona_pesquisa_nome();
}

TFCad_Registro* TFrICMS::formulario()
{
    return TFCad_ICMS::instancia();
}

// Nothing is checked: documents keep their own copy of the percentages.
void TFrICMS::exclui(int chave)
{
    if (exclui_registro(chave, nullptr, {}, "Você realmente deseja excluir este alíquota de ICMS?", DmIcms->Qy_Del2))
        DmIcms->abre_lookups();
}
