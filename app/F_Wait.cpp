#include "app/F_Wait.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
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
    auto* l2 = new QLabel("Processando....", this);
    l2->setAlignment(Qt::AlignCenter);
    m_anim = new QProgressBar(this);
    m_anim->setRange(0, 0); // the style animates an indeterminate bar by itself
    m_anim->setTextVisible(false);
    m_anim->setFixedHeight(12);
    lay->addWidget(l1);
    lay->addWidget(l2);
    lay->addWidget(m_anim);
}

void TFWait::executa(const std::function<void()>& work)
{
    m_busy = true;
    show();
    raise();
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    m_busy = false;
    hide();
    if (failure)
        std::rethrow_exception(failure);
}

void TFWait::closeEvent(QCloseEvent* e)
{
    if (m_busy)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void TFWait::keyPressEvent(QKeyEvent* e)
{
    if (!m_busy)
        QDialog::keyPressEvent(e);
}
