#pragma once
// The hand-written NF-e documents (both valid against the official schemas) and an
// invoice of many items made from the first.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace fixtures {

// tpAmb 2, signed shape, no protocol; three items; two instalments.
inline const QString kChaveHomologacao = QStringLiteral("35261211222333000181550010000012341123456784");
// tpAmb 1 with its protocol 135260000123456; ST, IBS/CBS, freight, insurance, discount.
inline const QString kChaveProducao = QStringLiteral("35261211222333000181550010000043211876543219");

inline QByteArray le(const QString& nome)
{
    QFile f(QStringLiteral(MVX_DANFE_FIXTURES "/") + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray homologacao()
{
    return le(QStringLiteral("nfe_homologacao.xml"));
}

inline QByteArray producao()
{
    return le(QStringLiteral("nfeproc_producao.xml"));
}

// Item i's NCM and CFOP in the invoice of many items.
inline QString ncm(int i)
{
    return QStringLiteral("8481%1").arg(i, 4, 10, QLatin1Char('0'));
}
inline QString cfop(int i)
{
    return i % 3 == 0 ? QStringLiteral("5102") : QStringLiteral("5101");
}

// The homologation invoice with `n` items in place of its three: descriptions of one to
// three lines, each item's own NCM and CFOP.
inline QByteArray muitos_itens(int n)
{
    QByteArray xml = homologacao();
    const qsizetype inicio = xml.indexOf("<det ");
    const qsizetype fim = xml.indexOf("<total>");
    QByteArray itens;
    for (int i = 1; i <= n; ++i) {
        QString descricao = QStringLiteral("PRODUTO DE TESTE NÚMERO %1").arg(i);
        if (i % 4 == 0)
            descricao += QStringLiteral(" COM UMA DESCRIÇÃO LONGA QUE OCUPA MAIS DE UMA LINHA NA COLUNA DA DESCRIÇÃO");
        if (i % 10 == 0)
            descricao += QStringLiteral(" E AINDA MAIS TEXTO PARA CHEGAR A TRÊS LINHAS NA MESMA COLUNA DO PRODUTO");
        itens += QStringLiteral(
                     "<det nItem=\"%1\"><prod><cProd>P%1</cProd><cEAN>SEM GTIN</cEAN><xProd>%2</xProd><NCM>%3</NCM>"
                     "<CFOP>%4</CFOP><uCom>UN</uCom><qCom>%1.0000</qCom><vUnCom>10.0000000000</vUnCom>"
                     "<vProd>%6</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>%1.0000</qTrib>"
                     "<vUnTrib>10.0000000000</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig>"
                     "<CST>00</CST><modBC>3</modBC><vBC>%6</vBC><pICMS>18.00</pICMS><vICMS>%5</vICMS></ICMS00>"
                     "</ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT>"
                     "</COFINS></imposto></det>")
                     .arg(i)
                     .arg(descricao, ncm(i), cfop(i), QString::number(i * 1.8, 'f', 2), QString::number(i * 10.0, 'f', 2))
                     .toUtf8();
    }
    return xml.left(inicio) + itens + xml.mid(fim);
}

} // namespace fixtures
