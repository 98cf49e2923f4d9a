#include "app/Demo.h"

#include "app/DataModules.h"
#include "core/InvoiceAmounts.h"
#include "core/OrderAmounts.h"
#include "db/Database.h"
#include "db/Dm_Conexao.h"
#include "nfe/xml/Assinatura.h"
#include "patterns/Documento.h"
#include "platform/fb/Fb.h"
#include "purchases/notas_compras/dm_notas_compras.h"
#include "purchases/pedidos_compras/dm_pedidos_compras.h"
#include "sales/notas/Dm_Notas.h"
#include "sales/pedidos/Dm_Pedidos.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace app {

namespace {

// The registries' keys as db/demo.sql inserts them.
enum Cliente { Pampa = 1, SerraGaucha = 2, Paulista = 3, CarlosEduardo = 4 };
enum Produto { Chapa = 1, Parafuso = 2, Fechadura = 3 };
constexpr int kEmpresa = 1, kFornecedor = 1, kTransportadora = 1, kNaturezaVenda = 1, kNaturezaCompra = 3;

struct ItemDemo
{
    int produto;
    double quantidade;
};

struct DocumentoDemo
{
    int numero = 0;
    int dias = 0; // before today
    int parceiro = 0;
    QString tipo_cliente{}; // sales only
    double icms = 0, base_reduzida = 0;
    bool st = false;
    double icms_st = 0, mva_st = 0; // "Base Calc.(%)" of the ST
    double frete = 0, seguro = 0, outras = 0;
    int faturas = 1;
    QList<ItemDemo> itens{};
};

// The item as the item window fills it on choosing the product: the side's price, IPI,
// tax situation and classification, the product's unit and costs.
documento::Item item_do_produto(const ItemDemo& i, documento::Lado lado)
{
    const bool venda = lado == documento::Lado::Venda;
    fb::Query q(DmConexao->Transaction, "demo_produto",
                venda ? "select medida, insumos, preco, ipi, st, cf from produtos where cod_produto=:cod"
                      : "select medida, insumos, preco_compra as preco, ipi_compra as ipi, st_compra as st,\n"
                        "  cf_compra as cf from produtos where cod_produto=:cod");
    q.setInt("cod", i.produto);
    q.open();
    documento::Item item;
    item.cod_produto = i.produto;
    item.quantidade = i.quantidade;
    item.preco = q.asDouble("PRECO");
    item.ipi = q.asDouble("IPI");
    item.insumos = q.asDouble("INSUMOS");
    item.medida = q.asString("MEDIDA");
    item.st = q.asString("ST");
    item.cf = q.asString("CF");
    return item;
}

// The instalments a clerk types: the total split in equal cents, the last taking what is
// left, due every 30 days; the unused ones as the window writes them.
void faturas(QHash<QString, QVariant>& v, const DocumentoDemo& d, const QDate& emissao, double total)
{
    const qint64 centavos = std::llround(total * 100.0);
    const qint64 parte = centavos / d.faturas;
    v["FATURAS"] = d.faturas;
    for (int k = 1; k <= 3; ++k) {
        const QString f = QStringLiteral("FATURA%1_").arg(k);
        const bool usada = k <= d.faturas;
        const qint64 valor = k < d.faturas ? parte : centavos - parte * (d.faturas - 1);
        v[f + "NUMERO"] = usada ? QVariant(d.numero * 10 + k) : QVariant();
        v[f + "VENC"] = usada ? QVariant(emissao.addDays(30 * k)) : QVariant();
        v[f + "VALOR"] = usada ? double(valor) / 100.0 : 0.0;
        v[f + "PAGO"] = QStringLiteral("N");
    }
}

// The header's parameters from the values given; those not given are null, as an empty
// box writes them.
void preenche(fb::Query& q, const QHash<QString, QVariant>& v)
{
    for (const QString& nome : q.paramNames())
        q.setParam(nome, v.value(nome.toUpper()));
}

// `frete`: "Emitente" as the kind stores it (the sales invoice from 0, the others from 1).
QHash<QString, QVariant> cabecalho(const DocumentoDemo& d, const QDate& emissao, bool entre_estados, int frete)
{
    QHash<QString, QVariant> v{{"COD_EMPRESA", kEmpresa},
                               {"DATA_EMISSAO", emissao},
                               {"DADOS_ADICIONAIS", QVariant::fromValue(fb::TextBlob{QString()})},
                               {"COD_TRANSPORTADORA", kTransportadora},
                               {"FRETE", frete},
                               {"ESPECIE", QStringLiteral("CAIXA")},
                               {"MARCA", QStringLiteral("MEROVIX")},
                               {"ICMS", d.icms},
                               {"BASE_REDUZIDA_ICMS", d.base_reduzida},
                               {"VALOR_FRETE", d.frete},
                               {"VALOR_SEGURO", d.seguro},
                               {"OUTRAS_DESPESAS", d.outras},
                               {"CASAS_DECIMAIS", 2}};
    // The carrier's own vehicle only within the state.
    if (!entre_estados) {
        v["PLACA"] = QStringLiteral("IJK-4321");
        v["ESTADO_PLACA"] = QStringLiteral("RS");
    }
    double peso = 0;
    int volumes = 0;
    for (const ItemDemo& i : d.itens) {
        fb::Query q(DmConexao->Transaction, "demo_peso", "select peso from produtos where cod_produto=:cod");
        q.setInt("cod", i.produto);
        q.open();
        peso += q.asDouble("PESO") * i.quantidade;
        ++volumes;
    }
    v["QUANTIDADE"] = volumes;
    v["PESO_LIQUIDO"] = std::round(peso * 1000.0) / 1000.0;
    v["PESO_BRUTO"] = std::round(peso * 1050.0) / 1000.0;
    return v;
}

QString estado_do_cliente(int cliente)
{
    fb::Query q(DmConexao->Transaction, "demo_cliente", "select estado from clientes where cod_cliente=:cod");
    q.setInt("cod", cliente);
    q.open();
    return q.asString("ESTADO").trimmed();
}

QVariant comissao_do_cliente(int cliente)
{
    fb::Query q(DmConexao->Transaction, "demo_cliente",
                "select comissao_representante from clientes where cod_cliente=:cod");
    q.setInt("cod", cliente);
    q.open();
    return q.value(0);
}

void insere_itens(documento::TDocumento& doc, const DocumentoDemo& d)
{
    for (const ItemDemo& i : d.itens)
        doc.insere_item(documento::kChaveTrabalho, item_do_produto(i, doc.def().lado));
}

// The window's inputs; the ST base from its percentage, as "Base Calc.(%)" gives it.
core::EntradasTotais entradas(const DocumentoDemo& d, const core::TotaisItens& somas, bool revenda)
{
    core::EntradasTotais e;
    e.revenda = revenda;
    e.valor_frete = d.frete;
    e.valor_seguro = d.seguro;
    e.outras_despesas = d.outras;
    e.icms = d.icms;
    e.base_reduzida_icms = d.base_reduzida;
    e.st = d.st;
    if (d.st) {
        e.icms_st = d.icms_st;
        const core::CaixasTotais sem_st = core::atualiza_totais(somas, e, true);
        e.base_icms_st = core::base_st_da_porcentagem(d.mva_st, sem_st.total_produtos, sem_st.valor_ipi,
                                                      documento::com_ipi(documento::Lado::Venda))
                             .value_or(0.0);
    }
    return e;
}

// A sale (invoice or order): its items, then the header with the ICMS value and
// instalments of the totals the kind's window computes (an order always recomputes its ICMS).
void venda(documento::TDocumento& doc, const DocumentoDemo& d, bool nota)
{
    insere_itens(doc, d);
    const core::TotaisItens somas = doc.totais(documento::kChaveTrabalho);
    const core::EntradasTotais e = entradas(d, somas, core::eh_revenda(d.tipo_cliente));
    const core::CaixasTotais c =
        nota ? core::atualiza_totais(somas, e, true) : core::atualiza_totais_pedido(somas, e);
    const QDate emissao = QDate::currentDate().addDays(-d.dias);
    auto v = cabecalho(d, emissao, estado_do_cliente(d.parceiro) != QLatin1String("RS"), nota ? 1 : 2);
    v[nota ? "NUM_NOTA" : "NUM_PEDIDO"] = d.numero;
    v["COD_CLIENTE"] = d.parceiro;
    v["TIPO_CLIENTE"] = d.tipo_cliente;
    v["COD_NATUREZA"] = kNaturezaVenda;
    v["COMISSAO"] = comissao_do_cliente(d.parceiro);
    v["DATA_SAIDA"] = QDateTime(emissao, QTime(8, 0));
    v["VALOR_ICMS"] = c.valor_icms ? QVariant(*c.valor_icms) : QVariant();
    v["ST"] = QString(d.st ? "S" : "N");
    v["ICMS_ST"] = d.st ? e.icms_st : 0.0;
    v["BASE_ICMS_ST"] = d.st ? e.base_icms_st : 0.0;
    faturas(v, d, emissao, c.total_nota);
    doc.grava_novo([&](fb::Query& q) { preenche(q, v); });
}

void nota_venda(const DocumentoDemo& d)
{
    venda(DmNotas->documento, d, true);
}

void pedido_venda(const DocumentoDemo& d)
{
    venda(DmPedidos->documento, d, false);
}

// A purchase: the ICMS taxes the products alone and there is no substitution.
void compra(documento::TDocumento& doc, const DocumentoDemo& d, const char* coluna_numero)
{
    insere_itens(doc, d);
    const core::TotaisItens somas = doc.totais(documento::kChaveTrabalho);
    const core::CaixasTotais c = core::atualiza_totais(somas, entradas(d, somas, true), true);
    const QDate emissao = QDate::currentDate().addDays(-d.dias);
    auto v = cabecalho(d, emissao, false, 2);
    v[coluna_numero] = d.numero;
    v["COD_FORNECEDOR"] = d.parceiro;
    v["COD_NATUREZA"] = kNaturezaCompra;
    v["DATA_SAIDA"] = QDateTime(emissao, QTime(14, 0));
    faturas(v, d, emissao, c.total_nota);
    doc.grava_novo([&](fb::Query& q) { preenche(q, v); });
}

// The database's folder, also for a server's name ("host:/path").
QString pasta_do_banco(const QString& name)
{
    const QString path = db::isServerName(name) ? name.mid(name.indexOf(QLatin1Char(':')) + 1) : name;
    return QFileInfo(path).absolutePath();
}

} // namespace

