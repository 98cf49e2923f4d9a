#pragma once
// Plausible data at a firm's scale, for measuring the program and for tests: companies,
// representatives, natures, ICMS rates, customers and suppliers with valid CPF/CNPJ,
// carriers, products, and three years of sales and purchase invoices and orders with
// their items. The same scale and seed always give the same data.
#include <QString>

#include <functional>

namespace fb {
class Connection;
}

namespace db {

enum class Escala { S, M, L, XL };

struct Tamanho
{
    int clientes, produtos, fornecedores, transportadoras;
    int notas, pedidos, notas_compras, pedidos_compras;
};

Tamanho tamanho(Escala escala);
// "S", "M", "L" or "XL" (either case); false for anything else.
bool le_escala(const QString& texto, Escala& escala);

// Fills a database just created (no registry rows yet). The registries go in row by row,
// their keys read back by `returning`; documents and items are inserted by a few
// set-based statements each, so the largest scale takes minutes. `progresso` hears
// what is being done. Throws fb::Error with the client's text.
void gera_dados(fb::Connection& db, Escala escala, unsigned semente = 1,
                const std::function<void(const QString&)>& progresso = {});

} // namespace db
