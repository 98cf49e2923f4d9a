/*
 * Keeps each registered lookup query with its table and each reopen listener, and walks them on
 * request: reabre reopens the live queries through abre_lookup and then calls the listeners, while
 * listas hands out the live queries. Each entry holds a guarded pointer, so a query destroyed
 * since registration is pruned at the next reopen and skipped by listas.
 */
#include "db/Lookups.h"

#include "db/DataAccess.h"

namespace db {

namespace {

bool mesma(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void Lookups::registra(const QString& tabela, fb::Query& lista, bool backToFirst)
{
    m_listas.append({tabela, &lista, backToFirst});
}

void Lookups::reabre()
{
    // Pruning first means the dereference below never reaches a destroyed query.
    m_listas.removeIf([](const Lista& l) { return l.query.isNull(); });
    for (const Lista& l : std::as_const(m_listas))
        abre_lookup(*l.query, l.backToFirst);
    // A listener may register; the copy keeps the walk safe.
    const QList<Ouvinte> ouvintes = m_ouvintes;
    for (const Ouvinte& o : ouvintes)
        o.f();
}

void Lookups::reabre(const QString& tabela)
{
    m_listas.removeIf([](const Lista& l) { return l.query.isNull(); });
    for (const Lista& l : std::as_const(m_listas))
        if (mesma(l.tabela, tabela))
            abre_lookup(*l.query, l.backToFirst);
    const QList<Ouvinte> ouvintes = m_ouvintes;
    for (const Ouvinte& o : ouvintes)
        if (!o.tabela.isEmpty() && mesma(o.tabela, tabela))
            o.f();
}

void Lookups::aoReabrir(const QString& tabela, std::function<void()> f)
{
    m_ouvintes.append({tabela, std::move(f)});
}

QList<fb::Query*> Lookups::listas() const
{
    QList<fb::Query*> out;
    for (const Lista& l : m_listas)
        if (l.query)
            out << l.query.data();
    return out;
}

} // namespace db
