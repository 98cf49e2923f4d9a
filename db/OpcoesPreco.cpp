/*
 * Reads and writes the two IPI flags of the OPCOES row, reading through a query on the reading
 * transaction and updating through one on the writing transaction, and holds the last known pair
 * in m_atuais.
 */
#include "db/OpcoesPreco.h"

namespace db {

OpcoesPreco::OpcoesPreco(fb::Transaction& leitura, fb::Transaction& escrita)
    : Qy_Opcoes(leitura, "Qy_Opcoes", "select com_ipi, com_ipi_compra from opcoes"),
      Qy_Up_IPI(escrita, "Qy_Up_IPI", "update opcoes set com_ipi=:com_ipi, com_ipi_compra=:com_ipi_compra")
{
}

Precos OpcoesPreco::le()
{
    Precos p;
    Qy_Opcoes.open();
    if (!Qy_Opcoes.isEmpty()) {
        // Only a trimmed "S" counts as true; "N", null or any other text reads as false.
        p.venda = Qy_Opcoes.asString(QStringLiteral("com_ipi")).trimmed() == QLatin1String("S");
        p.compra = Qy_Opcoes.asString(QStringLiteral("com_ipi_compra")).trimmed() == QLatin1String("S");
    }
    Qy_Opcoes.close();
    return p;
}

void OpcoesPreco::recarrega()
{
    m_atuais = le();
}

void OpcoesPreco::altera(bool venda, bool compra)
{
    fb::WriteGuard write(Qy_Up_IPI.transaction());
    Qy_Up_IPI.setText("com_ipi", venda ? "S" : "N");
    Qy_Up_IPI.setText("com_ipi_compra", compra ? "S" : "N");
    Qy_Up_IPI.execute();
    // The held options change only after the commit returns; if execute or commit throws, m_atuais
    // keeps its earlier pair.
    write.commit();
    m_atuais = {venda, compra};
}

} // namespace db
