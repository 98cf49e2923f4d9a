/*
 * Declares the daily billing window: its date field, its company lookup, and the refocus on show.
 */
#pragma once
#include "reports/F_Imp_Relatorio.h"

class TFImp_Faturamento_Dia : public TFImp_Relatorio
{
    Q_OBJECT
public:
    explicit TFImp_Faturamento_Dia(QWidget* parent = nullptr);

    ui::DateEdit* EdData = nullptr;
    ui::LookupBox* edempresa = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
