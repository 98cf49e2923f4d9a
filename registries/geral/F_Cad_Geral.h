#pragma once
// "Cadastro de " + caption: inserts and alters one record of a name-only registry
// (the species). Enter in the name confirms.
#include "patterns/F_Cad_Registro.h"

class QLineEdit;

class TFCad_Geral : public TFCad_Registro
{
    Q_OBJECT
public:
    enum class Modo { Insercao, Alteracao };

    explicit TFCad_Geral(QWidget* parent = nullptr);
    static TFCad_Geral* instancia() { return registro::instancia<TFCad_Geral>(); }

    // Keeps the table and caption, takes the mode and shows the form modally: for an
    // insertion with `nome` typed, for an alteration with the record `cod` as stored now
    // (`nome` unused; nothing shows when it is gone).
    void inicializa(const QString& tabela, const QString& legenda, Modo modo, int cod, const QString& nome);

    QLineEdit* EdNome = nullptr;
    QPushButton* Btconfirma = nullptr; // the confirm button under this form's own name

protected:
    bool valida() override;
    fb::Query& escrita(bool insercao) override;
    QString mensagem_insercao() const override;
    void apos_gravar() override;
    void FormClose() override;
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    QString m_tabela;
};
