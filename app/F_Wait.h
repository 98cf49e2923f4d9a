#pragma once
#include <QDialog>
#include <functional>

class QProgressBar;

// "Aguarde...": shown over long work. The work runs off the window thread so that the
// window keeps painting and its animation keeps running; the rest of the program does
// not react until the work is done.
class TFWait : public QDialog
{
    Q_OBJECT
public:
    explicit TFWait(QWidget* parent = nullptr);

    // Runs work on a worker thread while the window is shown; returns when it is done.
    void executa(const std::function<void()>& work);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QProgressBar* m_anim;
    bool m_busy = false;
};

extern TFWait* FWait;
