/*
 * Hands the document windows pointers to the registry data modules' queries and, per registry,
 * callbacks that insert or alter a record through that registry's edit form. fontes_documento
 * takes member addresses from the global module pointers, so those modules must exist when it is
 * called. The queries are only pointed to here, never opened.
 */
#include "registries/Fontes_Documento.h"

#include "platform/grid/LookupBox.h"
#include "patterns/Cadastro_Rapido.h"
#include "registries/clientes/Dm_Clientes.h"
#include "registries/clientes/F_Cad_Clientes.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/empresas/F_Cad_Empresas.h"
#include "registries/fornecedores/Dm_Fornecedores.h"
#include "registries/fornecedores/F_Cad_fornecedor.h"
#include "registries/geral/Dm_Geral.h"
#include "registries/icms/Dm_Icms.h"
#include "registries/naturezas/Dm_Naturezas.h"
#include "registries/naturezas/F_Cad_Naturezas.h"
#include "registries/obs/Dm_Obs.h"
#include "registries/produtos/Dm_Produtos.h"
#include "registries/produtos/F_Cad_Produtos.h"
#include "registries/transportadoras/Dm_Transportadoras.h"
#include "registries/transportadoras/F_Cad_Transportadoras.h"

namespace {

// A registry's quick insertion (the lookup then holds the key the insert returned) and
// alteration (the record read with `dados`, its name in `campoNome`), on its one edit form.
template <typename Form>
documento::Registro registro_de(fb::Query* dados, const char* campoNome)
{
    // insere is always set. altera is set only when a read query is given, so with nullptr it
    // keeps its default value.
    documento::Registro r;
    // Form::instancia is called each time the callback runs, not while the sources are built.
    r.insere = [](ui::LookupBox& lookup) { return registro::insercao_rapida(*Form::instancia(), lookup); };
    if (dados)
        r.altera = [dados, campoNome](ui::LookupBox& lookup) {
            return registro::alteracao_rapida(*Form::instancia(), lookup, *dados, QString::fromLatin1(campoNome));
        };
    return r;
}

} // namespace

documento::Fontes fontes_documento()
{
    documento::Fontes f;
    f.empresas = &DmEmpresas->qy_empresas;
    f.conta_empresas = &DmEmpresas->qy_verifica2;
    f.naturezas = &DmNaturezas->Qy_naturezas;
    f.naturezas2 = &DmNaturezas->Qy_naturezas2;
    f.transportadoras = &DmTransportadoras->Qy_transportadoras;
    f.obs = &DmObs->Qy_obs;
    f.especies = &DmGeral->Qy_especies;
    f.ins_especie = &DmGeral->Qy_ins_especie;
    f.icms1 = &DmIcms->Qy_icms1;
    f.icms2 = &DmIcms->Qy_icms2;
    f.get_icms = &DmIcms->Qy_get_icms;
    f.clientes = &DmClientes->Qy_clientes;
    f.fornecedores = &dmfornecedores->qy_fornecedor;
    f.produtos = &DmProdutos->Qy_produtos;
    f.produtos2 = &DmProdutos->Qy_produtos2;

    // The second argument names the column holding the record's name in that registry's read, such
    // as NATUREZA for the natures.
    f.empresa = registro_de<TFCad_Empresas>(&DmEmpresas->qy_get_dados, "NOME");
    f.natureza = registro_de<TFCad_Naturezas>(&DmNaturezas->qy_get_dados, "NATUREZA");
    f.cliente = registro_de<TFCad_Clientes>(&DmClientes->Qy_get_dados, "NOME");
    // The suppliers have no read by key yet: inserting only.
    f.fornecedor = registro_de<TFCad_fornecedor>(nullptr, "NOME");
    f.transportadora = registro_de<TFCad_Transportadoras>(&DmTransportadoras->Qy_get_dados, "NOME");
    f.produto = registro_de<TFCad_Produtos>(&DmProdutos->Qy_get_dados, "NOME");
    return f;
}
