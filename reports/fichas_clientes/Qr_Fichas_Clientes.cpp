/*
 * Builds the customer record cards in three stages. First, the pairs of customer and product
 * bought up to the last period are read, with a new header group for each customer. Next, quantity
 * and price per customer, product and period are gathered into a hash. Finally, the periods are
 * split into runs of up to 7, and each run becomes one output with a group per customer and a line
 * per product. The number of pairs is checked against max_linhas before anything is built.
 */
#include "reports/fichas_clientes/Qr_Fichas_Clientes.h"

#include "reports/Dm_Relatorios.h"
#include "reports/vendas_produtos/Qr_Vendas_Produtos.h"

namespace relatorio {

Resultado fichas_clientes(const Valores& p, bool com_ipi)
{
    const int cliente = p.chave(QStringLiteral("cliente"));
    const QDate mes = p.data(QStringLiteral("mes"));
    const QList<Periodo> lista = le_periodos(p);
    const QString condicao = QStringLiteral("and n.cod_cliente = :cod_cliente");

    // The customers and products bought up to the month: a group per customer.
    struct Linha
    {
        int cliente, produto;
        QString codigo, nome;
    };
    QList<Grupo> cabecalhos;
    QList<QList<Linha>> linhas;
    fb::Query& q = DmRelatorios->Qy_fichas_clientes;
    q.close();
    TDmRelatorios::condicao(q, QStringLiteral("cliente"), cliente >= 0, condicao);
    q.clearParams();
    if (cliente >= 0)
        q.setInt("cod_cliente", cliente);
    q.setDate("data2", lista.last().fim);
    TDmRelatorios::abre(q, QStringLiteral("Lendo os produtos de cada cliente..."));
    // With linhas still empty, the first row always opens a group, whatever anterior holds.
    int anterior = 0;
    // Each pair prints once per run of periods; all customers at once can pass the limit.
    const qsizetype runs = partes(lista, 7).size();
    qsizetype pares = 0;
    for (q.first(); !q.eof(); TDmRelatorios::proxima(q)) {
        // Each pair counts once per run. With 3 runs, the n-th pair stands for 3n lines, and the
        // report fails as soon as that count passes max_linhas, closing the query first.
        if (++pares * runs > max_linhas) {
            q.close();
            return falha(kGrandeDemais, QStringLiteral("cliente"));
        }
        const int cod = q.value("COD_CLIENTE").toInt();
        // A new group opens whenever the customer code changes, so the rows must arrive sorted by
        // customer. If a customer's rows are split apart, that customer gets two groups.
        if (linhas.isEmpty() || cod != anterior) {
            cabecalhos.append(Grupo{{QStringLiteral("Cliente: %1").arg(q.value("CLIENTE").toString()),
                                     QStringLiteral("Cidade: %1      UF: %2")
                                         .arg(q.value("CIDADE").toString(), q.value("ESTADO").toString()),
                                     QStringLiteral("Representante: %1").arg(q.value("REPRESENTANTE").toString())}});
            linhas.append(QList<Linha>());
            anterior = cod;
        }
        linhas.last().append(
            {cod, q.value("COD_PRODUTO").toInt(), q.value("CODIGO").toString(), q.value("PRODUTO").toString()});
    }
    q.close();

    // Quantity and average price by customer, product and period, over the whole span.
    struct Venda
    {
        double quantidade = 0, preco = 0;
    };
    // Keyed by the pair of customer and product, then by period key. A later row for the same
    // three keys replaces the earlier one.
    QHash<QPair<int, int>, QHash<int, Venda>> vendas;
    fb::Query& v = DmRelatorios->Qy_fichas_clientes_periodos;
    v.close();
    TDmRelatorios::base_preco(v, com_ipi);
    TDmRelatorios::condicao(v, QStringLiteral("cliente"), cliente >= 0, condicao);
    v.clearParams();
    if (cliente >= 0)
        v.setInt("cod_cliente", cliente);
    v.setDate("data1", lista.first().inicio);
    v.setDate("data2", lista.last().fim);
    v.setDate("meses", QDate(mes.year(), 1, 1));
    TDmRelatorios::abre(v, QStringLiteral("Somando as vendas por cliente, produto e período..."));
    for (v.first(); !v.eof(); TDmRelatorios::proxima(v))
        vendas[{v.value("COD_CLIENTE").toInt(), v.value("COD_PRODUTO").toInt()}][v.value("PERIODO").toInt()] =
            Venda{v.value("QUANT").toDouble(), v.value("PRECO").toDouble()};
    v.close();

    Resultado r;
    const QString texto = p.texto(QStringLiteral("mes"));
    for (const QList<Periodo>& run : partes(lista, 7)) {
        Dados d;
        d.titulo = QStringLiteral("Ficha do Cliente por Produto");
        d.parametros = {QStringLiteral("Mês: %1").arg(texto)};
        d.paisagem = true;
        d.pagina_por_grupo = true;
        d.colunas = {{QStringLiteral("Produto"), 45}, {QString(), 150}};
        for (const Periodo& x : run) {
            // Each period adds a Quant. and Preço column pair, and the period's title goes on the
            // Quant. column.
            d.colunas.append({QStringLiteral("Quant."), 40, QString(), true, x.titulo()});
            d.colunas.append({QStringLiteral("Preço"), 63, QStringLiteral("#,##0.00"), true});
        }
        for (int g = 0; g < cabecalhos.size(); ++g) {
            // The header group is copied for each run, so every output repeats the customer
            // headers with its own lines.
            Grupo grupo = cabecalhos[g];
            for (const Linha& l : linhas[g]) {
                QVariantList valores{l.codigo, l.nome};
                const QHash<int, Venda> porPeriodo = vendas.value({l.cliente, l.produto});
                for (const Periodo& x : run) {
                    // A period with no sales for the pair shows zero quantity and zero price.
                    const Venda venda = porPeriodo.value(chave_periodo(x));
                    valores << venda.quantidade << venda.preco;
                }
                grupo.linhas.append(valores);
            }
            d.grupos.append(grupo);
        }
        r.saidas.append(d);
    }
    return r;
}

} // namespace relatorio
