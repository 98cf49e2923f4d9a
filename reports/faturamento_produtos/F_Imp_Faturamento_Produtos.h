/*
 * Declares the product billing window; its only field is the month/year edit.
 */
#pragma once
#include "reports/F_Imp_Relatorio.h"

class TFImp_Faturamento_Produtos : public TFImp_Relatorio
{
    Q_OBJECT
public:
    explicit TFImp_Faturamento_Produtos(QWidget* parent = nullptr);

    ui::MaskEdit* EdMes = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
