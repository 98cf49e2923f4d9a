#include "app/DataModules.h"

#include "printing/dm_Impressao.h"
#include "purchases/dm_notas_compras.h"
#include "purchases/dm_pedidos_compras.h"
#include "registries/Dm_Clientes.h"
#include "registries/Dm_Empresas.h"
#include "registries/Dm_Fornecedores.h"
#include "registries/Dm_Geral.h"
#include "registries/Dm_Icms.h"
#include "registries/Dm_Naturezas.h"
#include "registries/Dm_Obs.h"
#include "registries/Dm_Produtos.h"
#include "registries/Dm_Representantes.h"
#include "registries/Dm_Transportadoras.h"
#include "reports/Dm_Relatorios.h"
#include "sales/notas/Dm_Notas.h"
#include "sales/Dm_Pedidos.h"

namespace app {

void createDataModules(std::function<QString()> databaseName)
{
    destroyDataModules();
    DmClientes = new TDmClientes(std::move(databaseName));
    DmRepresentantes = new TDmRepresentantes;
    dmfornecedores = new Tdmfornecedores;
    DmTransportadoras = new TDmTransportadoras;
    DmGeral = new TDmGeral;
    DmNaturezas = new TDmNaturezas;
    DmObs = new TDmObs;
    DmProdutos = new TDmProdutos;
    dmpedidos_compras = new Tdmpedidos_compras;
    DmNotas = new TDmNotas;
    dmnotas_compras = new Tdmnotas_compras;
    DmPedidos = new TDmPedidos;
    DmRelatorios = new TDmRelatorios;
    DmIcms = new TDmIcms;
    DmEmpresas = new TDmEmpresas;
    DmImpressao = new TDmImpressao;
}

template <typename T>
static void destroy(T*& p)
{
    delete p;
    p = nullptr;
}

void destroyDataModules()
{
    // Reverse order: every query goes before the connection that holds it.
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
}

} // namespace app
