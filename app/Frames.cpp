/*
 * Builds, once, the table of list frames the main window can open. Each entry holds a title,
 * object names, a menu placement, and create and inicializa callbacks. Before plugging a frame
 * class in, build assigns that class's static hooks (printing, PDF, NF-e actions, working folder)
 * to functions from other modules, so frames reach them without including those modules. frameDefs
 * keeps the table in a function-local static: it is built on the first call and returned by
 * reference afterwards.
 */
#include "app/Frames.h"

#include "app/Config.h"
#include "app/AcoesNfe.h"
#include "app/DanfeNota.h"
#include "app/F_Principal.h"
#include "nfe/Gera_Xml_Nfe.h"
#include "printing/Qr_Impressao.h"
#include "printing/fConfig_Modelos_Impressao.h"
#include "purchases/notas_compras/Fr_Notas_compras.h"
#include "purchases/pedidos_compras/Fr_Pedidos_compras.h"
#include "registries/clientes/Fr_Clientes.h"
#include "registries/empresas/Fr_Empresas.h"
#include "registries/fornecedores/Fr_Fornecedores.h"
#include "registries/geral/Fr_Geral.h"
#include "registries/icms/Fr_ICMS.h"
#include "registries/naturezas/Fr_Naturezas.h"
#include "registries/obs/Fr_Obs.h"
#include "registries/produtos/Fr_Produtos.h"
#include "registries/representantes/Fr_Representantes.h"
#include "registries/transportadoras/Fr_Transportadoras.h"
#include "reports/impressao_pedidos/Qr_Imp_Pedidos.h"
#include "reports/listagem_produtos/Qr_Produtos.h"
#include "reports/margem_bruta_pedido/Qr_Margem_Pedido.h"
#include "sales/notas/Fr_Notas.h"
#include "sales/pedidos/Fr_Pedidos.h"

#include <QWidget>

