#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// "Aguarde...": shown over long work. The work runs off the window thread so that the
// window keeps painting and its animation keeps running; the rest of the program does
// not react until the work is done.
class TFWait : public QDialog
{
    Q_OBJECT
public:
    explicit TFWait(QWidget* parent = nullptr);

    // Runs work on a worker thread while the window is shown; returns when it is done.
    // With `texto`, the second line shows what it returns, read a few times a second.
    // With `cancela`, "Cancelar" (and Esc) call it, again at each reading until the work
    // ends, so that a step begun just after the first call is stopped too.
    void executa(const std::function<void()>& work, const std::function<QString()>& texto = {},
                 const std::function<void()>& cancela = {});

    QLabel* LbAndamento = nullptr;
    QPushButton* BtCancelar = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void pedeCancelamento();

    QProgressBar* m_anim;
    QTimer* m_leitura;
    std::function<QString()> m_texto;
    std::function<void()> m_cancela;
    bool m_busy = false, m_cancelando = false;
};

extern TFWait* FWait;
