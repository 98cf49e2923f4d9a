#pragma once
// The NF-e's figures of one sales invoice, item by item, in integer cents: the header's
// totals come from core/InvoiceAmounts (the invoice as the clerk confirmed it) and are
// split over the items by largest remainder, so every total is the sum of its items and
// vNF is the invoice's total. Where the invoice cannot be carried as it stands, the
// result is a refusal naming the figure and both values.

#include "nfe/xml/DadosNfe.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace nfe {

using Centavos = std::int64_t;

// An amount in cents, half away from zero.
Centavos centavos(double valor);

// Whole cents, each the exact value rounded down or up, adding up to `total`: the cents
// still to give after rounding down go to the largest fractions (the first on a tie).
std::vector<Centavos> ajusta(Centavos total, const std::vector<long double>& exatos);

// `total` split in proportion to `pesos` (equal shares when they are all 0), by the rule
// above.
std::vector<Centavos> reparte(Centavos total, const std::vector<long double>& pesos);

// The amounts an item carries and the totals add up.
struct Valores
{
    Centavos produtos = 0; // vProd
    Centavos frete = 0;
    Centavos seguro = 0;
    Centavos outras = 0;
    Centavos ipi = 0;
    Centavos base_icms = 0;
    Centavos icms = 0;
    Centavos base_st = 0;
    Centavos st = 0;
    Centavos pis = 0;
    Centavos cofins = 0;
    Centavos base_ibscbs = 0;
    Centavos ibs_uf = 0;
    Centavos ibs_mun = 0;
    Centavos cbs = 0;

    Valores& operator+=(const Valores& v);
    bool operator==(const Valores&) const = default;
};

struct ItemCalculado : Valores
{
    double preco_sem_ipi = 0.0; // vUnCom
    Centavos base_pis = 0;      // of PIS and COFINS
};

struct Totais : Valores
{
    Centavos nota = 0; // vNF
};

struct Calculo
{
    QString cst;               // ICMS CST of every item: 00, 10, 20, 30, 41, 70
    double reducao = 0.0;      // pRedBC (20, 70): 100 minus the taxed share
    double mva_st = 0.0;       // pMVAST (10, 30, 70)
    bool interestadual = false;
    int cfop = 0;
    std::vector<ItemCalculado> itens;
    Totais totais;
    core::CaixasTotais caixas; // the invoice's totals as the entry window shows them
};

struct ResultadoCalculo
{
    std::optional<Calculo> calculo;
    QString recusa; // set when there is no calculation
};

ResultadoCalculo calcula(const DadosNfe& dados);

// Digits of a CPF or CNPJ typed with its mask; empty when it holds anything but digits
// and the mask's punctuation (an alphanumeric CNPJ).
QString so_digitos(const QString& documento);

} // namespace nfe
