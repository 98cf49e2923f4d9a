#pragma once
// The product list ("Listagem de Produtos"): every product of the list as it stands, with
// its search and its order, from its first row.
#include "reports/Relatorio.h"

class QWidget;
namespace fb {
class Query;
}

// The printout of the rows of the product list statement (open, or opened here). Its rows
// are read as kept by the query, so the list's current row does not move.
relatorio::Dados listagem_produtos(fb::Query& lista);

// The product list's "Imprimir": the listing in preview; the database's error is told.
void imprime_produtos(QWidget* parent, fb::Query& lista);
