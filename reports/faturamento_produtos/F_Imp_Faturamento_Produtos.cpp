/*
 * Builds the product billing window as report 4 with a single month/year field, which gets the
 * focus whenever the window is shown.
 */
#include "reports/faturamento_produtos/F_Imp_Faturamento_Produtos.h"

#include "platform/ui/MaskEdit.h"

TFImp_Faturamento_Produtos::TFImp_Faturamento_Produtos(QWidget* parent) : TFImp_Relatorio(4, parent)
{
    setObjectName("FImp_Faturamento_Produtos");
    EdMes = campo_mes("mes", "EdMes");
    monta({{{QStringLiteral("Mês/Ano:"), EdMes}}});
}

void TFImp_Faturamento_Produtos::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    EdMes->setFocus();
}
