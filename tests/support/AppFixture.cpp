/*
 * Builds a temporary program folder whose config.ini points at a fresh database, then creates the
 * data modules over that database and, on request, the main window. Teardown deletes the window
 * first and destroys the data modules after it, so the window is gone while the modules still
 * exist. The SQL helpers run on the DmConexao transactions those modules hold: exec and insert
 * commit Trans_Update at once, and rows reads through Transaction.
 */
#include "support/AppFixture.h"

#include "app/DataModules.h"
#include "app/F_Principal.h"
#include "db/Dm_Conexao.h"
#include "platform/ui/Msg.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

AppFixture::AppFixture(const QString& tag, bool firstRun) : m_database(freshDatabase(tag))
{
    // Three lines: the database name, then the work and data folders, each ending in "/"; a folder
    // /tmp/x gives /tmp/x/work/ and /tmp/x/data/.
    writeFile("config.ini", (m_database + "\n" + m_dir.path() + "/work/\n" + m_dir.path() + "/data/\n").toUtf8());
    const QString name = m_database;
    // The name is captured by value, so the lambda does not point into the fixture.
    app::createDataModules([name] { return name; });
    if (!firstRun)
        exec("insert into empresas (nome) values ('EMPRESA TESTE')");
}

AppFixture::~AppFixture()
{
    closeMainWindow();
    app::destroyDataModules();
}

void AppFixture::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(m_dir.filePath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray AppFixture::readFile(const QString& name) const
{
    QFile f(m_dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TFPrincipal* AppFixture::startMainWindow(bool trayAvailable)
{
    // Any window already open is deleted first, so at most one exists at a time.
    closeMainWindow();
    FPrincipal = new TFPrincipal(m_dir.path());
    FPrincipal->trayAvailable = trayAvailable;
    FPrincipal->show();
    // Waits up to 5000 ms; a timeout is recorded without stopping the test, and the half-started
    // window is still returned.
    if (!QTest::qWaitFor([] { return FPrincipal->iniciado(); }, 5000))
        ADD_FAILURE() << "the main window did not finish starting";
    QApplication::processEvents();
    return FPrincipal;
}

void AppFixture::closeMainWindow()
{
    // Deleting null does nothing, so closing twice, or without a started window, is fine.
    delete FPrincipal;
    FPrincipal = nullptr;
}

void AppFixture::exec(const QString& sql)
{
    fb::Query q(DmConexao->Trans_Update, "exec", sql);
    q.execute();
    DmConexao->Trans_Update.commit();
}

int AppFixture::insert(const QString& sql)
{
    fb::Query q(DmConexao->Trans_Update, "insert", sql);
    q.execute();
    // The key is the first column of the returning clause and is read before the commit.
    const int key = q.value(0).toInt();
    DmConexao->Trans_Update.commit();
    return key;
}

QStringList AppFixture::rows(const QString& sql)
{
    fb::Query q(DmConexao->Transaction, "rows", sql);
    q.open();
    QStringList out;
    for (bool ok = q.first(); ok; ok = q.next()) {
        QStringList cols;
        for (int i = 0; i < q.fieldCount(); ++i)
            cols << (q.value(i).isNull() ? QStringLiteral("<null>") : q.asString(q.fieldName(i)));
        out << cols.join('|');
    }
    return out;
}

QStringList messages(const ui::MsgHook& hook)
{
    QStringList out;
    for (const auto& s : hook.shown)
        out << s.text;
    return out;
}

} // namespace testsupport
