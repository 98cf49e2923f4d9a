#pragma once
// A small sales history for the reports: two companies, a sale and a non-sale nature,
// customers with and without a representative (and one without invoices), products
// sold, never sold and sold only long ago, invoices with freight, insurance, other
// expenses, IPI and instalments. Reference figures are computed the plain way: one
// invoice, customer or product at a time through the invoice's own totals.
#include "support/AppFixture.h"

#include <QDate>
#include <QList>
#include <QString>

namespace dados_teste {

struct Item
{
    int produto;
    double quantidade, preco, ipi;
    double insumos = 0; // external cost per unit
};

struct Nota
{
    int cliente, empresa, natureza;
    QDate emissao;
    double frete = 0, seguro = 0, outras = 0;
    double icms = 18, base_reduzida = 0, valor_icms = 0, comissao = 0;
    QList<Item> itens{};
    int faturas = 0;
    QList<QDate> venc{};
    QList<double> valor{};
    QStringList pago{};
};

// Runs an insert ... returning and commits.
int insere(const QString& sql);
// The items of a document: `tabela` (itens, itens_pedidos) keyed by `chave` = cod.
void insere_itens(const QString& tabela, const QString& chave, int cod, const QList<Item>& itens);
int nota(const Nota& n);

struct Base
{
    int empresa_a, empresa_b, venda, remessa;
    int rep_ana, rep_beto;
    int alfa, bravo, charlie, delta;
    int p1, p2, p3, p4;
};

// Fills the database once (the fixture's companies included).
const Base& base();

// The invoice value as the invoice's own totals give it (Qy_Totais1 or Qy_Totais2):
// total + IPI + freight + insurance + other expenses; and its IPI.
struct ValorNota
{
    double valor, ipi;
};
ValorNota valor_nota(int cod_nota, bool com_ipi);

} // namespace dados_teste
