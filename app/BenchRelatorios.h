#pragma once
// The reports' part of the program's self-measurement (MEROVIX_BENCH): each report of the
// menu run on parameters that suit the database's data, timed in its steps (the
// statements and the rows built from them, the laying out of its pages, its PDF), and the
// statements it ran written as a script that isql-fb can run on the same file, so the
// harness can set the program's time against the server's own.
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

namespace app {

// `anota(name, value)` takes each figure; the scripts go to `prefixo` + N + ".sql".
void mede_relatorios(const std::function<void(const QString&, double)>& anota, const QString& prefixo);

// A statement with its parameters (by upper-case name) written in as literals.
QString com_literais(const QString& sql, const QHash<QString, QVariant>& parametros);

} // namespace app
