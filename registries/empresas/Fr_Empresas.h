#pragma once
// The list of the firm's own companies ("Empresas").
#include "patterns/Fr_Registro.h"

class TFrEmpresas : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrEmpresas(QWidget* parent = nullptr);

    QLineEdit* EdNome = nullptr;

protected:
    TFCad_Registro* formulario() override;
    void exclui(int chave) override;
};
