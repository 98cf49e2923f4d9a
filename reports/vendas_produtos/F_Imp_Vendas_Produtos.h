/*
 * Declares the sales by product window, with its month field, its count of earlier years and its
 * zero filter box.
 */
#pragma once
#include "reports/F_Imp_Relatorio.h"

class QCheckBox;
class QSpinBox;

class TFImp_Vendas_Produtos : public TFImp_Relatorio
{
    Q_OBJECT
public:
    explicit TFImp_Vendas_Produtos(QWidget* parent = nullptr);

    ui::MaskEdit* EdMes = nullptr;
    QSpinBox* EdAnos = nullptr;
    QCheckBox* CkNao = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
