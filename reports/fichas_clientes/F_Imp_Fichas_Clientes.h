/*
 * Declares the customer record-card window: its customer lookup, its month field and its years
 * spin box.
 */
#pragma once
#include "reports/F_Imp_Relatorio.h"

class QSpinBox;

class TFImp_Fichas_Clientes : public TFImp_Relatorio
{
    Q_OBJECT
public:
    explicit TFImp_Fichas_Clientes(QWidget* parent = nullptr);

    ui::LookupBox* EdCliente = nullptr;
    ui::MaskEdit* EdMes = nullptr;
    QSpinBox* EdAnos = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
