#include "app/CommandLine.h"

#include "db/Database.h"
#include "platform/fb/Fb.h"

#include <cstdio>
#include <functional>

namespace app {

namespace {

void say(FILE* out, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fputc('\n', out);
}

} // namespace

std::optional<int> runCommandLine(const QStringList& args)
{
    const int i = args.indexOf(QStringLiteral("--create-database"));
    if (i < 0)
        return std::nullopt;
    if (i + 1 >= args.size() || args[i + 1].trimmed().isEmpty()) {
        say(stderr, QStringLiteral("Uso: merovix --create-database NOME [--demo]"));
        return 2;
    }
    const QString name = args[i + 1];
    try {
        // The demonstration data is part of the build: the name appears only when all is in.
        std::function<void(fb::Connection&)> fill;
        if (args.contains(QStringLiteral("--demo")))
            fill = db::addDemoData;
        db::createDatabase(name, db::Credentials::fromEnvironment(), fill);
    } catch (const fb::Error& e) {
        say(stderr, e.text());
        return 1;
    }
    say(stdout, QStringLiteral("Banco de dados criado: %1").arg(name));
    return 0;
}

} // namespace app
