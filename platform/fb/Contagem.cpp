/*
 * Runs list counts on a worker thread with a Connection of its own, numbering each request from
 * m_pedida. On the worker, a request is skipped when a newer number was taken before it starts. On
 * the window's thread, its answer is dropped when a newer number exists by the time it arrives.
 * esquece() takes a number and marks it answered, which drops everything pending. In naHora mode
 * the count runs at once in the query's own transaction.
 */
#include "platform/fb/Contagem.h"

#include <QMetaObject>
#include <optional>

namespace fb {

// Everything of the attachment happens on the worker thread.
class Contagem::Trabalho : public QObject
{
public:
    Trabalho(const QString& banco, const QString& usuario, const QString& senha, std::atomic<quint64>& pedida)
        : m_pedida(pedida)
    {
        m_db.setDatabaseName(banco);
        m_db.setCredentials(usuario, senha);
    }
    ~Trabalho() override
    {
        try {
            m_db.close();
        } catch (const Error&) {
        }
    }
    // Runs count `n` unless a later one was asked meanwhile; null when dropped.
    std::optional<qlonglong> conta(quint64 n, const QString& sql, const QHash<QString, QVariant>& params,
                                   QString& erro)
    {
        // For example, requests 3 and 4 queued back to back: 3 finds m_pedida at 4 and returns
        // without touching the database.
        if (m_pedida.load() != n)
            return std::nullopt;
        try {
            m_db.clearCancel();
            m_db.open();
            // A read-only transaction committed after each count, so every count sees what was
            // committed when it ran. On an error, its destructor rolls it back.
            Transaction tr(m_db, QStringLiteral("Trans_Contagem"), true);
            Query q(tr, QStringLiteral("Qy_contagem"), sql);
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                q.setParam(it.key(), it.value());
            q.open();
            const qlonglong total = q.value(0).toLongLong();
            q.close();
            tr.commit();
            return total;
        } catch (const Error& e) {
            erro = e.text();
            return std::nullopt;
        }
    }
    Connection& db() { return m_db; }

private:
    Connection m_db;
    std::atomic<quint64>& m_pedida;
};

Contagem::Contagem(const QString& banco, const QString& usuario, const QString& senha, QObject* parent)
    : QObject(parent)
{
    // Built here and then moved to the worker. deleteLater on the thread's finish destroys it,
    // closing its Connection on the worker.
    m_trabalho = new Trabalho(banco, usuario, senha, m_pedida);
    m_trabalho->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_trabalho, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("Contagem"));
    m_thread.start(QThread::LowPriority);
}

Contagem::~Contagem()
{
    // Dropping the pending request first keeps any answer that is still queued from being told.
    esquece();
    // A count still running on the server stops there instead of holding the window's
    // closing up.
    m_trabalho->db().cancelRunning();
    m_thread.quit();
    m_thread.wait();
}

void Contagem::conta(const Query& q)
{
    const quint64 n = ++m_pedida;
    if (naHora) {
        // Marked answered before emitting, so contando() is already false inside the handlers.
        m_respondida = n;
        try {
            Query c(q.transaction(), q.name(), q.sqlText());
            for (auto it = q.params().cbegin(); it != q.params().cend(); ++it)
                c.setParam(it.key(), it.value());
            c.open();
            emit contou(c.value(0).toLongLong());
        } catch (const Error& e) {
            emit falhou(e.text());
        }
        return;
    }
    // Copied by value, because the query may change before the worker runs.
    const QString sql = q.sqlText();
    const QHash<QString, QVariant> params = q.params();
    Trabalho* t = m_trabalho;
    QMetaObject::invokeMethod(t, [this, t, n, sql, params] {
        QString erro;
        const std::optional<qlonglong> total = t->conta(n, sql, params, erro);
        if (!total && erro.isEmpty())
            return; // dropped before it ran
        // Told on the window's thread, and only if no other count was asked meanwhile.
        QMetaObject::invokeMethod(this, [this, n, total, erro] {
            // The same number check, now on the window's thread: a request made while this one ran
            // silences it.
            if (m_pedida.load() != n)
                return;
            m_respondida = n;
            if (total)
                emit contou(*total);
            else
                emit falhou(erro);
        });
    });
}

void Contagem::esquece()
{
    m_respondida = ++m_pedida;
}

} // namespace fb
