/*
 * Builds the window shared by the reports that take a date span, a choice of paid, unpaid or all
 * accounts, and a company, binding each field to its parameter name; the report's number comes
 * from the caller.
 */
#include "reports/contas_receber/F_Imp_Contas_Receber.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"

#include <QHBoxLayout>
#include <QRadioButton>

TFImp_Contas::TFImp_Contas(int numero, QWidget* parent) : TFImp_Relatorio(numero, parent)
{
    EdData1 = campo_data("data1", "EdData1", false);
    EdData2 = campo_data("data2", "EdData2", false);
    // The buttons come back in the order given, so index 2 is Todas; their values are the
    // lower-case texts the reports receive.
    const QList<QRadioButton*> botoes =
        campo_escolha("contas", {{"CkPagas", QStringLiteral("Pagas"), QStringLiteral("pagas")},
                                 {"CkNao_Pagas", QStringLiteral("Não Pagas"), QStringLiteral("nao_pagas")},
                                 {"CkTodas", QStringLiteral("Todas"), QStringLiteral("todas")}});
    CkPagas = botoes[0];
    CkNao_Pagas = botoes[1];
    CkTodas = botoes[2];
    auto* contas = new QHBoxLayout;
    contas->addWidget(CkPagas);
    contas->addWidget(CkNao_Pagas);
    contas->addWidget(CkTodas);
    contas->addStretch();
    edempresa = campo_chave("empresa", "edempresa");
    monta({{{QStringLiteral("Data:"), EdData1}, {QStringLiteral("até:"), EdData2}},
           {{QStringLiteral("Contas:"), contas, 3}},
           {{QStringLiteral("Emp.:"), edempresa, 3}}});
}

void TFImp_Contas::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    // No default is filled in here: the dates keep whatever they hold, and only the first one
    // takes the focus.
    EdData1->setFocus();
}