void preencheDemo(fb::Connection& conn)
{
    db::addDemoData(conn);
    {
        const QString arquivo = pasta_do_banco(conn.databaseName()) + QStringLiteral("/certificado-demo.pfx");
        fb::Transaction tr(conn, "demo");
        fb::Query q(tr, "demo", "update empresas set certificado=:certificado where cod_empresa=:cod");
        q.setText("certificado", arquivo);
        q.setInt("cod", kEmpresa);
        q.executeOne();
        // The demo firm signs with a self-signed certificate of its own (password "demo"),
        // so a newcomer can generate an NF-e at once. A server's folder is not ours to write.
        if (!db::isServerName(conn.databaseName())) {
            fb::Query e(tr, "demo", "select razao_social, cnpj from empresas where cod_empresa=:cod");
            e.setInt("cod", kEmpresa);
            e.open();
            const QString cnpj = e.value(1).toString().remove(QRegularExpression(QStringLiteral("\\D")));
            const QByteArray pfx = nfe::gera_pfx_teste(e.value(0).toString().trimmed(), cnpj, "demo");
            e.close();
            QSaveFile f(arquivo);
            if (pfx.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(pfx) != pfx.size() || !f.commit())
                throw fb::Error(QStringLiteral("Não foi possível gravar o certificado de demonstração em %1.").arg(arquivo));
        }
        tr.commit();
    }

    // The documents go in through the program's own data modules, on the database being
    // built, and those are taken down whatever happens.
    struct Modulos
    {
        explicit Modulos(const QString& name)
        {
            createDataModules([name] { return name; });
            DmConexao->opcoes_preco.recarrega();
        }
        ~Modulos()
        {
            destroyDataModules();
        }
    } modulos(conn.databaseName());

    // Sales invoices: within the state and to others, CNPJ and CPF customers, a reduced
    // base, a substitution, one and three instalments, freight and insurance.
    nota_venda({.numero = 1, .dias = 6, .parceiro = Pampa, .tipo_cliente = "REVENDA", .icms = 17,
                .frete = 50, .faturas = 1, .itens = {{Chapa, 10}, {Parafuso, 500}}});
    nota_venda({.numero = 2, .dias = 5, .parceiro = SerraGaucha, .tipo_cliente = "CONSUMIDOR", .icms = 17,
                .base_reduzida = 70, .faturas = 3, .itens = {{Chapa, 4}, {Fechadura, 6}}});
    nota_venda({.numero = 3, .dias = 4, .parceiro = Paulista, .tipo_cliente = "REVENDA", .icms = 12, .st = true,
                .icms_st = 18, .mva_st = 40, .frete = 120, .faturas = 3,
                .itens = {{Fechadura, 40}, {Parafuso, 2000}}});
    nota_venda({.numero = 4, .dias = 3, .parceiro = CarlosEduardo, .tipo_cliente = "CONSUMIDOR", .icms = 12,
                .seguro = 20, .faturas = 1, .itens = {{Fechadura, 2}, {Chapa, 1}}});
    // Sales orders.
    pedido_venda({.numero = 1, .dias = 2, .parceiro = Pampa, .tipo_cliente = "REVENDA", .icms = 17, .faturas = 2,
                  .itens = {{Chapa, 20}, {Fechadura, 10}}});
    pedido_venda({.numero = 2, .dias = 1, .parceiro = Paulista, .tipo_cliente = "REVENDA", .icms = 12,
                  .faturas = 1, .itens = {{Parafuso, 1000}}});
    // Purchases: an invoice that brings stock in, and an order.
    compra(dmnotas_compras->documento,
           {.numero = 4521, .dias = 7, .parceiro = kFornecedor, .icms = 17, .faturas = 2,
            .itens = {{Chapa, 50}, {Parafuso, 3000}}},
           "NUM_NOTA");
    compra(dmpedidos_compras->documento,
           {.numero = 1, .dias = 1, .parceiro = kFornecedor, .icms = 17, .faturas = 1, .itens = {{Fechadura, 100}}},
           "NUM_PEDIDO");
}

} // namespace app
