/*
 * Builds the parameter window of report 8, the order listing: two issue dates on one row, a
 * customer lookup, and a row with two boxes for orders with or without an invoice. Focus goes to
 * the first date whenever the window is shown.
 */
#include "reports/list_pedidos/F_Imp_Pedidos.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"

#include <QCheckBox>
#include <QHBoxLayout>

TFImp_Pedidos::TFImp_Pedidos(QWidget* parent) : TFImp_Relatorio(8, parent)
{
    setObjectName("FImp_Pedidos");
    EdDe = campo_data("de", "EdDe", false);
    EdAte = campo_data("ate", "EdAte", false);
    EdCliente = campo_chave("cliente", "EdCliente");
    CkCom = campo_marca("com", "CkCom", QStringLiteral("Com Nota Gerada"));
    CkSem = campo_marca("sem", "CkSem", QStringLiteral("Sem Nota Gerada"));
    // Only "Sem Nota Gerada" starts ticked, so by default the listing keeps the orders no invoice
    // was made from.
    CkSem->setChecked(true);
    auto* mostrar = new QHBoxLayout;
    mostrar->addWidget(CkCom);
    mostrar->addWidget(CkSem);
    mostrar->addStretch();
    monta({{{QStringLiteral("Data Emissão:"), EdDe}, {QStringLiteral("até"), EdAte}},
           {{QStringLiteral("Cliente:"), EdCliente, 3}},
           {{QStringLiteral("Mostrar Pedidos:"), mostrar, 3}}});
}

void TFImp_Pedidos::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    EdDe->setFocus();
}
