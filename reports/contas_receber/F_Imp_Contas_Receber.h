/*
 * Declares one parameter window shared by two receivables reports: a date range, three radio
 * buttons for paid, unpaid or all, and a company lookup. The two subclasses differ only in the
 * number they pass to the base and in their object name.
 */
#pragma once
// The two receivables windows: the same fields, by due date (report 6) or by customer
// (report 7).
#include "reports/F_Imp_Relatorio.h"

class QRadioButton;

class TFImp_Contas : public TFImp_Relatorio
{
    Q_OBJECT
public:
    // The subclasses below pass 6 or 7 here and then set their own object name.
    TFImp_Contas(int numero, QWidget* parent);

    ui::DateEdit* EdData1 = nullptr;
    ui::DateEdit* EdData2 = nullptr;
    QRadioButton* CkPagas = nullptr;
    QRadioButton* CkNao_Pagas = nullptr;
    QRadioButton* CkTodas = nullptr;
    ui::LookupBox* edempresa = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

class TFImp_Contas_Receber : public TFImp_Contas
{
    Q_OBJECT
public:
    explicit TFImp_Contas_Receber(QWidget* parent = nullptr) : TFImp_Contas(6, parent)
    {
        setObjectName("FImp_Contas_Receber");
    }
};

class TFImp_Contas_Clientes : public TFImp_Contas
{
    Q_OBJECT
public:
    explicit TFImp_Contas_Clientes(QWidget* parent = nullptr) : TFImp_Contas(7, parent)
    {
        setObjectName("FImp_Contas_Clientes");
    }
};
