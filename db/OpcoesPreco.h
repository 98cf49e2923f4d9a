#pragma once
// The two price options of the OPCOES row: sale prices, and purchase prices, already
// include IPI. This is their one owner, held by the connection (TDmConexao::opcoes_preco):
// it reads and writes the row, and keeps the options as last read for the windows'
// computations, which ask row after row; it reads them again whenever every lookup list
// is reopened (start-up) and after each change. A printout, the NF-e and a report run read
// the row as it stands when they run.
#include "platform/fb/Fb.h"

namespace db {

struct Precos
{
    bool venda = false;  // sale prices already include IPI
    bool compra = false; // purchase prices already include IPI
};

class OpcoesPreco
{
public:
    OpcoesPreco(fb::Transaction& leitura, fb::Transaction& escrita);

    // The row as it stands; both false when it is missing.
    Precos le();
    // Reads the row into the options held.
    void recarrega();
    // The options held: both false until first read.
    const Precos& atuais() const { return m_atuais; }
    // Writes both ("S"/"N") and commits; they are held from then on.
    void altera(bool venda, bool compra);

    fb::Query Qy_Opcoes;
    fb::Query Qy_Up_IPI;

private:
    Precos m_atuais;
};

} // namespace db
