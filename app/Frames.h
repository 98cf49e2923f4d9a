#pragma once
// The list frames the main window shows, one at a time, by title.
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace app {

struct FrameDef
{
    QString title{};     // shown in LbTitulo and kept in Frame.ini
    QString frameName{}; // objectName of the frame
    QString button{};    // toolbar button shown pressed ("btaux": none)
    QString menuText{};  // entry of the "&Abrir" menu
    QString menuName{};  // objectName of that entry
    bool separatorAfter = false;
    // Null while the frame is not built yet: its button and entry stay disabled.
    std::function<QWidget*(QWidget* parent)> create{};
    std::function<void(QWidget* frame)> inicializa{};
};

// In the order of the "&Abrir" menu.
const QList<FrameDef>& frameDefs();

} // namespace app
