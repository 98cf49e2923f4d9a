/*
 * Builds and tears down the program's global data modules. The connection comes first, from the
 * database-name function, then each module is constructed on that connection; teardown runs in
 * exactly the reverse order. Creation always begins by destroying any previous set, so a second
 * call replaces the globals instead of leaving the old ones behind.
 */
#include "app/DataModules.h"

#include "app/F_Principal.h"
#include "db/Dm_Conexao.h"
#include "nfe/Dm_Nfe.h"
#include "printing/dm_Impressao.h"
#include "purchases/notas_compras/dm_notas_compras.h"
#include "purchases/pedidos_compras/dm_pedidos_compras.h"
#include "registries/clientes/Dm_Clientes.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/fornecedores/Dm_Fornecedores.h"
#include "registries/geral/Dm_Geral.h"
#include "registries/icms/Dm_Icms.h"
#include "registries/naturezas/Dm_Naturezas.h"
#include "registries/obs/Dm_Obs.h"
#include "registries/produtos/Dm_Produtos.h"
#include "registries/representantes/Dm_Representantes.h"
#include "registries/transportadoras/Dm_Transportadoras.h"
#include "reports/Dm_Relatorios.h"
#include "sales/notas/Dm_Notas.h"
#include "sales/pedidos/Dm_Pedidos.h"

namespace app {

void createDataModules(std::function<QString()> databaseName)
{
    destroyDataModules();
    // The connection is built first because every module below is constructed with a reference to
    // it. The name function is moved in, so it is asked for the name later rather than being read
    // now.
    DmConexao = new TDmConexao(std::move(databaseName));
    TDmConexao& cx = *DmConexao;
    DmClientes = new TDmClientes(cx);
    DmRepresentantes = new TDmRepresentantes(cx);
    dmfornecedores = new Tdmfornecedores(cx);
    DmTransportadoras = new TDmTransportadoras(cx);
    DmGeral = new TDmGeral(cx);
    DmNaturezas = new TDmNaturezas(cx);
    DmObs = new TDmObs(cx);
    DmProdutos = new TDmProdutos(cx);
    dmpedidos_compras = new Tdmpedidos_compras(cx);
    DmNotas = new TDmNotas(cx);
    dmnotas_compras = new Tdmnotas_compras(cx);
    DmPedidos = new TDmPedidos(cx);
    DmRelatorios = new TDmRelatorios(cx);
    DmIcms = new TDmIcms(cx);
    DmEmpresas = new TDmEmpresas(cx);
    DmImpressao = new TDmImpressao(cx);
    DmNfe = new TDmNfe(cx);

    // The main window keeps a copy of the species names.
    cx.lookups.aoReabrir("especies", [] {
        // FPrincipal may be null when the modules run without the main window, as the demo filler
        // does, and a reopen of the species list then changes nothing.
        if (FPrincipal)
            FPrincipal->carrega_especies();
    });
}

// Deletes through a reference and nulls the global, so destroying an already-destroyed module
// deletes nothing twice. This happens on every createDataModules and on a repeated teardown.
template <typename T>
static void destroy(T*& p)
{
    delete p;
    p = nullptr;
}

void destroyDataModules()
{
    // Reverse order: every query goes before the connection that holds it.
    destroy(DmNfe);
    destroy(DmImpressao);
    destroy(DmEmpresas);
    destroy(DmIcms);
    destroy(DmRelatorios);
    destroy(DmPedidos);
    destroy(dmnotas_compras);
    destroy(DmNotas);
    destroy(dmpedidos_compras);
    destroy(DmProdutos);
    destroy(DmObs);
    destroy(DmNaturezas);
    destroy(DmGeral);
    destroy(DmTransportadoras);
    destroy(dmfornecedores);
    destroy(DmRepresentantes);
    destroy(DmClientes);
    // The connection goes last: the modules were given references to it, so it must outlive all of
    // them.
    destroy(DmConexao);
}

} // namespace app
