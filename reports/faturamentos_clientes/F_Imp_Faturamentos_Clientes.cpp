/*
 * Builds the customer billing window as report 2. It has a month/year field, a representative
 * lookup and a check box, read back as the mes, representante and nao parameters. The check box
 * spans both layout columns without a label.
 */
#include "reports/faturamentos_clientes/F_Imp_Faturamentos_Clientes.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/MaskEdit.h"

#include <QCheckBox>

TFImp_Faturamentos_Clientes::TFImp_Faturamentos_Clientes(QWidget* parent) : TFImp_Relatorio(2, parent)
{
    setObjectName("FImp_Faturamentos_Clientes");
    EdMes = campo_mes("mes", "EdMes");
    EdRepresentante = campo_chave("representante", "EdRepresentante");
    CkNao = campo_marca("nao", "CkNao", QStringLiteral("Não mostrar resultados com valor anual igual a 0,00"));
    monta({{{QStringLiteral("Mês/Ano:"), EdMes}},
           {{QStringLiteral("Repres.:"), EdRepresentante}},
           {{.field = CkNao, .span = 2, .bare = true}}});
}

void TFImp_Faturamentos_Clientes::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    EdMes->setFocus();
}
