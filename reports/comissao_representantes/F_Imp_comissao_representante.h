#pragma once
// "Relatório de Comissões dos Representantes": month, year, representative, company and
// whether billings or receipts.
#include "reports/F_Imp_Relatorio.h"

class QComboBox;
class QRadioButton;

class TFImp_comissao_representante : public TFImp_Relatorio
{
    Q_OBJECT
public:
    explicit TFImp_comissao_representante(QWidget* parent = nullptr);

    QComboBox* edmes = nullptr;
    QSpinBox* edano = nullptr;
    ui::LookupBox* EdRepresentante = nullptr;
    ui::LookupBox* edempresa = nullptr;
    QRadioButton* ckfat = nullptr;
    QRadioButton* ckrec = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
