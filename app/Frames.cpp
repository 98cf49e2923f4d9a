#include "app/Frames.h"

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

#include <QWidget>

namespace app {

namespace {

// Builds the create/inicializa pair of a frame class whose inicializa takes no argument.
template <typename Frame>
[[maybe_unused]] void plug(FrameDef& d)
{
    d.create = [](QWidget* parent) -> QWidget* { return new Frame(parent); };
    d.inicializa = [](QWidget* f) { static_cast<Frame*>(f)->inicializa(); };
}

QList<FrameDef> build()
{
    QList<FrameDef> defs = {
        {"Empresas", "FrEmpresas", "btempresas", "Empresas", "Empresas1"},
        {"Produtos", "FrProdutos", "BtProdutos", "Produtos", "Produtos1", true},
        {"Fornecedores", "FrFornecedores", "btfornecedores", "Fornecedores", "Fornecedores1"},
        {"Pedidos de Compra", "FrPedidos_Compras", "btped_compra", "Pedidos de Compras", "PedidosdeCompras1"},
        {"Notas de Compra", "FrNotas_Compras", "btnota_compra", "Notas de Compras", "NotasdeCompras1", true},
        {"Alíquotas de ICMS", "FrICMS", "btaux", "Alíquotas de ICMS", "AlquotasdeICMS1", true},
        {"Clientes", "FrClientes", "BtClientes", "Clientes", "Clientes1"},
        {"Pedidos de Saída", "FrPedidos", "BtPedidos", "Pedidos de Saída", "PedidosdeSada1"},
        {"Notas de Saída", "FrNotas", "BtNotas", "Notas de Saída", "NotasdeSada1", true},
        {"Representantes", "FrRepresentantes", "btaux", "Representantes", "Representantes1"},
        {"Transportadoras", "FrTransportadoras", "btaux", "Transportadoras", "Transportadoras1", true},
        {"Espécies", "FrGeral", "btaux", "Espécies", "Espcies1"},
        {"Naturezas", "FrNaturezas", "btaux", "Naturezas", "Naturezas1"},
        {"Observações", "FrObs", "btaux", "Observações", "Observaes1"},
    };
    // Frames plug in here as they are built.
    plug<TFrEmpresas>(defs[0]);
    plug<TFrProdutos>(defs[1]);
    plug<TFrFornecedores>(defs[2]);
    plug<TFrICMS>(defs[5]);
    plug<TFrClientes>(defs[6]);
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
    static const QList<FrameDef> defs = build();
    return defs;
}

} // namespace app
