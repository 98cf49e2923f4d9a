#pragma once
// The sales representatives' list ("Representantes").
#include "patterns/RegistryFrame.h"

class TFrRepresentantes : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrRepresentantes(QWidget* parent = nullptr);

    QLineEdit* EdNome = nullptr;

protected:
    TFCad_Registro* formulario() override;
    void exclui(int chave) override;
};
