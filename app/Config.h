#pragma once
// config.ini: line 1 the database name, line 2 the work folder, line 3 the database
// folder. Further lines are ignored. It lies beside the program, or, for an installed
// program, in the user's configuration folder (pastaDoConfig).
#include <QString>
#include <QStringList>

namespace app {

// The program's version as the status bar and --version show it ("1.06.02").
QString versao();

// Reads the lines of config.ini; false with a message when it cannot be read.
bool carregaConfig(const QString& path, QStringList& lines, QString* error);

// Line n (1-based) trimmed, empty when absent.
QString linhaConfig(const QStringList& lines, int n);

// A folder line with its trailing separator, so that file names append directly;
// empty when the line is absent or blank.
QString pastaConfig(const QStringList& lines, int n);

// The folder of config.ini, Frame.ini and form_principal.ini, with a trailing separator:
// the program's own folder when config.ini is there, or when it can be written and is not
// a system folder (/usr); otherwise $XDG_CONFIG_HOME/merovix/ (~/.config/merovix/).
QString pastaDoConfig(const QString& programDir);

// Where new local databases go by default, with a trailing separator: data/ beside the
// program when its settings live there, otherwise $XDG_DATA_HOME/merovix/
// (~/.local/share/merovix/).
QString pastaDeDados(const QString& programDir);

// Writes config.ini into folder (created when missing), all or nothing; false with the
// reason.
bool gravaConfig(const QString& folder, const QString& database, const QString& workFolder,
                 const QString& databaseFolder, QString* error);

} // namespace app
