#pragma once
// "Cadastro de alíquotas de ICMS": inserts and alters one named ICMS rate.
#include "patterns/F_Cad_Registro.h"

class QLineEdit;
namespace ui {
class NumberEdit;
}

class TFCad_ICMS : public TFCad_Registro
{
    Q_OBJECT
public:
    explicit TFCad_ICMS(QWidget* parent = nullptr);
    static TFCad_ICMS* instancia() { return registro::instancia<TFCad_ICMS>(); }

    QLineEdit* EdNome = nullptr;
    ui::NumberEdit* EdICMS = nullptr;
    ui::NumberEdit* EdBase_Reduzida_ICMS = nullptr;

protected:
    bool valida() override;
    QString mensagem_insercao() const override;
    void apos_gravar() override;
};
