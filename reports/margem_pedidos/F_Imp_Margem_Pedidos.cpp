#include "reports/margem_pedidos/F_Imp_Margem_Pedidos.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"

TFImp_Margem::TFImp_Margem(int numero, QWidget* parent) : TFImp_Relatorio(numero, parent)
{
    EdData1 = campo_data("EdData1", false);
    EdData2 = campo_data("EdData2", false);
    edempresa = campo_empresa("edempresa");
    monta({{{QStringLiteral("Período:"), EdData1}, {QStringLiteral("até:"), EdData2}},
           {{QStringLiteral("Empresa:"), edempresa, 3}}});
    liga(QStringLiteral("data1"), EdData1);
    liga(QStringLiteral("data2"), EdData2);
    liga(QStringLiteral("empresa"), edempresa);
}

relatorio::Parametros TFImp_Margem::parametros() const
{
    return {{QStringLiteral("data1"), EdData1->maskedText()},
            {QStringLiteral("data2"), EdData2->maskedText()},
            {QStringLiteral("empresa"), chave(edempresa)}};
}

void TFImp_Margem::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    EdData1->setFocus();
}