namespace app {

namespace {

// Builds the create/inicializa pair of a frame class whose inicializa takes no argument.
template <typename Frame>
[[maybe_unused]] void plug(FrameDef& d)
{
    // inicializa casts blindly. It must receive a widget made by the same entry's create.
    d.create = [](QWidget* parent) -> QWidget* { return new Frame(parent); };
    d.inicializa = [](QWidget* f) { static_cast<Frame*>(f)->inicializa(); };
}

QList<FrameDef> build()
{
    // The code below addresses entries by position (defs[0] to defs[13]). Inserting or reordering
    // an entry means shifting every index in the plugging calls. Several entries share "btaux" as
    // their button.
    QList<FrameDef> defs = {
        {.title = "Empresas",
         .frameName = "FrEmpresas",
         .button = "btempresas",
         .menuText = "Empresas",
         .menuName = "Empresas1"},
        {.title = "Produtos",
         .frameName = "FrProdutos",
         .button = "BtProdutos",
         .menuText = "Produtos",
         .menuName = "Produtos1",
         .separatorAfter = true},
        {.title = "Fornecedores",
         .frameName = "FrFornecedores",
         .button = "btfornecedores",
         .menuText = "Fornecedores",
         .menuName = "Fornecedores1"},
        {.title = "Pedidos de Compra",
         .frameName = "FrPedidos_Compras",
         .button = "btped_compra",
         .menuText = "Pedidos de Compras",
         .menuName = "PedidosdeCompras1"},
        {.title = "Notas de Compra",
         .frameName = "FrNotas_Compras",
         .button = "btnota_compra",
         .menuText = "Notas de Compras",
         .menuName = "NotasdeCompras1",
         .separatorAfter = true},
        {.title = "Alíquotas de ICMS",
         .frameName = "FrICMS",
         .button = "btaux",
         .menuText = "Alíquotas de ICMS",
         .menuName = "AlquotasdeICMS1",
         .separatorAfter = true},
        {.title = "Clientes",
         .frameName = "FrClientes",
         .button = "BtClientes",
         .menuText = "Clientes",
         .menuName = "Clientes1"},
        {.title = "Pedidos de Saída",
         .frameName = "FrPedidos",
         .button = "BtPedidos",
         .menuText = "Pedidos de Saída",
         .menuName = "PedidosdeSada1"},
        {.title = "Notas de Saída",
         .frameName = "FrNotas",
         .button = "BtNotas",
         .menuText = "Notas de Saída",
         .menuName = "NotasdeSada1",
         .separatorAfter = true},
        {.title = "Representantes",
         .frameName = "FrRepresentantes",
         .button = "btaux",
         .menuText = "Representantes",
         .menuName = "Representantes1"},
        {.title = "Transportadoras",
         .frameName = "FrTransportadoras",
         .button = "btaux",
         .menuText = "Transportadoras",
         .menuName = "Transportadoras1",
         .separatorAfter = true},
        {.title = "Espécies",
         .frameName = "FrGeral",
         .button = "btaux",
         .menuText = "Espécies",
         .menuName = "Espcies1"},
        {.title = "Naturezas",
         .frameName = "FrNaturezas",
         .button = "btaux",
         .menuText = "Naturezas",
         .menuName = "Naturezas1"},
        {.title = "Observações",
         .frameName = "FrObs",
         .button = "btaux",
         .menuText = "Observações",
         .menuName = "Observaes1"},
    };
    // Frames plug in here as they are built.
    plug<TFrEmpresas>(defs[0]);
    // These static hooks are set inside build, which runs on the first frameDefs call. That
    // happens before any frame is created through this table.
    TFrProdutos::imprime = imprime_produtos;
    plug<TFrProdutos>(defs[1]);
    plug<TFrFornecedores>(defs[2]);
    // FPrincipal is read each time the hook is called, not when it is assigned. Without a main
    // window the folder is an empty string.
    TFrPedidos_Compras::pasta_trabalho = [] { return FPrincipal ? pastaConfig(FPrincipal->LsConfig, 2) : QString(); };
    TFrPedidos_Compras::imprime = imprime_pedido_compra;
    TFrPedidos_Compras::gera_pdf = pdf_pedido_compra;
    plug<TFrPedidos_Compras>(defs[3]);
    plug<TFrNotas_Compras>(defs[4]);
    plug<TFrICMS>(defs[5]);
    plug<TFrClientes>(defs[6]);
    TFrPedidos::imprime = imprime_pedido;
    TFrPedidos::margem = imprime_margem_pedido;
    plug<TFrPedidos>(defs[7]);
    // Every NF-e action of the invoice frame comes from outside it. An unassigned hook stays
    // empty.
    TFrNotas::imprime = imprime_nota;
    TFrNotas::configura = configura_modelo;
    TFrNotas::gera_nfe = nfe::gera_xml_nota;
    TFrNotas::danfe = visualiza_danfe;
    TFrNotas::transmite_nfe = transmite_nfe;
    TFrNotas::consulta_nfe = consulta_nfe;
    TFrNotas::cancela_nfe = cancela_nfe;
    TFrNotas::corrige_nfe = corrige_nfe;
    TFrNotas::inutiliza_nfe = inutiliza_nfe;
    TFrNotas::entra_contingencia = entra_contingencia_nfe;
    TFrNotas::sai_contingencia = sai_contingencia_nfe;
    plug<TFrNotas>(defs[8]);
    plug<TFrRepresentantes>(defs[9]);
    plug<TFrTransportadoras>(defs[10]);
    // The generic name registry, opened on the species.
    defs[11].create = [](QWidget* parent) -> QWidget* { return new TFrGeral(parent); };
    defs[11].inicializa = [](QWidget* f) { static_cast<TFrGeral*>(f)->inicializa("especies", "Espécies"); };
    plug<TFrNaturezas>(defs[12]);
    plug<TFrObs>(defs[13]);
    return defs;
}

} // namespace

const QList<FrameDef>& frameDefs()
{
    // The static is initialised once, even with concurrent first calls, so build and its hook
    // assignments run a single time.
    static const QList<FrameDef> defs = build();
    return defs;
}

} // namespace app
