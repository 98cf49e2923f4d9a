#pragma once
// "Opções": the two price options, whether sale and purchase prices already include IPI.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

// The group " Opções " with the two price boxes, as the options window and the initial
// set-up show them.
QGroupBox* grupo_opcoes_ipi(QWidget* parent, QCheckBox*& CkIpi, QCheckBox*& CkIPI2);

class TFOpcoes : public QDialog
{
    Q_OBJECT
public:
    explicit TFOpcoes(QWidget* parent = nullptr);
    static TFOpcoes* instancia();

    QCheckBox* CkIpi = nullptr;
    QCheckBox* CkIPI2 = nullptr;
    QPushButton* Btconfirmar = nullptr;
    QPushButton* BtVoltar = nullptr;

    void BtconfirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
};
