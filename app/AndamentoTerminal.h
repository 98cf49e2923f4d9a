#pragma once
// A report's run from the command line: its steps told on the error output the way a
// command-line tool tells them, and Ctrl-C (SIGINT) or SIGTERM stopping it through the
// run's own cancellation, as "Cancelar" does in the wait window.
#include "reports/Relatorio.h"

#include <QString>

#include <cstdio>
#include <functional>

namespace app {

// How a run's progress reaches a stream. On a terminal, one line rewritten in place as
// it changes. Elsewhere (a log, a pipe) a few lines only: when a step is first seen, at
// each tenth of its pages, and the last state at the end.
class Mostrador
{
public:
    Mostrador(FILE* saida, bool terminal) : saida_(saida), terminal_(terminal) {}
    // The state read now; read a few times a second.
    void mostra(const relatorio::Andamento::Estado& e);
    // The run ended: its last state when it ran to its end (nothing when it was
    // stopped), and the terminal's line closed.
    void fim(const relatorio::Andamento::Estado* e);

private:
    void linha(const QString& texto);

    FILE* saida_;
    bool terminal_;
    QString escrito_;     // the last text written
    bool aberta_ = false; // a terminal line not yet ended
    qint64 etapa_ = 0;    // the step last told
    qint64 decimo_ = 0;   // the tenth of its pages last told
};

// Runs `trabalho` on a worker thread with the steps of its report reporting to
// `andamento`, telling them on the error output; SIGINT or SIGTERM cancel it (the
// program's own handlers while it runs). The number of the signal that stopped it, or 0
// when it ran to its end. A failure of the work reaches the caller, unless it came after
// the cancellation (the statement the signal stopped).
int com_andamento(relatorio::Andamento& andamento, const std::function<void()>& trabalho);

// The one line told when a signal stopped a run.
QString interrompido(int sinal);

} // namespace app
