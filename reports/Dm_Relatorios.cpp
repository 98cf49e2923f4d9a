#include "reports/Dm_Relatorios.h"

TDmRelatorios* DmRelatorios = nullptr;

TDmRelatorios::TDmRelatorios(TDmConexao& conexao) : cx(conexao) {}
