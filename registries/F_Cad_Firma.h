#pragma once
// The edit form of a firm the user deals with: the name, address, CNPJ, state
// registration, e-mail and notes that customers, suppliers and carriers share. Each
// registry adds its own fields and lays them out with these.
#include "patterns/RegistryForm.h"

class QLayout;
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
    ui::DocNumberEdit* EdCNPJ = nullptr;  // a CNPJ; a registry of persons too switches it to Auto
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
        QString semNome;     // the name is blank
        QString cadastrado;  // an insertion was written
    };
    TFCad_Firma(QWidget* parent, const Textos& textos, ui::FormKeyOptions teclas = {});

    // Creates EdResponsavel and EdFone1..3, read and written with the shared columns
    // (RESPONSAVEL, FONE1..FONE3) from then on.
    void cria_contato();
    // A telephone field, with the mask every telephone takes.
    ui::MaskEdit* fone(const char* nome);

    // One caption and its field (or a row of controls) in a row of the form; `colunas`
    // the grid columns it spans.
    struct Celula
    {
        Celula(const char* texto, QWidget* w, int n = 1) : legenda(texto), campo(w), colunas(n) {}
        Celula(const char* texto, QLayout* l, int n = 1) : legenda(texto), grupo(l), colunas(n) {}
        const char* legenda;
        QWidget* campo = nullptr;
        QLayout* grupo = nullptr;
        int colunas = 1;
    };
    // Lays the rows out on a grid, every caption before its field.
    void dispoe(const QList<QList<Celula>>& linhas);

    // The shared columns from a record, and into a statement's parameters.
    void carrega_firma(fb::Query& registro);
    void preenche_firma(fb::Query& q);
    // The registry's own duplicate-name rule; true when the name may be written.
    virtual bool nome_permitido() = 0;

    void padroes() override;
    bool valida() override;
    QString mensagem_insercao() const override;

private:
    Textos m_textos;
};
