#pragma once
// The demonstration database of `merovix --create-database NAME --demo`.

namespace fb {
class Connection;
}

namespace app {

// Fills a database just built (schema and upgrades) for trying the program out: the
// registries of db/demo.sql (a company with full fiscal data in homologation, customers of
// its own state and of others, by CPF and by CNPJ, products with their NCM), then sales
// invoices, sales orders, a purchase invoice and a purchase order, saved as their windows
// save them: items and stock through the document pattern, totals and ICMS from core's
// amounts, instalments splitting the total to the cent. The company's certificate path
// points at "certificado-demo.pfx" beside the database.
void preencheDemo(fb::Connection& conn);

} // namespace app
