#include "support/AppFixture.h"

#include "app/DataModules.h"
#include "app/F_Principal.h"
#include "registries/Dm_Clientes.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace testsupport {

AppFixture::AppFixture(const QString& tag) : m_database(freshDatabase(tag))
{
    writeFile("config.ini", (m_database + "\n" + m_dir.path() + "/work/\n" + m_dir.path() + "/data/\n").toUtf8());
    const QString name = m_database;
    app::createDataModules([name] { return name; });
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
    closeMainWindow();
    FPrincipal = new TFPrincipal(m_dir.path());
    FPrincipal->trayAvailable = trayAvailable;
    FPrincipal->show();
    QTest::qWaitFor([] { return FPrincipal->iniciado(); }, 5000);
    QApplication::processEvents();
    return FPrincipal;
}

void AppFixture::closeMainWindow()
{
    delete FPrincipal;
    FPrincipal = nullptr;
}

void AppFixture::exec(const QString& sql)
{
    fb::Query q(DmClientes->Trans_Update, "exec", sql);
    q.execute();
    DmClientes->Trans_Update.commit();
}

} // namespace testsupport
