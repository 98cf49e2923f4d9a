#include "reports/Dm_Relatorios.h"

TDmRelatorios* DmRelatorios = nullptr;
