/*
 * Shows an about dialog with the program name and version, a telephone line, and the web and
 * e-mail addresses as links. Activating a link does not follow it inside the label; it hands the
 * address to a desktop opener through the replaceable static abrir. Ok accepts the dialog.
 */
#include "app/F_Sobre.h"

#include "app/Config.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

// startDetached reports whether the process could be started. The link handlers below ignore that
// result, so a failed start shows nothing to the user.
std::function<bool(const QString&, const QStringList&)> TFSobre::abrir = [](const QString& program,
                                                                            const QStringList& args) {
    // The address goes as an argument, never through a shell.
    return QProcess::startDetached(program, args);
};

TFSobre::TFSobre(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName("FSobre");
    setWindowTitle("Sobre o Merovix");
    auto* lay = new QVBoxLayout(this);
    auto* nome = new QLabel("<b>Merovix 2009</b><br>Versão " + app::versao(), this);
    nome->setAlignment(Qt::AlignCenter);
    auto* fone = new QLabel(QString("Fone: %1").arg(kFone), this);
    fone->setObjectName("LbFone");
    auto* site = new QLabel(QString("<a href=\"%1\">%1</a>").arg(kSite), this);
    site->setObjectName("LbSite");
    auto* email = new QLabel(QString("<a href=\"mailto:%1\">%1</a>").arg(kEmail), this);
    email->setObjectName("LbEmail");
    for (QLabel* l : {fone, site, email})
        l->setAlignment(Qt::AlignCenter);
    // The label does not open links itself, so linkActivated is emitted. The handler ignores the
    // link text and passes the same constant the label displays.
    connect(site, &QLabel::linkActivated, this, [] { abrir("xdg-open", {kSite}); });
    connect(email, &QLabel::linkActivated, this, [] { abrir("xdg-email", {kEmail}); });
    auto* ok = new QPushButton("Ok", this);
    ok->setObjectName("BtOk");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(nome);
    lay->addWidget(fone);
    lay->addWidget(site);
    lay->addWidget(email);
    lay->addWidget(ok, 0, Qt::AlignCenter);
}
