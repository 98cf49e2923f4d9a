#pragma once
// "Cadastro de Observações": inserts and alters one named observation text.
#include "patterns/F_Cad_Registro.h"

class QLineEdit;
class QPlainTextEdit;

class TFCad_Obs : public TFCad_Registro
{
    Q_OBJECT
public:
    explicit TFCad_Obs(QWidget* parent = nullptr);
    static TFCad_Obs* instancia() { return registro::instancia<TFCad_Obs>(); }

    QLineEdit* EdNome = nullptr;
    QPlainTextEdit* EdObs = nullptr;

protected:
    bool valida() override;
    QString mensagem_insercao() const override;
    void FormClose() override;
};
