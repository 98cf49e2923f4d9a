/*
 * Builds the shared margin window under whichever report number the subclass passes: a period of
 * two dates and a company lookup. Focus goes to the first date when the window is shown.
 */
#include "reports/margem_pedidos/F_Imp_Margem_Pedidos.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"

TFImp_Margem::TFImp_Margem(int numero, QWidget* parent) : TFImp_Relatorio(numero, parent)
{
    EdData1 = campo_data("data1", "EdData1", false);
    EdData2 = campo_data("data2", "EdData2", false);
    edempresa = campo_chave("empresa", "edempresa");
    monta({{{QStringLiteral("Período:"), EdData1}, {QStringLiteral("até:"), EdData2}},
           {{QStringLiteral("Empresa:"), edempresa, 3}}});
}

void TFImp_Margem::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    EdData1->setFocus();
}
