#include "reports/list_pedidos/F_Imp_Pedidos.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"

#include <QCheckBox>
#include <QHBoxLayout>

TFImp_Pedidos::TFImp_Pedidos(QWidget* parent) : TFImp_Relatorio(8, parent)
{
    setObjectName("FImp_Pedidos");
    EdDe = campo_data("EdDe", false);
    EdAte = campo_data("EdAte", false);
    EdCliente = campo_cliente("EdCliente");
    CkCom = new QCheckBox(QStringLiteral("Com Nota Gerada"), this);
    CkCom->setObjectName("CkCom");
    CkSem = new QCheckBox(QStringLiteral("Sem Nota Gerada"), this);
    CkSem->setObjectName("CkSem");
    CkSem->setChecked(true);
    auto* mostrar = new QHBoxLayout;
    mostrar->addWidget(CkCom);
    mostrar->addWidget(CkSem);
    mostrar->addStretch();
    monta({{{QStringLiteral("Data Emissão:"), EdDe}, {QStringLiteral("até"), EdAte}},
           {{QStringLiteral("Cliente:"), EdCliente, 3}},
           {{QStringLiteral("Mostrar Pedidos:"), mostrar, 3}}});
    liga(QStringLiteral("de"), EdDe);
    liga(QStringLiteral("ate"), EdAte);
    liga(QStringLiteral("cliente"), EdCliente);
}

relatorio::Parametros TFImp_Pedidos::parametros() const
{
    const auto texto = [](const ui::DateEdit* e) { return e->isBlank() ? QString() : e->maskedText(); };
    const auto marca = [](const QCheckBox* c) { return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); };
    return {{QStringLiteral("de"), texto(EdDe)},
            {QStringLiteral("ate"), texto(EdAte)},
            {QStringLiteral("cliente"), chave(EdCliente)},
            {QStringLiteral("com"), marca(CkCom)},
            {QStringLiteral("sem"), marca(CkSem)}};
}

void TFImp_Pedidos::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    EdDe->setFocus();
}
