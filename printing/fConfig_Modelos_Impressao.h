#pragma once
// "Configuração do Modelo de Nota para Impressão": the print model's designer. Around the
// design surface it has the menu, the tool bar, one property panel at the top (the page
// settings, or the selected object's) and the status bar. Opened modally from the
// invoice list; every showing reads the model again from the database.
#include "printing/Fr_Impressao.h"

#include <QDialog>
#include <QFont>

#include <functional>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;
class QVBoxLayout;
class TDmImpressao;

class TfConfig_Modelos_Impressao : public QDialog
{
    Q_OBJECT
public:
    explicit TfConfig_Modelos_Impressao(TDmImpressao& dm, QWidget* parent = nullptr);

    TFrimpressao* Frimpressao = nullptr;

    QToolButton* BtSalvar = nullptr;
    QToolButton* BtSelecionar = nullptr; // not shown: the tool in force between insertions
    QToolButton* BtTexto = nullptr;
    QToolButton* BtBanco = nullptr;
    QToolButton* btinfo = nullptr;
    QToolButton* BtExcluir = nullptr;
    QToolButton* BtSair = nullptr;

    QGroupBox* PaMargens = nullptr;
    QRadioButton* ckmargem = nullptr;
    QRadioButton* ckpag = nullptr;
    QRadioButton* ckbanda = nullptr;
    QGroupBox* pmargens = nullptr;
    QDoubleSpinBox* EdMargem_Folha_Sup = nullptr;
    QDoubleSpinBox* EdMargem_Folha_Dir = nullptr;
    QDoubleSpinBox* EdMargem_Folha_Inf = nullptr;
    QDoubleSpinBox* EdMargem_Folha_Esq = nullptr;
    QGroupBox* PPag = nullptr;
    QDoubleSpinBox* edcomprimento = nullptr;
    QDoubleSpinBox* edlargura = nullptr;
    QGroupBox* ptamanho = nullptr;
    QDoubleSpinBox* edheader = nullptr;
    QDoubleSpinBox* eddetail = nullptr;
    QDoubleSpinBox* edfooter = nullptr;

    QWidget* PaTexto = nullptr;
    QDoubleSpinBox* EdX_Texto = nullptr;
    QDoubleSpinBox* EdY_Texto = nullptr;
    QLineEdit* EdTexto = nullptr;
    QPushButton* BtFormato_Texto = nullptr;

    QWidget* PaBanco = nullptr;
    QDoubleSpinBox* EdX_banco = nullptr;
    QDoubleSpinBox* EdY_Banco = nullptr;
    QComboBox* Edbanco1 = nullptr;
    QPushButton* BtFormato_Banco = nullptr;

    QWidget* PaLaudo = nullptr;
    QDoubleSpinBox* EdX_Laudo = nullptr;
    QDoubleSpinBox* EdY_Laudo = nullptr;
    QDoubleSpinBox* EdLargura_Laudo = nullptr;
    QDoubleSpinBox* EdAltura_Laudo = nullptr;
    QPushButton* BtFormato_Laudo = nullptr;

    QWidget* PaLinha = nullptr;
    QDoubleSpinBox* EdX_Linha = nullptr;
    QDoubleSpinBox* EdY_Linha = nullptr;

    QWidget* PaFigura = nullptr;
    QDoubleSpinBox* EdX_Figura = nullptr;
    QDoubleSpinBox* EdY_Figura = nullptr;

    QStatusBar* Status = nullptr;

    // Reads model 0 into the surface and the measure fields; clears the "modified" mark.
    void abrir();
    // Saves the model with the measures of the fields. A failure is told with the
    // database's text and the layout stays as it is, unsaved.
    bool salva();
    // Makes `ferramenta` the tool in force and shows the panel that fits the selection.
    void BtSelecionarClick(QToolButton* ferramenta);
    // The nine measures as the fields hold them.
    modelo::Modelo medidas() const;

    // Chooses a font and colour for "Formato": Qt's font dialog with a colour button.
    // Tests put their own choice here. False: cancelled.
    static inline std::function<bool(QWidget* parent, QFont& fonte, QColor& cor)> escolhe_fonte;

    // Created at the first use and kept, over the program's modules.
    static TfConfig_Modelos_Impressao* instancia();

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void cria_menu(QVBoxLayout* layout);
    void cria_ferramentas(QVBoxLayout* layout);
    void cria_pagina(QVBoxLayout* layout);
    void cria_paineis(QVBoxLayout* layout);
    QDoubleSpinBox* medida(const char* nome, const QString& dica = {}, double minimo = 0, double maximo = 999);
    void preenche_painel();
    void mostra_configuracao();
    void aplica();
    void aplica_medidas();
    void formato();
    QString campo_escolhido();

    TDmImpressao& dm_;
    bool preenchendo_ = false;
    bool aplicando_ = false;
    QFont fonte_padrao_;
};

// The invoice list's configuration button: opens the designer.
void configura_modelo(QWidget* parent);
