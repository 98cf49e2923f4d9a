#pragma once
// The edit form of a firm the user deals with: the name, address, CNPJ, state
// registration, e-mail and notes that customers, suppliers and carriers share. Each
// registry adds its own fields and lays them out with these.
#include "patterns/F_Cad_Registro.h"

class QLineEdit;
class QPlainTextEdit;
namespace ui {
class DocNumberEdit;
class MaskEdit;
} // namespace ui

class TFCad_Firma : public TFCad_Registro
{
    Q_OBJECT
public:
    QLineEdit* EdNome = nullptr;
    QLineEdit* EdEndereco = nullptr;
    ui::MaskEdit* EdCEP = nullptr;
    QLineEdit* EdBairro = nullptr;
    QLineEdit* EdCidade = nullptr;
    QLineEdit* EdEstado = nullptr;
    ui::DocNumberEdit* EdCNPJ = nullptr; // a CNPJ; a registry of persons too switches it to Auto
    QLineEdit* EdInsc_Estadual = nullptr;
    QLineEdit* EdEmail = nullptr;
    QPlainTextEdit* EdObs = nullptr;

    // The person to speak to and three telephones: null unless the registry keeps them
    // (cria_contato).
    QLineEdit* EdResponsavel = nullptr;
    ui::MaskEdit* EdFone1 = nullptr;
    ui::MaskEdit* EdFone2 = nullptr;
    ui::MaskEdit* EdFone3 = nullptr;

protected:
    struct Textos
    {
        QString caption, grupo;
        QString semNome;    // the name is blank
        QString cadastrado; // an insertion was written
    };
    // The shared fields are bound to their columns (NOME, ENDERECO, ...); `gravacao` the
    // registry's own statements, which name every bound column.
    TFCad_Firma(QWidget* parent, const Textos& textos, const Gravacao& gravacao, ui::FormKeyOptions teclas = {});

    // Creates EdResponsavel and EdFone1..3, bound to the shared columns RESPONSAVEL and
    // FONE1..FONE3.
    void cria_contato();
    // A telephone field, with the mask every telephone takes.
    ui::MaskEdit* fone(const char* nome);

    // The registry's own duplicate-name rule; true when the name may be written.
    virtual bool nome_permitido() = 0;

    void padroes() override;
    bool valida() override;
    QString mensagem_insercao() const override;

private:
    Textos m_textos;
};
