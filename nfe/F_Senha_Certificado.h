#pragma once
// Asks the A1 certificate's password. The text lives in the edit box only until read.
#include <QDialog>

class QLineEdit;
class QLabel;

class TFSenha_Certificado : public QDialog
{
    Q_OBJECT
public:
    explicit TFSenha_Certificado(QWidget* parent, const QString& certificado, bool repete);

    QLabel* LbCertificado = nullptr;
    QLineEdit* EdSenha = nullptr;

    // The password typed, and the box cleared; empty when cancelled.
    static std::optional<QByteArray> pede(QWidget* parent, const QString& certificado, bool repete);
};
