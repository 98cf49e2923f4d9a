#pragma once
// "Criar Backup" and "Abrir Backup": every file of the database folder (line 3 of
// config.ini) into a ZIP archive under its bare name, and back. Both work on the files
// with the program's connection closed, and both end the program afterwards.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QWidget;
class TFPrincipal;

namespace app {

// The two file dialogs. When a member is set it stands in for its dialog (tests): it
// returns the chosen path, or an empty text for a cancelled dialog.
struct DialogosBackup
{
    std::function<QString()> Save;
    std::function<QString()> Open;
};
DialogosBackup& dialogosBackup();

// The dialog as it is shown: title, start folder, proposed name, suffix and filters.
QFileDialog* criaDialogoBackup(QWidget* parent, bool salvar);

// Handlers of "Criar Backup" (F9) and "Abrir Backup" (F10).
void FazerCpiadeSegurana1Click(TFPrincipal& w);
void RestaurarCpiadeSegurana1Click(TFPrincipal& w);

// While alive, the database files of a folder are held against every other process:
// copying a file that another engine writes would tear it, and replacing it under that
// engine would corrupt it. Our own connection must be closed first.
class GuardaBanco
{
public:
    // databaseName is line 1 of config.ini; a server name ("host:/path") means the
    // server holds the files, so they count as in use.
    GuardaBanco(const QString& databaseName, const QString& folder);
    ~GuardaBanco();
    GuardaBanco(const GuardaBanco&) = delete;
    GuardaBanco& operator=(const GuardaBanco&) = delete;

    bool emUso() const { return !m_motivo.isEmpty(); }
    QString motivo() const { return m_motivo; } // why, for tests and diagnostics

private:
    QString m_motivo;
    QList<int> m_travas;
};

// Finishes a restore that was cut short (a killed program, a power cut) in the database
// folder, line 3 of config: forward when its new files were all in place, back otherwise.
// Run at start-up before the database is opened. What to tell the user, no text when
// nothing was found.
struct AvisoRecuperacao
{
    QString texto;
    bool erro = false;
};
AvisoRecuperacao recuperaRestauracao(const QStringList& config);
// The same at the window's start, told in a box; splash (optional) stays out of its way.
void recuperaRestauracao(const QStringList& config, QWidget* splash);

// The Firebird and InterBase database files directly in folder (by their header page).
QStringList arquivosDeBanco(const QString& folder);

// The packing "Criar Backup" does: every file of the database folder into archive,
// unless another process holds the database (databaseName is line 1 of config.ini).
// Returns how many files went in; 0 when none did (in use, or the archive failed). Our
// own connection must be closed first.
int empacotaPasta(const QString& databaseName, const QString& folder, const QString& archive);

} // namespace app
