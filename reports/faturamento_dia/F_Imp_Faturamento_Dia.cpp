/*
 * Builds the daily billing window as report 1: a date field and a company lookup in two rows. The
 * date gets the focus each time the window is shown.
 */
#include "reports/faturamento_dia/F_Imp_Faturamento_Dia.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"

TFImp_Faturamento_Dia::TFImp_Faturamento_Dia(QWidget* parent) : TFImp_Relatorio(1, parent)
{
    setObjectName("FImp_Faturamento_Dia");
    EdData = campo_data("data", "EdData", true);
    edempresa = campo_chave("empresa", "edempresa");
    monta({{{QStringLiteral("Data:"), EdData}}, {{QStringLiteral("Empresa:"), edempresa}}});
}

void TFImp_Faturamento_Dia::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    EdData->setFocus();
}
