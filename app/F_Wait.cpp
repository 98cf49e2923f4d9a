/*
 * Runs a job on a std::thread while a local QEventLoop keeps this modal window painting. executa
 * fills the shared state (m_busy, m_texto, m_cancela, m_cancelando), starts the thread, waits, and
 * clears that state afterwards. A 200 ms timer either refreshes the progress text or, once
 * cancelling, repeats the cancel callback. pedeCancelamento, closeEvent and keyPressEvent read
 * m_busy to block closing and route Esc. An exception from the job is carried back and rethrown on
 * the calling thread.
 */
#include "app/F_Wait.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

TFWait* FWait = nullptr;

TFWait::TFWait(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("FWait");
    setWindowTitle("Aguarde...");
    setFixedSize(256, 75);
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 4, 8, 6);
    lay->setSpacing(2);
    auto* l1 = new QLabel("Por Favor, Aguarde.", this);
    QFont f = l1->font();
    f.setBold(true);
    l1->setFont(f);
    l1->setAlignment(Qt::AlignCenter);
    auto* l2 = LbAndamento = new QLabel("Processando....", this);
    l2->setObjectName("LbAndamento");
    l2->setAlignment(Qt::AlignCenter);
    m_anim = new QProgressBar(this);
    m_anim->setRange(0, 0); // the style animates an indeterminate bar by itself
    m_anim->setTextVisible(false);
    m_anim->setFixedHeight(12);
    lay->addWidget(l1);
    lay->addWidget(l2);
    lay->addWidget(m_anim);
    BtCancelar = new QPushButton("Cancelar", this);
    BtCancelar->setObjectName("BtCancelar");
    BtCancelar->hide();
    lay->addWidget(BtCancelar, 0, Qt::AlignCenter);
    connect(BtCancelar, &QPushButton::clicked, this, &TFWait::pedeCancelamento);
    m_leitura = new QTimer(this);
    m_leitura->setInterval(200);
    // Once cancelling, the timer stops refreshing the text, so "Cancelando..." stays visible while
    // cancela is called again every 200 ms.
    connect(m_leitura, &QTimer::timeout, this, [this] {
        if (m_cancelando && m_cancela)
            m_cancela();
        else if (m_texto)
            LbAndamento->setText(m_texto());
    });
}

void TFWait::pedeCancelamento()
{
    // Only the first request acts. Later clicks or Esc presses are ignored, and repeats come from
    // the timer instead.
    if (!m_busy || !m_cancela || m_cancelando)
        return;
    m_cancelando = true;
    BtCancelar->setEnabled(false);
    LbAndamento->setText("Cancelando...");
    m_cancela();
}

void TFWait::executa(const std::function<void()>& work, const std::function<QString()>& texto,
                     const std::function<void()>& cancela)
{
    m_busy = true;
    m_cancelando = false;
    m_texto = texto;
    m_cancela = cancela;
    LbAndamento->setText(texto ? texto() : QString("Processando...."));
    BtCancelar->setVisible(bool(cancela));
    BtCancelar->setEnabled(true);
    // The cancel button needs room: 300×110 with it, 256×75 without.
    setFixedSize(cancela ? 300 : 256, cancela ? 110 : 75);
    // The timer runs only when there is a text to read or a cancel to repeat.
    if (texto || cancela)
        m_leitura->start();
    show();
    raise();
    QEventLoop loop;
    std::exception_ptr failure;
    // The lambda captures loop and failure by reference. The join below waits for the thread
    // before either leaves scope.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // The quit is posted, not called, so it runs on the loop's thread. A job that ends before
        // exec starts still ends the loop, because the event is handled once exec runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Input reaches only this window (it is modal): "Cancelar" when offered.
    loop.exec(cancela ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    worker.join();
    m_leitura->stop();
    m_busy = false;
    // The callbacks are cleared so that neither the timer nor Esc can reach a job that has already
    // ended.
    m_texto = nullptr;
    m_cancela = nullptr;
    hide();
    // The exception is rethrown only after the window is hidden and its state reset.
    if (failure)
        std::rethrow_exception(failure);
}

void TFWait::closeEvent(QCloseEvent* e)
{
    // While a job runs, a close request is refused.
    if (m_busy)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void TFWait::keyPressEvent(QKeyEvent* e)
{
    if (m_busy && e->key() == Qt::Key_Escape)
        pedeCancelamento();
    // While busy, every key is swallowed. QDialog's default handling, which rejects the dialog on
    // Esc, only runs when idle.
    if (!m_busy)
        QDialog::keyPressEvent(e);
}
