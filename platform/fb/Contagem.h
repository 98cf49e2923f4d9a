#pragma once
// A list's count on an attachment and a thread of its own: the window that asked goes on
// at once (its first page, its chosen row) and hears the number when it arrives. A new
// count, or forgetting, drops the one asked before: its answer, late or not, is never
// told.

#include "platform/fb/Fb.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <memory>

namespace fb {

class Contagem : public QObject
{
    Q_OBJECT
public:
    // Counts in the database `banco` ("host:/path" or a path) as `usuario`; the
    // attachment is opened at the first count and kept.
    Contagem(const QString& banco, const QString& usuario, const QString& senha, QObject* parent = nullptr);
    ~Contagem() override; // a count running is cancelled on the server

    // Counts with `q`'s statement as it stands now (slots filled, parameters set): the
    // first column of its first row.
    void conta(const Query& q);
    // Counts at once in `q`'s own transaction, told before conta() returns: for the tests
    // of the windows, which read "Total:" right after a search.
    static inline bool naHora = false;
    // Drops the count asked last.
    void esquece();
    bool contando() const { return m_pedida.load() != m_respondida; }

signals:
    void contou(qlonglong total);
    // The database's text, of the count asked last.
    void falhou(const QString& texto);

private:
    class Trabalho;
    QThread m_thread;
    Trabalho* m_trabalho = nullptr; // lives in m_thread
    std::atomic<quint64> m_pedida{0};
    quint64 m_respondida = 0;
};

} // namespace fb
