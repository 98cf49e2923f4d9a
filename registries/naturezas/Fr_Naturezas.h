#pragma once
// The list of natures of operation ("Naturezas"), ordered by CFOP or by description.
#include "patterns/Fr_Registro.h"

class TFrNaturezas : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrNaturezas(QWidget* parent = nullptr);

    QLineEdit* EdNome = nullptr;
    QRadioButton* RbCodigo = nullptr;
    QRadioButton* RbNome = nullptr;

protected:
    TFCad_Registro* formulario() override;
};
