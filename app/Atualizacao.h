#pragma once
// The upgrade of an older database (db/Upgrade): offered at start, and headless.
#include "app/CommandLine.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace app {

// At start, before the data modules open it: a database of an older version is offered
// the upgrade. Accepted, the database folder (line 3 of config.ini) is first packed as
// "Criar Backup" packs it, into a ZIP beside the folder; only then is it upgraded. The
// program goes on either way, on the database as it then is. A database on a server is
// told how to be upgraded, since its folder cannot be packed from here.
// `config` holds config.ini's lines; messages go over `janela`. The splash, when given, is
// hidden while a message shows (it stays on top) and shown again.
void ofereceAtualizacao(QWidget* janela, const QStringList& config, QWidget* splash = nullptr);

// The archive the start-up upgrade writes first: beside the folder, named after it, the
// version it held and the moment.
QString arquivoCopiaAtualizacao(const QString& folder, int versao);

// merovix --upgrade-database NAME: the upgrade without a display.
int upgradeDatabase(const Pedido& p);

} // namespace app
