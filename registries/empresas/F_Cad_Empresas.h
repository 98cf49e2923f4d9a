#pragma once
// "Cadastro de Empresas": inserts and alters one of the firm's own companies.
#include "patterns/RegistryForm.h"

class QLineEdit;

class TFCad_Empresas : public TFCad_Registro
{
    Q_OBJECT
public:
    explicit TFCad_Empresas(QWidget* parent = nullptr);
    static TFCad_Empresas* instancia() { return registro::instancia<TFCad_Empresas>(); }

    QLineEdit* EdNome = nullptr;

    // EMPRESAS.NOME holds 30 characters: the field takes no more, so nothing typed is
    // lost to a refused write at confirm.
    static constexpr int TamanhoNome = 30;

protected:
    bool valida() override;
    QString mensagem_insercao() const override;
    void FormClose() override;
};
