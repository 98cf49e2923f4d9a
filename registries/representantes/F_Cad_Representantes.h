#pragma once
// "Cadastro de Representantes": inserts and alters one sales representative (also on the
// spot from the customer form).
#include "patterns/F_Cad_Registro.h"

class QLineEdit;
namespace ui {
class NumberEdit;
}

class TFCad_Representantes : public TFCad_Registro
{
    Q_OBJECT
public:
    explicit TFCad_Representantes(QWidget* parent = nullptr);
    static TFCad_Representantes* instancia() { return registro::instancia<TFCad_Representantes>(); }

    QLineEdit* EdNome = nullptr;
    ui::NumberEdit* EdComissao = nullptr;

protected:
    bool valida() override;
    QString mensagem_insercao() const override;
    void FormClose() override;
};
