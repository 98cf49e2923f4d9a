#pragma once
// Invoices for the NF-e tests and the benchmark: a firm in São Paulo selling to a firm or
// a person in its own state or in Minas Gerais.

#include "nfe/xml/DadosNfe.h"

#include <QString>

namespace nfe_teste {

struct Caso
{
    const char* nome;
    double icms = 18.0;
    double base_reduzida = 0.0; // taxed share %
    bool st = false;
    bool com_ipi = false;
    double frete = 0.0;
    double seguro = 0.0;
    double outras = 0.0;
    bool cpf = false;
    bool outro_estado = false;
    int parcelas = 1;
    int itens = 3;
    bool revenda = true;
    bool ibscbs = false;
};

// The invoice of a case, its instalments adding up to `total` (0: left for the caller).
nfe::DadosNfe nota_exemplo(const Caso& c);

} // namespace nfe_teste
