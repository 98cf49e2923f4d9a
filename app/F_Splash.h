#pragma once
#include <QWidget>

// Shown from the start until the main window has finished starting up.
class TFSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFSplash(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
