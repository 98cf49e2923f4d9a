/*
 * Builds the parameter window of report 5, sales by product: a month and year, how many earlier
 * years to include, and an unlabeled box spanning two columns that leaves out products without
 * sales.
 */
#include "reports/vendas_produtos/F_Imp_Vendas_Produtos.h"

#include "platform/ui/MaskEdit.h"

#include <QCheckBox>
#include <QSpinBox>

TFImp_Vendas_Produtos::TFImp_Vendas_Produtos(QWidget* parent) : TFImp_Relatorio(5, parent)
{
    setObjectName("FImp_Vendas_Produtos");
    EdMes = campo_mes("mes", "EdMes");
    EdAnos = campo_anos("anos", "EdAnos");
    CkNao = campo_marca("nao", "CkNao", QStringLiteral("Não mostrar resultados com valor igual a 0,00"));
    monta({{{QStringLiteral("Mês/Ano:"), EdMes}},
           {{QStringLiteral("Imprimir Quantos Anos Anteriores:"), EdAnos}},
           {{.field = CkNao, .span = 2, .bare = true}}});
}

void TFImp_Vendas_Produtos::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    EdMes->setFocus();
}
