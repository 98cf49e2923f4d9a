/*
 * Declares the customer billing window: its month field, its representative lookup and its "leave
 * out zero years" check box.
 */
#pragma once
#include "reports/F_Imp_Relatorio.h"

class QCheckBox;

class TFImp_Faturamentos_Clientes : public TFImp_Relatorio
{
    Q_OBJECT
public:
    explicit TFImp_Faturamentos_Clientes(QWidget* parent = nullptr);

    ui::MaskEdit* EdMes = nullptr;
    ui::LookupBox* EdRepresentante = nullptr;
    QCheckBox* CkNao = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
