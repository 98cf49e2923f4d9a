#include "app/Config.h"
#include "app/Startup.h"
#include "app/WindowRules.h"
#include "platform/ui/Msg.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// A start that cannot read its configuration or open its database tells why and ends
// with a non-zero status, showing no main window.
TEST(Startup, FailuresAreToldAndEndTheProgram)
{
    struct Case { const char* name; QByteArray config; bool writeConfig; bool notADatabase; QString expected; };
    const QList<Case> cases = {
        {"missing config.ini", {}, false, false, "config.ini"},
        {"empty config.ini", "", true, false, "banco de dados"},
        {"blank first line", "\n/tmp/\n/tmp/\n", true, false, "banco de dados"},
        {"not a database", {}, true, true, ""},
        {"database missing", "/nonexistent/folder/x.fdb\n", true, false, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QByteArray config = c.config;
        if (c.notADatabase) {
            write(dir.filePath("garbage.fdb"), QByteArray(8192, 'x'));
            config = (dir.filePath("garbage.fdb") + "\n").toUtf8();
        }
        if (c.writeConfig)
            write(dir.filePath("config.ini"), config);
        ui::MsgHook hook;
        const int status = app::run(*qApp, dir.path());
        EXPECT_NE(status, 0) << c.name;
        ASSERT_EQ(hook.shown.size(), 1) << c.name;
        EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error) << c.name;
        EXPECT_FALSE(hook.shown[0].text.trimmed().isEmpty()) << c.name;
        EXPECT_TRUE(hook.shown[0].text.contains(c.expected, Qt::CaseInsensitive))
            << c.name << ": " << hook.shown[0].text.toStdString();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->objectName() == "FPrincipal" && w->isVisible()) << c.name;
    }
}

TEST(Config, ExtraLinesAreIgnoredAndFoldersGetTheirSeparator)
{
    QTemporaryDir dir;
    write(dir.filePath("config.ini"), "localhost:/srv/db/merovix.fdb\r\n/home/u/work\r\n/srv/db/\r\nextra\r\nmore\r\n");
    QStringList lines;
    QString error;
    ASSERT_TRUE(app::carregaConfig(dir.filePath("config.ini"), lines, &error));
    EXPECT_EQ(app::linhaConfig(lines, 1), "localhost:/srv/db/merovix.fdb");
    EXPECT_EQ(app::pastaConfig(lines, 2), "/home/u/work/");
    EXPECT_EQ(app::pastaConfig(lines, 3), "/srv/db/");
    EXPECT_EQ(app::linhaConfig(lines, 9), "");
    EXPECT_EQ(app::pastaConfig(lines, 9), "");
}

TEST(WindowRules, SizeAndMoveKeepTheWindowUsable)
{
    EXPECT_EQ(app::regraTamanho({600, 400}), QSize(791, 576));
    EXPECT_EQ(app::regraTamanho({1000, 700}), QSize(1000, 700));
    const QSize screen(1280, 800), window(1000, 700);
    struct Case { QPoint in, out; };
    const QList<Case> cases = {
        {{100, 50}, {100, 50}},
        {{1250, 50}, {1180, 50}},    // too far right: 100 pixels stay
        {{-950, 50}, {-900, 50}},    // only the left 50 pixels on screen: pulled back to 100
        {{10, 790}, {10, 700}},      // too low
        {{10, -40}, {10, 0}},        // above the screen
        {{-2000, -10}, {-900, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::regraPosicao(c.in, window, screen), c.out) << c.in.x() << "," << c.in.y();
}
