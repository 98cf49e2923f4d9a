#include "reports/contas_receber/F_Imp_Contas_Receber.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"

#include <QHBoxLayout>
#include <QRadioButton>

TFImp_Contas::TFImp_Contas(int numero, QWidget* parent) : TFImp_Relatorio(numero, parent)
{
    EdData1 = campo_data("EdData1", false);
    EdData2 = campo_data("EdData2", false);
    CkPagas = new QRadioButton(QStringLiteral("Pagas"), this);
    CkPagas->setObjectName("CkPagas");
    CkNao_Pagas = new QRadioButton(QStringLiteral("Não Pagas"), this);
    CkNao_Pagas->setObjectName("CkNao_Pagas");
    CkTodas = new QRadioButton(QStringLiteral("Todas"), this);
    CkTodas->setObjectName("CkTodas");
    CkTodas->setChecked(true);
    auto* contas = new QHBoxLayout;
    contas->addWidget(CkPagas);
    contas->addWidget(CkNao_Pagas);
    contas->addWidget(CkTodas);
    contas->addStretch();
    edempresa = campo_empresa("edempresa");
    monta({{{QStringLiteral("Data:"), EdData1}, {QStringLiteral("até:"), EdData2}},
           {{QStringLiteral("Contas:"), contas, 3}},
           {{QStringLiteral("Emp.:"), edempresa, 3}}});
    liga(QStringLiteral("data1"), EdData1);
    liga(QStringLiteral("data2"), EdData2);
    liga(QStringLiteral("empresa"), edempresa);
}

relatorio::Parametros TFImp_Contas::parametros() const
{
    const auto texto = [](const ui::DateEdit* e) { return e->isBlank() ? QString() : e->maskedText(); };
    return {{QStringLiteral("data1"), texto(EdData1)},
            {QStringLiteral("data2"), texto(EdData2)},
            {QStringLiteral("contas"), CkPagas->isChecked()       ? QStringLiteral("pagas")
                                       : CkNao_Pagas->isChecked() ? QStringLiteral("nao_pagas")
                                                                  : QStringLiteral("todas")},
            {QStringLiteral("empresa"), chave(edempresa)}};
}

void TFImp_Contas::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    EdData1->setFocus();
}
