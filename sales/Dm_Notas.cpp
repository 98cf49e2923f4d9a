/*
 * Reads the two IPI price options from the options table, and writes both at once under the update
 * transaction.
 */
#include "sales/Dm_Notas.h"

TDmNotas* DmNotas = nullptr;

TDmNotas::TDmNotas(TDmConexao& conexao) : cx(conexao) {}

bool TDmNotas::opcao(const char* column)
{
    Qy_Opcoes.open();
    // A missing row, or any value other than "S", reads as false.
    const bool on = !Qy_Opcoes.isEmpty() && Qy_Opcoes.asString(column) == QLatin1String("S");
    Qy_Opcoes.close();
    return on;
}

bool TDmNotas::Get_Com_IPI1()
{
    return opcao("com_ipi");
}

bool TDmNotas::Get_Com_IPI2()
{
    return opcao("com_ipi_compra");
}

void TDmNotas::Altera_Com_IPI(bool venda, bool compra)
{
    fb::WriteGuard write(cx.Trans_Update);
    Qy_Up_IPI.setText("com_ipi", venda ? "S" : "N");
    Qy_Up_IPI.setText("com_ipi_compra", compra ? "S" : "N");
    Qy_Up_IPI.execute();
    write.commit();
}
