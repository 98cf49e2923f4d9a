#pragma once
// The lookup lists of every data module. The program opens them all at start and after a
// quick insertion or alteration; a registry reopens its own table's lists after a write.
// Whoever keeps a copy of a list (the main window's species box) asks to be told.
#include "platform/fb/Fb.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

namespace db {

class Lookups
{
public:
    // A data module adds each of its lookup lists once, in its constructor, under the
    // table it lists. backToFirst as in abre_lookup. A destroyed query drops out.
    void registra(const QString& tabela, fb::Query& lista, bool backToFirst);

    // Every list in the order registered, then every listener.
    void reabre();
    // The lists of one table (any case), then that table's listeners.
    void reabre(const QString& tabela);

    // f runs after the lists of the table are reopened; with an empty table, only after
    // reabre() of every list.
    void aoReabrir(const QString& tabela, std::function<void()> f);

    // The lists registered, in order.
    QList<fb::Query*> listas() const;

private:
    struct Lista
    {
        QString tabela;
        QPointer<fb::Query> query;
        bool backToFirst = false;
    };
    struct Ouvinte
    {
        QString tabela;
        std::function<void()> f;
    };
    QList<Lista> m_listas;
    QList<Ouvinte> m_ouvintes;
};

} // namespace db
