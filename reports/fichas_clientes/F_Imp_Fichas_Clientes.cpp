/*
 * Builds the customer record-card window as report 3. It has a customer lookup, where a blank
 * means all customers, a month/year field and a spin box for how many previous years to print. The
 * customer field gets the focus on show.
 */
#include "reports/fichas_clientes/F_Imp_Fichas_Clientes.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/MaskEdit.h"

#include <QSpinBox>

TFImp_Fichas_Clientes::TFImp_Fichas_Clientes(QWidget* parent) : TFImp_Relatorio(3, parent)
{
    setObjectName("FImp_Fichas_Clientes");
    EdCliente = campo_chave("cliente", "EdCliente");
    EdMes = campo_mes("mes", "EdMes");
    EdAnos = campo_anos("anos", "EdAnos");
    monta({{{QStringLiteral("Cliente (deixe em branco para gerar ficha para todos clientes):"), EdCliente}},
           {{QStringLiteral("Mês/Ano:"), EdMes}},
           {{QStringLiteral("Imprimir Quantos Anos Anteriores:"), EdAnos}}});
}

void TFImp_Fichas_Clientes::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    EdCliente->setFocus();
}
