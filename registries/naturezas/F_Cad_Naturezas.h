#pragma once
// "Cadastro de Naturezas": inserts and alters one nature of operation.
#include "patterns/F_Cad_Registro.h"

class QCheckBox;
class QLineEdit;

class TFCad_Naturezas : public TFCad_Registro
{
    Q_OBJECT
public:
    explicit TFCad_Naturezas(QWidget* parent = nullptr);
    static TFCad_Naturezas* instancia() { return registro::instancia<TFCad_Naturezas>(); }

    void carrega(fb::Query& registro) override;

    int cfop_anterior = -10; // the CFOP the record had when opened for alteration

    QLineEdit* EdCFOP = nullptr;
    QLineEdit* EdNatureza = nullptr;
    QCheckBox* CkVenda = nullptr;

protected:
    void padroes() override;
    bool valida() override;
    QString mensagem_insercao() const override;
    void FormClose() override;
    QWidget* campo_inicial() const override;
};
