#pragma once
// The list of named ICMS rates ("Alíquotas de ICMS").
#include "patterns/Fr_Registro.h"

class TFrICMS : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrICMS(QWidget* parent = nullptr);

    QLineEdit* EdNome = nullptr;

protected:
    TFCad_Registro* formulario() override;
};
