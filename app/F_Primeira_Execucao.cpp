/*
 * A first-run dialog that chooses the database and writes config.ini. The choices are a new local
 * file (optionally with demo data), an existing local file, or a database on a Firebird server.
 * Each radio button enables only its own fields. Continuar checks the chosen way, creates or
 * test-opens the database, creates the work folder under the data folder and writes the
 * configuration, and it accepts only when every step succeeds. Database errors arrive as fb::Error
 * and are shown without closing the dialog.
 */
#include "app/F_Primeira_Execucao.h"

#include "app/Config.h"
#include "db/Database.h"
#include "platform/fb/Fb.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

// Static hook: when set, Procurar uses the path it returns instead of opening a file dialog. An
// empty result leaves the field unchanged, just like a cancelled dialog.
std::function<QString()> TFPrimeiraExecucao::escolheArquivo;

namespace {

// The wait cursor while the database is created or reached, which takes seconds.
struct CursorEspera
{
    // The destructor restores the cursor even when the database call throws. Copying is forbidden
    // so that each override is matched by exactly one restore.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

} // namespace

TFPrimeiraExecucao::TFPrimeiraExecucao(const QString& configFolder, const QString& dataFolder, QWidget* parent)
    : QDialog(parent), m_configFolder(configFolder), m_dataFolder(dataFolder)
{
    setObjectName("FPrimeiraExecucao");
    setWindowTitle("Merovix - Primeira Execução");
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    auto* intro = new QLabel("Bem-vindo ao Merovix. Escolha o banco de dados com que o programa vai trabalhar.", this);
    intro->setObjectName("LbIntro");
    intro->setWordWrap(true);
    lay->addWidget(intro);

    auto* grupo = new QGroupBox(" Banco de Dados ", this);
    grupo->setObjectName("GrBanco");
    auto* grid = new QGridLayout(grupo);
    // Column 0 is the narrow indent under each radio button; the fields start at column 1.
    grid->setColumnMinimumWidth(0, 20);

    RbNovo = new QRadioButton("Criar um banco de dados &novo neste computador", grupo);
    RbNovo->setObjectName("RbNovo");
    // A new database is proposed as merovix.fdb inside the data folder given to the constructor.
    EdNovo = new QLineEdit(QDir(dataFolder).filePath("merovix.fdb"), grupo);
    EdNovo->setObjectName("EdNovo");
    CkDemo = new QCheckBox("Incluir dados de &demonstração (empresas, clientes, produtos)", grupo);
    CkDemo->setObjectName("CkDemo");
    grid->addWidget(RbNovo, 0, 0, 1, 3);
    grid->addWidget(EdNovo, 1, 1, 1, 2);
    grid->addWidget(CkDemo, 2, 1, 1, 2);

    RbExistente = new QRadioButton("Abrir um banco de dados &existente", grupo);
    RbExistente->setObjectName("RbExistente");
    EdExistente = new QLineEdit(grupo);
    EdExistente->setObjectName("EdExistente");
    BtProcurar = new QPushButton("&Procurar...", grupo);
    BtProcurar->setObjectName("BtProcurar");
    grid->addWidget(RbExistente, 3, 0, 1, 3);
    grid->addWidget(EdExistente, 4, 1);
    grid->addWidget(BtProcurar, 4, 2);

    RbServidor = new QRadioButton("Conectar a um &servidor Firebird", grupo);
    RbServidor->setObjectName("RbServidor");
    EdServidor = new QLineEdit(grupo);
    EdServidor->setObjectName("EdServidor");
    EdServidor->setPlaceholderText("servidor:/caminho/merovix.fdb");
    BtTestar = new QPushButton("&Testar Conexão", grupo);
    BtTestar->setObjectName("BtTestar");
    auto* usuario = new QLabel("O usuário e a senha do servidor vêm das variáveis ISC_USER e ISC_PASSWORD.", grupo);
    usuario->setObjectName("LbUsuario");
    usuario->setWordWrap(true);
    grid->addWidget(RbServidor, 5, 0, 1, 3);
    grid->addWidget(EdServidor, 6, 1);
    grid->addWidget(BtTestar, 6, 2);
    grid->addWidget(usuario, 7, 1, 1, 2);
    // The two buttons of the column share its width, the wider caption's.
    const int largura = std::max(BtProcurar->sizeHint().width(), BtTestar->sizeHint().width()) + 16;
    grid->setColumnMinimumWidth(2, largura);
    lay->addWidget(grupo);

    auto* onde = new QLabel(QString("A configuração será gravada em %1").arg(QDir(configFolder).filePath("config.ini")),
                            this);
    onde->setObjectName("LbConfig");
    onde->setWordWrap(true);
    lay->addWidget(onde);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtContinuar = new QPushButton("&Continuar", this);
    BtContinuar->setObjectName("BtContinuar");
    BtSair = new QPushButton("Sai&r", this);
    BtSair->setObjectName("BtSair");
    for (QPushButton* b : {BtContinuar, BtSair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    setMinimumWidth(560);

    // RbNovo is checked before the toggled signals are connected, so atualiza is called directly
    // at the end to set the initial enabled state.
    RbNovo->setChecked(true);
    for (QRadioButton* rb : {RbNovo, RbExistente, RbServidor})
        connect(rb, &QRadioButton::toggled, this, &TFPrimeiraExecucao::atualiza);
    connect(BtProcurar, &QPushButton::clicked, this, &TFPrimeiraExecucao::BtProcurarClick);
    connect(BtTestar, &QPushButton::clicked, this, &TFPrimeiraExecucao::BtTestarClick);
    connect(BtContinuar, &QPushButton::clicked, this, &TFPrimeiraExecucao::BtContinuarClick);
    connect(BtSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::installFormKeys(this);
    atualiza();
}

// Only the fields of the chosen way can be typed in.
void TFPrimeiraExecucao::atualiza()
{
    EdNovo->setEnabled(RbNovo->isChecked());
    CkDemo->setEnabled(RbNovo->isChecked());
    EdExistente->setEnabled(RbExistente->isChecked());
    BtProcurar->setEnabled(RbExistente->isChecked());
    EdServidor->setEnabled(RbServidor->isChecked());
    BtTestar->setEnabled(RbServidor->isChecked());
}

void TFPrimeiraExecucao::BtProcurarClick()
{
    QString file;
    if (escolheArquivo) {
        file = escolheArquivo();
    } else {
        QFileDialog d(this, "Abrir Banco de Dados", QDir::homePath(),
                      "Bancos de dados Firebird (*.fdb *.FDB *.gdb *.GDB);;Todos os arquivos (*)");
        // Uses Qt's own dialog instead of the platform's; ExistingFile mode accepts only a file
        // that already exists.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setFileMode(QFileDialog::ExistingFile);
        if (d.exec() == QDialog::Accepted)
            file = d.selectedFiles().value(0);
    }
    if (!file.isEmpty())
        EdExistente->setText(QDir::toNativeSeparators(file));
}

// Opens and closes a connection only to prove the name reaches a database. Any fb::Error is shown
// in a box and reported as false.
bool TFPrimeiraExecucao::testaConexao(const QString& name)
{
    try {
        CursorEspera espera;
        fb::Connection conn;
        db::open(conn, name);
        conn.close();
        return true;
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
        return false;
    }
}

void TFPrimeiraExecucao::BtTestarClick()
{
    const QString name = EdServidor->text().trimmed();
    // Only a name with a server part, as isServerName judges it, is tested; a plain file path is
    // refused here.
    if (!db::isServerName(name)) {
        ui::error(this, "Informe o banco de dados no servidor como servidor:/caminho/arquivo.fdb.");
        EdServidor->setFocus();
        return;
    }
    if (testaConexao(name))
        ui::information(this, "Conexão bem-sucedida.");
}

void TFPrimeiraExecucao::BtContinuarClick()
{
    QString database;
    if (RbNovo->isChecked()) {
        // cleanPath removes "." parts and doubled separators, so "/home/u/./dados//m.fdb" becomes
        // "/home/u/dados/m.fdb". Empty text, a server name and a relative path are all refused, so
        // a new database is always an absolute local path.
        database = QDir::cleanPath(EdNovo->text().trimmed());
        if (EdNovo->text().trimmed().isEmpty() || db::isServerName(database) || !QDir::isAbsolutePath(database)) {
            ui::error(this, "Informe o caminho completo do arquivo do banco de dados novo.");
            EdNovo->setFocus();
            return;
        }
        // An existing file is never overwritten; the user is pointed to the existing-database
        // choice instead.
        if (QFileInfo::exists(database)) {
            ui::error(this, QString("O arquivo \"%1\" já existe. Escolha outro nome ou abra-o como banco de dados "
                                    "existente.")
                                .arg(database));
            EdNovo->setFocus();
            return;
        }
        // mkpath creates every missing level of the folder and also succeeds when the folder
        // already exists.
        if (!QDir().mkpath(QFileInfo(database).absolutePath())) {
            ui::error(this, QString("Não foi possível criar a pasta \"%1\".").arg(QFileInfo(database).absolutePath()));
            return;
        }
        try {
            CursorEspera espera;
            // fill stays an empty std::function when the demo box is unchecked.
            std::function<void(fb::Connection&)> fill;
            if (CkDemo->isChecked())
                fill = db::addDemoData;
            db::createDatabase(database, db::Credentials::fromEnvironment(), fill);
        } catch (const fb::Error& e) {
            ui::error(this, e.text());
            return;
        }
    } else if (RbExistente->isChecked()) {
        database = EdExistente->text().trimmed();
        // The file must exist as a regular file and must not look like a server name. It is then
        // made absolute so that config.ini does not depend on the current folder.
        if (database.isEmpty() || db::isServerName(database) || !QFileInfo(database).isFile()) {
            ui::error(this, "Escolha o arquivo do banco de dados.");
            EdExistente->setFocus();
            return;
        }
        database = QFileInfo(database).absoluteFilePath();
        if (!testaConexao(database))
            return;
    } else {
        database = EdServidor->text().trimmed();
        if (!db::isServerName(database)) {
            ui::error(this, "Informe o banco de dados no servidor como servidor:/caminho/arquivo.fdb.");
            EdServidor->setFocus();
            return;
        }
        if (!testaConexao(database))
            return;
    }
    // A local database's own folder holds its backups; a server's files stay on the server,
    // and the data folder takes the work files.
    const QString pastaBanco = db::isServerName(database) ? m_dataFolder : QFileInfo(database).absolutePath() + '/';
    // The work folder is trabalho under the data folder, with a trailing slash so file names can
    // be appended directly.
    const QString trabalho = QDir(m_dataFolder).filePath("trabalho") + '/';
    QString error;
    // The work folder is created before config.ini is written, so a configuration written here
    // always names a folder that exists.
    if (!QDir().mkpath(trabalho)) {
        ui::error(this, QString("Não foi possível criar a pasta \"%1\".").arg(trabalho));
        return;
    }
    // If writing fails, gravaConfig's reason is shown and the dialog stays open.
    if (!app::gravaConfig(m_configFolder, database, trabalho, pastaBanco, &error)) {
        ui::error(this, error);
        return;
    }
    // The dialog is accepted only after the database is reachable and config.ini is written; Sair
    // rejects it instead.
    accept();
}
