#include "reports/faturamentos_clientes/Qr_Faturamentos_Clientes.h"

#include "reports/Dm_Relatorios.h"

namespace relatorio {

Resultado faturamentos_clientes(const Parametros& p, bool com_ipi)
{
    const QString texto = p.value(QStringLiteral("mes")).trimmed();
    const QDate mes = mes_ano(texto);
    if (!mes.isValid())
        return falha(kMesInvalido, QStringLiteral("mes"));
    int representante = -1;
    if (!chave(p, QStringLiteral("representante"), representante))
        return falha(QStringLiteral("Representante inválido."), QStringLiteral("representante"));
    const bool nao = marcado(p, QStringLiteral("nao"));

    fb::Query& q = DmRelatorios->Qy_faturamentos_clientes;
    q.close();
    TDmRelatorios::base_preco(q, com_ipi);
    TDmRelatorios::condicao(q, QStringLiteral("representante"), representante >= 0,
                            QStringLiteral("and c.cod_representante = :cod_representante"));
    q.clearParams();
    if (representante >= 0)
        q.setInt("cod_representante", representante);
    q.setDate("mes1", mes);
    q.setDate("data1", QDate(mes.year(), 1, 1));
    q.setDate("data2", fim_do_mes(mes));
    q.open();

    Dados d;
    d.titulo = QStringLiteral("Relatório de faturamento acumulado por cliente");
    d.parametros = {QStringLiteral("Relatório de faturamento acumulado por cliente   -   Mês: %1").arg(texto)};
    d.paisagem = true;
    const QString dinheiro = QStringLiteral("#,##0.00");
    d.colunas = {{QStringLiteral("Cliente"), 300},       {QStringLiteral("Cidade"), 170},
                 {QStringLiteral("UF"), 25},             {QStringLiteral("Representante"), 200},
                 {QStringLiteral("Valor Mês"), 110, dinheiro, true}, {QStringLiteral("Valor Ano"), 110, dinheiro, true}};
    Grupo g;
    Soma total_mes, total_ano;
    for (q.first(); !q.eof(); q.next()) {
        const double valor_mes = q.value("VALOR_MES").toDouble(), valor_ano = q.value("VALOR_ANO").toDouble();
        if (nao && !(valor_ano > 0))
            continue;
        total_mes.add(valor_mes);
        total_ano.add(valor_ano);
        g.linhas.append({q.value("CLIENTE").toString(), q.value("CIDADE").toString(), q.value("ESTADO").toString(),
                         q.value("REPRESENTANTE").toString(), valor_mes, valor_ano});
    }
    q.close();
    d.grupos = {g};
    d.totais = {{QStringLiteral("Valores Totais:"),
                 {QVariant(), QVariant(), QVariant(), QVariant(), total_mes.valor(), total_ano.valor()}}};
    Resultado r;
    r.saidas = {d};
    return r;
}

} // namespace relatorio
