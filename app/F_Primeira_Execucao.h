#pragma once
// The first start, when no config.ini exists where the program looks for it: the user
// creates a local database (with or without demonstration records), picks an existing
// database file, or names one on a Firebird server (with a test of the connection). The
// choice is written to config.ini, and the ordinary start follows.
#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFPrimeiraExecucao : public QDialog
{
    Q_OBJECT
public:
    // configFolder receives config.ini; dataFolder is where a new database goes.
    TFPrimeiraExecucao(const QString& configFolder, const QString& dataFolder, QWidget* parent = nullptr);

    QRadioButton* RbNovo;
    QLineEdit* EdNovo;
    QCheckBox* CkDemo;
    QRadioButton* RbExistente;
    QLineEdit* EdExistente;
    QPushButton* BtProcurar;
    QRadioButton* RbServidor;
    QLineEdit* EdServidor;
    QPushButton* BtTestar;
    QPushButton* BtContinuar;
    QPushButton* BtSair;

    // Stands in for the file chooser of "Procurar..." (tests): the chosen file, or an
    // empty text for a cancelled choice.
    static std::function<QString()> escolheArquivo;

private:
    void BtProcurarClick();
    void BtTestarClick();
    void BtContinuarClick();
    void atualiza();
    // Opens and closes the database, telling the client's text when it fails.
    bool testaConexao(const QString& name);

    QString m_configFolder;
    QString m_dataFolder;
};
