#pragma once
// "Cadastro Inicial": on a database without companies, the first company and the two
// price options. Its only ways out are confirming with a name or ending the program.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TFCad_Empresas2 : public QDialog
{
    Q_OBJECT
public:
    explicit TFCad_Empresas2(QWidget* parent = nullptr);
    static TFCad_Empresas2* instancia();

    QStackedWidget* Paginas = nullptr;
    QWidget* Pagina1 = nullptr;
    QWidget* Pagina2 = nullptr;
    QLineEdit* EdNome = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* CkIpi = nullptr;
    QCheckBox* CkIPI2 = nullptr;
    QPushButton* btCancelar = nullptr;
    QPushButton* BtConfirmar = nullptr;

    // The company was written: the window closed by confirming.
    bool feito() const { return m_feito; }

    void BtConfirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
    // Leaving without a company asks whether to end the program.
    void done(int r) override;

private:
    bool m_feito = false;
};
