/*
 * Declares the observation texts' list frame, its name search field and the form it opens.
 */
#pragma once
// The observation texts' list ("Observações").
#include "patterns/Fr_Registro.h"

class TFrObs : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrObs(QWidget* parent = nullptr);

    QLineEdit* EdNome = nullptr;

protected:
    TFCad_Registro* formulario() override;
};
