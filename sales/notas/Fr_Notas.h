#pragma once
// The sales invoice list ("Notas de Saída"): searches invoices, opens the entry window
// to insert and alter them, deletes them (their stock returned, their orders unlinked)
// and opens the product replacement.
#include "patterns/Fr_Documento.h"

#include <functional>

class QAction;

class TFrNotas : public TFrDocumento
{
    Q_OBJECT
public:
    explicit TFrNotas(QWidget* parent = nullptr);

    void BtTrocarClick();

    ui::LookupBox* EdEmpresa = nullptr;
    QLineEdit* EdNum_Nota = nullptr;
    ui::DateEdit* edde = nullptr;
    ui::DateEdit* edate = nullptr;
    ui::LookupBox* EdCliente = nullptr;

    QRadioButton* RbNum_Nota = nullptr;
    QRadioButton* RbCliente = nullptr;
    QRadioButton* RbEmissao = nullptr;

    QPushButton* BtTrocar = nullptr;
    // "Im&primir" prints the current invoice through the printout the shell hands in
    // (the printouts lie above the sales); the configuration button opens the print
    // model's designer the same way.
    QPushButton* BtImprimir = nullptr;
    QPushButton* BtConfigurar = nullptr;
    void BtImprimirClick();

    // Prints the invoice with the given key; set by the shell before frames are made.
    static inline std::function<void(QWidget* parent, int cod_nota)> imprime;
    // Opens the print model's designer; set by the shell likewise.
    static inline std::function<void(QWidget* parent)> configura;

    // "Gerar XML da NF-e" makes the current invoice's signed NF-e through the action the
    // shell hands in (the NF-e lies above the sales).
    QPushButton* BtNfe = nullptr;
    void BtNfeClick();
    static inline std::function<void(QWidget* parent, int cod_nota)> gera_nfe;

    // "DANFE" shows the current invoice's DANFE from its stored NF-e XML, through the
    // shell's callback (the DANFE lies above the sales); it is enabled only while the
    // current invoice has that XML.
    QPushButton* BtDanfe = nullptr;
    void BtDanfeClick();
    void habilita_danfe();
    static inline std::function<void(QWidget* parent, int cod_nota)> danfe;

    // "NF-e" (where the database has the NF-e's events): the actions with the tax
    // authority on the current invoice, each enabled by its NF-e's state, the voiding
    // of numbers, and the switch of the company (the current invoice's, else the one the
    // search names) into or out of SVC contingency, by the company's state; the shell
    // hands them in (the NF-e lies above the sales).
    QPushButton* BtAcoesNfe = nullptr;
    QAction* AcTransmitir = nullptr;
    QAction* AcConsultar = nullptr;
    QAction* AcCancelar = nullptr;
    QAction* AcCorrigir = nullptr;
    QAction* AcInutilizar = nullptr;
    QAction* AcEntrarContingencia = nullptr;
    QAction* AcSairContingencia = nullptr;
    void habilita_acoes_nfe();
    static inline std::function<void(QWidget* parent, int cod_nota)> transmite_nfe, consulta_nfe, cancela_nfe,
        corrige_nfe;
    static inline std::function<void(QWidget* parent)> inutiliza_nfe;
    static inline std::function<void(QWidget* parent, int cod_empresa)> entra_contingencia, sai_contingencia;

protected:
    bool prepara_alteracao(int chave) override;
    void apos_alteracao(int chave, bool abriu) override;

private:
    static QList<ui::Column> colunas();
    void cria_acoes_nfe();
    // The company the contingency entries switch: the current invoice's, else the search's.
    int empresa_contingencia() const;
    bool m_descartou = false; // prepara_alteracao discarded the invoice's unsent NF-e XML
};
