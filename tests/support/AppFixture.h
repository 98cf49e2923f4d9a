#pragma once
// A program folder with config.ini over a fresh database, the sixteen data modules
// and, on demand, the main window: what the program has once it has started.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TFPrincipal;
namespace ui {
class MsgHook;
}

namespace testsupport {

class AppFixture
{
public:
    // One database per fixture; the data modules are created at once. The database
    // holds one company ("EMPRESA TESTE"), as every database past its first run does;
    // with firstRun it holds none, and the main window starts with the initial set-up.
    explicit AppFixture(const QString& tag, bool firstRun = false);
    ~AppFixture();

    QString dir() const { return m_dir.path(); }
    QString database() const { return m_database; }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

    // Creates the main window, shows it and lets its start-up timer run; a start that
    // does not finish is a failure.
    TFPrincipal* startMainWindow(bool trayAvailable = false);
    void closeMainWindow();

    // Runs a statement in the update transaction and commits it.
    void exec(const QString& sql);
    // Runs an insert ... returning in the update transaction, commits it and gives the
    // returned key.
    static int insert(const QString& sql);
    // Every row of a select, read as committed, each row's columns joined by "|"
    // (null as "<null>").
    static QStringList rows(const QString& sql);

private:
    QTemporaryDir m_dir;
    QString m_database;
};

// The texts of the messages a hook recorded, in order.
QStringList messages(const ui::MsgHook& hook);

} // namespace testsupport
