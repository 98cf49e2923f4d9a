/*
 * Builds the sales by product report over a list of periods that ends at the chosen month.
 * Quantities are read once into a product-to-period hash. They come from a monthly sales statement
 * when the database has one, and from an item statement otherwise. Each run of periods then
 * becomes its own landscape printout, with one line per product.
 */
#include "reports/vendas_produtos/Qr_Vendas_Produtos.h"

#include "db/Upgrade.h"
#include "reports/Dm_Relatorios.h"

namespace relatorio {

QList<Periodo> le_periodos(const Valores& v)
{
    const QDate mes = v.data(QStringLiteral("mes"));
    // The count of earlier years falls back to 2.
    return periodos(mes.month(), mes.year(), v.numero(QStringLiteral("anos"), 2));
}

int chave_periodo(const Periodo& p)
{
    // A month gives year * 100 + month, so month 3 of year Y is Y*100+3. A whole year gives Y*100.
    return p.inicio.year() * 100 + (p.ano_inteiro ? 0 : p.inicio.month());
}

Resultado vendas_produtos(const Valores& p, bool com_ipi)
{
    const QDate mes = p.data(QStringLiteral("mes"));
    const QList<Periodo> lista = le_periodos(p);
    const bool nao = p.marca(QStringLiteral("nao"));

    // Quantities by product and period over the whole span, once for every run. Both
    // statements give each row its period's key (year * 100 for a whole year).
    QHash<int, QHash<int, double>> vendas; // product -> period -> quantity
    fb::Query* v = nullptr;
    // The monthly path filters by sale natures written into the statement text and uses no price
    // basis. The item path uses the price option and is bounded by the first and last period's
    // dates.
    if (db::temVendasMes(DmRelatorios->cx.Db)) {
        QStringList naturezas;
        fb::Query& na = DmRelatorios->Qy_naturezas_venda;
        na.close();
        for (na.open(); !na.eof(); na.next())
            naturezas.append(QString::number(na.value("COD_NATUREZA").toInt()));
        na.close();
        if (!naturezas.isEmpty()) { // no sale nature: nothing was sold
            v = &DmRelatorios->Qy_vendas_produtos;
            v->close();
            v->setSlot(QStringLiteral("naturezas"), naturezas.join(QLatin1Char(',')));
            v->clearParams();
            v->setInt("ano1", lista.first().inicio.year());
            v->setInt("ano", mes.year());
            v->setInt("mes", mes.month());
        }
    } else {
        v = &DmRelatorios->Qy_vendas_produtos_itens;
        v->close();
        TDmRelatorios::base_preco(*v, com_ipi);
        v->clearParams();
        v->setDate("data1", lista.first().inicio);
        v->setDate("data2", lista.last().fim);
        v->setDate("meses", QDate(mes.year(), 1, 1));
    }
    // With no sale nature v stays null and the hash stays empty. Every product then shows zeros,
    // or no product is listed when the box is ticked.
    if (v) {
        TDmRelatorios::abre(*v, QStringLiteral("Somando as vendas por produto e período..."));
        const int produto = v->fieldIndex(QStringLiteral("COD_PRODUTO")),
                  periodo = v->fieldIndex(QStringLiteral("PERIODO")), quant = v->fieldIndex(QStringLiteral("QUANT"));
        for (v->first(); !v->eof(); TDmRelatorios::proxima(*v))
            vendas[v->value(produto).toInt()][v->value(periodo).toInt()] = v->value(quant).toDouble();
        v->close();
    }

    struct Produto
    {
        int cod;
        QString codigo, nome;
    };
    QList<Produto> produtos;
    fb::Query& q = DmRelatorios->Qy_produtos;
    q.close();
    TDmRelatorios::abre(q, QStringLiteral("Lendo os produtos..."));
    for (q.first(); !q.eof(); TDmRelatorios::proxima(q)) {
        const int cod = q.value("COD_PRODUTO").toInt();
        // With the box ticked, a product stays if it has any row in the hash, whatever its
        // quantities.
        if (nao && !vendas.contains(cod))
            continue;
        produtos.append({cod, q.value("CODIGO").toString(), q.value("NOME").toString()});
    }
    q.close();

    Resultado r;
    // Each run from partes with a size of 13 becomes a separate printout that repeats the two
    // product columns.
    for (const QList<Periodo>& run : partes(lista, 13)) {
        Dados d;
        d.titulo = QStringLiteral("Relatório de vendas por produto mês a mês e acumulado");
        d.parametros = {QStringLiteral("Relatório de Vendas por Produto  -  Mês: %1")
                            .arg(p.texto(QStringLiteral("mes")))};
        d.paisagem = true;
        d.colunas = {{QStringLiteral("Produto"), 50}, {QString(), 200}};
        for (const Periodo& x : run)
            d.colunas.append({x.titulo(), 50, QString(), true});
        Grupo g;
        for (const Produto& pr : produtos) {
            QVariantList l{pr.codigo, pr.nome};
            const QHash<int, double> porPeriodo = vendas.value(pr.cod);
            for (const Periodo& x : run)
                l.append(porPeriodo.value(chave_periodo(x), 0.0));
            g.linhas.append(l);
        }
        d.grupos = {g};
        r.saidas.append(d);
    }
    return r;
}

} // namespace relatorio
