/*
 * Builds and runs the main window. The constructor reads config.ini and the stored placement, then
 * builds the title strip, frame area, toolbar, menus, status bar and tray, and freezes the size.
 * The first show starts a one-shot timer whose TimerTimer closes the splash, reopens the lookups,
 * applies the size rule and reopens the last frame once a company exists. Frames are built on
 * first use by mostra_frame from app::frameDefs, cached by title in m_frames, and shown one at a
 * time, with LbTitulo holding the current title. Closing either hides the window to the tray or,
 * once m_sair is set, accepts and emits encerrar.
 */
#include "app/F_Principal.h"

#include "app/Backup.h"
#include "app/Config.h"
#include "app/F_Cad_Empresas2.h"
#include "app/F_Opcoes.h"
#include "app/F_Sobre.h"
#include "app/F_Wait.h"
#include "app/Frames.h"
#include "app/WindowRules.h"
#include "db/Dm_Conexao.h"
#include "patterns/Documento.h"
#include "patterns/F_Cad_Registro.h"
#include "platform/ui/Msg.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/geral/Dm_Geral.h"
#include "reports/F_Imp_Relatorio.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QStringDecoder>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The destructor clears it, but only when it still points at the window being destroyed.
TFPrincipal* FPrincipal = nullptr;

namespace {

const char* const kTitulo = "Merovix 2009";
const char* const kContato = "Merovix Sistemas Ltda. - Fone: (51) 3012-3456";

} // namespace

// m_dir is set in the initializer list because arquivo() joins file names to it further down, for
// form_principal.ini and config.ini.
TFPrincipal::TFPrincipal(const QString& configDir, QWidget* parent) : QMainWindow(parent), m_dir(configDir)
{
    setObjectName("FPrincipal");
    registro::define_janela_principal(this);
    // A report's statements run while the wait window shows.
    TFImp_Relatorio::define_espera([](const std::function<void()>& trabalho,
                                      const std::function<QString()>& andamento,
                                      const std::function<void()>& cancela) {
        // Without a wait window the work runs at once on the caller's thread, and the progress and
        // cancel callbacks are never used.
        if (FWait)
            FWait->executa(trabalho, andamento, cancela);
        else
            trabalho();
    });
    // Single border, system menu and minimise box (the close box hides it to the tray);
    // its fixed size, set once the placement is read, keeps it from being resized or
    // maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(kTitulo);
    // Default size for a start with no usable stored width and height; lePosicao may replace it
    // before setFixedSize freezes the result.
    resize(1000, 700);

    // FormCreate: placement storage, config.ini, the start-up timer, the title copies.
    // The timer starts when the window is first shown, which is only once the database
    // is open: a failed start must not run start-up work behind its message.
    m_primeiraVez = !QFile::exists(arquivo("form_principal.ini"));
    // The result is only stored here; callers read it through configOk() and configError() and
    // decide what a failed read means.
    m_configOk = app::carregaConfig(arquivo("config.ini"), LsConfig, &m_configError);

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setSingleShot(true);
    // A one-shot timer with a 1 ms interval runs TimerTimer from the event loop after the first
    // show event returns, so the window appears before the start-up work.
    Timer->setInterval(1);
    connect(Timer, &QTimer::timeout, this, &TFPrincipal::TimerTimer);

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* strip = new QWidget(central);
    strip->setObjectName("PaTitulo");
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, QColor(219, 219, 219));
    strip->setPalette(pal);
    auto* stripLay = new QHBoxLayout(strip);
    stripLay->setContentsMargins(8, 4, 8, 4);
    LbTitulo = new QLabel(strip);
    LbTitulo->setObjectName("LbTitulo");
    QFont bold = LbTitulo->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    LbTitulo->setFont(bold);
    stripLay->addWidget(LbTitulo);
    m_area = new QWidget(central);
    m_area->setObjectName("PaFrames");
    auto* areaLay = new QVBoxLayout(m_area);
    areaLay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(strip);
    lay->addWidget(m_area, 1);
    setCentralWidget(central);

    // A hidden combo used only as a holder of species names; carrega_especies refills it on every
    // show.
    EdEspecies = new QComboBox(this);
    EdEspecies->setObjectName("EdEspecies");
    EdEspecies->hide();

    criaToolbar();
    criaMenus();

    auto* contato = new QLabel(kContato, this);
    contato->setObjectName("LbContato");
    contato->setFixedWidth(350);
    auto* versao = new QLabel("Versão " + app::versao(), this);
    versao->setObjectName("LbVersao");
    versao->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(contato);
    statusBar()->addWidget(versao, 1);
    statusBar()->setSizeGripEnabled(false);

    criaTray();
    lePosicao();
    // Runs after lePosicao, so the stored or default size becomes the fixed one and the user
    // cannot resize the window.
    setFixedSize(size());
}

TFPrincipal::~TFPrincipal()
{
    if (m_mostrada) // a window never shown has no placement to keep
        gravaPosicao();
    if (FPrincipal == this)
        FPrincipal = nullptr;
}

QString TFPrincipal::arquivo(const QString& name) const
{
    // The name is resolved against the config folder, e.g. "Frame.ini" becomes a path inside
    // m_dir.
    return QDir(m_dir).filePath(name);
}

QString TFPrincipal::titulo() const
{
    // Empty until mostra_frame has shown a frame; after that it holds that frame's title.
    return LbTitulo->text();
}

void TFPrincipal::criaToolbar()
{
    auto* bar = addToolBar("Ferramentas");
    bar->setObjectName("ToolBar");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    // Exclusive, so checking any member unchecks the others.
    m_grupo = new QButtonGroup(this);
    m_grupo->setExclusive(true);

    struct B
    {
        const char* name;
        const char* hint;
        const char* caption;
        QStyle::StandardPixmap icon;
    };
    // Entries with a null name become separators; their icon field is never read.
    const B buttons[] = {
        {"btempresas", "Empresas", "Empresas", QStyle::SP_ComputerIcon},
        {"BtProdutos", "Produtos", "Produtos", QStyle::SP_FileDialogContentsView},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"btfornecedores", "Fornecedores", "Fornecedores", QStyle::SP_DirHomeIcon},
        {"btped_compra", "Pedidos de compras", "Ped. Comp.", QStyle::SP_FileDialogDetailedView},
        {"btnota_compra", "Notas de compras", "Notas Comp.", QStyle::SP_FileDialogListView},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"BtClientes", "Clientes", "Clientes", QStyle::SP_DirOpenIcon},
        {"BtPedidos", "Pedidos de saídas", "Ped. Saídas", QStyle::SP_FileIcon},
        {"BtNotas", "Notas de saídas", "Notas Saídas", QStyle::SP_DialogSaveButton},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
    };
    for (const B& b : buttons) {
        if (!b.name) {
            bar->addSeparator();
            continue;
        }
        auto* t = new QToolButton(bar);
        t->setObjectName(b.name);
        t->setToolTip(b.hint);
        t->setText(b.caption);
        t->setIcon(style()->standardIcon(b.icon));
        t->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        t->setCheckable(true);
        t->setAutoRaise(true);
        t->setMinimumSize(64, 39);
        m_grupo->addButton(t);
        bar->addWidget(t);
        // The button of each frame shows it; a button whose frame is not built stays off.
        QString title;
        bool built = false;
        // No break: if several definitions name this button, the last one wins. When none matches,
        // the title stays empty, the button is disabled, and a click would get false from
        // mostra_frame.
        for (const auto& d : app::frameDefs())
            if (d.button == b.name) {
                title = d.title;
                built = bool(d.create);
            }
        t->setEnabled(built);
        // The title is captured by value, so each button keeps its own frame title after the loop
        // ends.
        connect(t, &QToolButton::clicked, this, [this, title] { mostra_frame(title); });
    }
    auto* sair = new QToolButton(bar);
    sair->setObjectName("BtSair");
    sair->setToolTip("Sair");
    sair->setText("Sair");
    sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    sair->setAutoRaise(true);
    sair->setMinimumSize(64, 39);
    bar->addWidget(sair);
    connect(sair, &QToolButton::clicked, this, &TFPrincipal::BtSairClick);

    // Pressing the invisible member releases every visible button.
    btaux = new QToolButton(this);
    btaux->setObjectName("btaux");
    btaux->setCheckable(true);
    btaux->hide();
    m_grupo->addButton(btaux);
}

void TFPrincipal::criaMenus()
{
    QMenuBar* mb = menuBar();
    mb->setObjectName("MainMenu");
    mb->installEventFilter(this); // its titles' letters yield to the frame's buttons

    QMenu* abrir = mb->addMenu("&Abrir");
    abrir->setObjectName("Abrir1");
    // One "Abrir" entry per frame definition, in table order; entries whose frame has no create
    // function stay disabled.
    for (const auto& d : app::frameDefs()) {
        QAction* a = abrir->addAction(d.menuText);
        a->setObjectName(d.menuName);
        a->setEnabled(bool(d.create));
        const QString title = d.title;
        connect(a, &QAction::triggered, this, [this, title] { mostra_frame(title); });
        if (d.separatorAfter)
            abrir->addSeparator();
    }

    QMenu* rel = mb->addMenu("&Relatórios");
    rel->setObjectName("Relatorios1");
    const char* const reports[] = {
        "1 - Faturamento diário e acumulado",
        "2 - Faturamento mensal e acumulado por clientes",
        "3 - Fichas dos clientes",
        "4 - Faturamento mensal e acumulado por produto",
        "5 - Vendas por produto mês a mês e acumulado",
        "6 - Contas a receber por data de recebimento",
        "7 - Contas a receber por cliente por data de recebimento",
        "&8 - Pedidos",
        "9 - Margem bruta dos pedidos por período",
        "10 - Margem bruta das notas por período",
        "11 - Comissão Representante",
    };
    // Report numbers follow table position starting at 1, e.g. the eighth entry "&8 - Pedidos"
    // becomes Relatorio8 and asks relatorio for window 8.
    int n = 1;
    for (const char* r : reports) {
        QAction* a = rel->addAction(r);
        const int numero = n++;
        a->setObjectName(QString("Relatorio%1").arg(numero));
        a->setEnabled(relatorio::tem_janela(numero)); // the others are not built yet
        // When relatorio::janela returns null, the entry does nothing; otherwise the report dialog
        // runs modally.
        connect(a, &QAction::triggered, this, [numero] {
            if (QDialog* w = relatorio::janela(numero))
                w->exec();
        });
    }

    QMenu* util = mb->addMenu("&Utilitários");
    util->setObjectName("Utilitarios1");
    QAction* backup = util->addAction("Criar Backup");
    backup->setObjectName("FazerCpiadeSegurana1");
    backup->setShortcut(QKeySequence(Qt::Key_F9));
    connect(backup, &QAction::triggered, this, [this] { app::FazerCpiadeSegurana1Click(*this); });
    QAction* restore = util->addAction("Abrir Backup");
    restore->setObjectName("RestaurarCpiadeSegurana1");
    restore->setShortcut(QKeySequence(Qt::Key_F10));
    connect(restore, &QAction::triggered, this, [this] { app::RestaurarCpiadeSegurana1Click(*this); });
    util->addSeparator();
    QAction* opcoes = util->addAction("Opções");
    opcoes->setObjectName("Opcoes1");
    connect(opcoes, &QAction::triggered, this, [] { TFOpcoes::instancia()->exec(); });

    QMenu* ajuda = mb->addMenu("A&juda");
    ajuda->setObjectName("Ajuda1");
    QAction* sobre = ajuda->addAction("Sobre o Merovix");
    sobre->setObjectName("SobreoMerovix1");
    connect(sobre, &QAction::triggered, this, [this] {
        // A single about window is created on first use, parented to the main window, and reused;
        // it is shown modelessly.
        static TFSobre* about = nullptr;
        if (!about)
            about = new TFSobre(this);
        about->show();
        about->raise();
    });

    // "&Sair" is a menu-bar item without entries.
    QAction* sair = mb->addAction("&Sair");
    sair->setObjectName("Sair1");
    sair->setShortcut(QKeySequence(Qt::Key_F12));
    // ApplicationShortcut lets F12 fire from any window of the application. Adding the action to
    // the main window keeps the shortcut active even though it has no menu.
    sair->setShortcutContext(Qt::ApplicationShortcut);
    addAction(sair);
    connect(sair, &QAction::triggered, this, &TFPrincipal::BtSairClick);
}

void TFPrincipal::criaTray()
{
    Popup = new QMenu(this);
    Popup->setObjectName("Popup");
    // The first popup entry only shows the window title; no handler is connected to it.
    QAction* t = Popup->addAction(windowTitle());
    t->setObjectName("Titulo1");
    Popup->addSeparator();
    QAction* restaurar = Popup->addAction("Restaurar");
    restaurar->setObjectName("Restaurar1");
    connect(restaurar, &QAction::triggered, this, &TFPrincipal::Restaurar1Click);
    QAction* sair = Popup->addAction("Sair");
    sair->setObjectName("Sair2");
    connect(sair, &QAction::triggered, this, &TFPrincipal::Sair2Click);

    // Read once here; showEvent checks availability again before it shows the icon.
    trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    Icon = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
    Icon->setObjectName("Icon");
    Icon->setToolTip(windowTitle());
    // Every activation reason (click, double-click, context request) goes to IconClick, which
    // opens the popup only while the window is hidden.
    connect(Icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason) { IconClick(); });
}

void TFPrincipal::IconClick()
{
    if (m_oculto)
        Popup->popup(QCursor::pos());
}

void TFPrincipal::Restaurar1Click()
{
    // Acts only while hidden to the tray; showEvent then clears m_oculto.
    if (!m_oculto)
        return;
    show();
    raise();
    activateWindow();
}

void TFPrincipal::Sair2Click()
{
    // Like Restaurar, this acts only while hidden. Setting m_sair makes closeEvent accept the
    // close instead of hiding again.
    if (!m_oculto)
        return;
    m_sair = true;
    Icon->hide();
    close();
}

void TFPrincipal::encerra()
{
    m_sair = true;
    close();
}

void TFPrincipal::BtSairClick()
{
    // Only a yes sets m_sair; on no the window stays as it is.
    if (ui::question(this, "Você realmente deseja sair do sistema?")) {
        m_sair = true;
        close();
    }
}

void TFPrincipal::closeEvent(QCloseEvent* e)
{
    // Runs on every close attempt, including a hide to the tray, so Frame.ini always names the
    // frame showing when the window last closed.
    ultimo_frame_aberto();
    if (!m_sair && !trayAvailable) {
        // No tray to come back from: hiding would leave the program unreachable.
        if (!ui::question(this, "Você realmente deseja sair do sistema?")) {
            e->ignore();
            return;
        }
        m_sair = true;
    }
    // Accepted path: the tray icon goes and encerrar tells listeners the program is to end.
    if (m_sair) {
        Icon->hide();
        e->accept();
        emit encerrar();
        return;
    }
    // Otherwise the close is refused and the window only hides; m_oculto now lets the tray icon
    // and popup entries act.
    e->ignore();
    m_oculto = true;
    hide();
}

void TFPrincipal::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // m_mostrada makes this block run once, so the start-up timer starts only on the first show;
    // later shows from the tray skip it.
    if (!m_mostrada) {
        m_mostrada = true;
        if (QSystemTrayIcon::isSystemTrayAvailable())
            Icon->show();
        Timer->start();
    }
    // FormShow, also when restored from the tray.
    if (DmGeral)
        carrega_especies();
    m_oculto = false;
}

void TFPrincipal::carrega_especies()
{
    // The combo is cleared first, so reloading never duplicates names; the query is closed and
    // reopened to read the current table.
    EdEspecies->clear();
    fb::Query& q = DmGeral->Qy_especies;
    q.close();
    q.open();
    QStringList names;
    // first() and next() return false at the end, so an empty table leaves the combo empty.
    for (bool ok = q.first(); ok; ok = q.next())
        names << q.asString("NOME");
    EdEspecies->addItems(names);
}

void TFPrincipal::TimerTimer()
{
    Timer->stop();
    // Any top-level widget named FSplash is hidden now and deleted later from the event loop.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FSplash") {
            w->hide();
            w->deleteLater();
        }
    // Lookups are reopened, the size rule applied and the last frame opened, in that order; the
    // flags are set only after all three return.
    carrega_querys();
    FormResize();
    abre_ultimo_frame();
    m_oculto = false;
    m_sair = false;
    m_iniciado = true;
}

void TFPrincipal::carrega_querys()
{
    DmConexao->lookups.reabre();
}

void TFPrincipal::abre_ultimo_frame()
{
    // With no company and the set-up refused, encerra has already been called and no frame is
    // opened.
    if (!mostraCadastroInicial())
        return;
    QString title;
    QFile f(arquivo("Frame.ini"));
    if (f.open(QIODevice::ReadOnly)) {
        // Only the first 4096 bytes are read; the first line is the title of the remembered frame.
        const QByteArray bytes = f.read(4096);
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            text = QString::fromLatin1(bytes); // written by an older Windows copy
        lssalva = text.split('\n');
        title = lssalva.value(0);
        // Strips the carriage return a CRLF file leaves at the end of the first line.
        title.remove('\r');
    }
    bool known = false;
    // The title must match a frame that can be built; a missing file, an empty title or an unknown
    // name falls back to "Empresas", as does a failed mostra_frame.
    for (const auto& d : app::frameDefs())
        known = known || (d.title == title && d.create);
    if (!known || !mostra_frame(title))
        mostra_frame("Empresas");
}

bool TFPrincipal::mostraCadastroInicial()
{
    // The query's first column is read as the company count; zero means no company exists yet.
    fb::Query& conta = DmEmpresas->qy_verifica2;
    conta.close();
    conta.open();
    const int empresas = conta.value(0).toInt();
    conta.close();
    if (empresas > 0)
        return true;
    // Any result other than Accepted counts as a refusal, e.g. closing the dialog.
    if (TFCad_Empresas2::instancia()->exec() != QDialog::Accepted) {
        // The user chose to end the program rather than set a company up.
        encerra();
        return false;
    }
    // Lookups are reopened so the company just registered appears in them.
    DmEmpresas->abre_lookups();
    return true;
}

bool TFPrincipal::mostra_frame(const QString& title)
{
    const app::FrameDef* def = nullptr;
    // No break: with duplicate titles, the last definition is used.
    for (const auto& d : app::frameDefs())
        if (d.title == title)
            def = &d;
    if (!def || !def->create)
        return false;
    // The open frame is hidden before the new one is shown, keeping one visible frame in the area.
    esconde_frame_aberto();
    // Checking the frame's toolbar button unchecks the others through the exclusive group.
    if (auto* b = findChild<QToolButton*>(def->button))
        b->setChecked(true);
    QWidget* f = m_frames.value(title);
    if (!f) {
        f = def->create(m_area);
        f->setObjectName(def->frameName);
        // The tag marks the widget as a frame for esconde_frame_aberto.
        f->setProperty("tag", 1);
        m_area->layout()->addWidget(f);
        m_frames.insert(title, f);
        // Only buttons with a mnemonic that exist when the frame is built get the filter;
        // eventFilter then sees their ambiguous shortcuts.
        for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
            if (!QKeySequence::mnemonic(b->text()).isEmpty())
                b->installEventFilter(this);
    }
    // Called on every show, not only when the frame is first built.
    def->inicializa(f);
    f->show();
    LbTitulo->setText(title);
    return true;
}

bool TFPrincipal::eventFilter(QObject* watched, QEvent* e)
{
    // Only ambiguous shortcut events are handled; every other event goes to the base class.
    if (e->type() != QEvent::Shortcut || !static_cast<QShortcutEvent*>(e)->isAmbiguous())
        return QMainWindow::eventFilter(watched, e);
    const QKeySequence tecla = static_cast<QShortcutEvent*>(e)->key();
    bool do_menu = false;
    // True when the key is a menu title's mnemonic, e.g. Alt+A against "&Abrir".
    for (const QAction* a : menuBar()->actions())
        do_menu = do_menu || QKeySequence::mnemonic(a->text()) == tecla;
    // Only the clash with the menu is settled here; two buttons of one frame sharing a
    // letter keep Qt's turn-taking.
    QList<QAbstractButton*> botoes;
    for (QWidget* f : std::as_const(m_frames))
        if (f->isVisible())
            for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == tecla)
                    botoes.append(b);
    // Example: Alt+A when "&Alterar" is the only visible, enabled match in the visible frames is
    // clicked below; two matches, or none, or no menu clash, leave the event to Qt.
    if (!do_menu || botoes.size() != 1)
        return QMainWindow::eventFilter(watched, e);
    // animateClick shows the press and then emits clicked; returning true consumes the event so
    // the menu does not open.
    botoes.first()->animateClick();
    return true;
}

void TFPrincipal::esconde_frame_aberto()
{
    // Looks only at the area's direct children and hides only those tagged as frames.
    for (QWidget* w : m_area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->property("tag").toInt() == 1 && w->isVisible())
            w->hide();
}

void TFPrincipal::ultimo_frame_aberto()
{
    if (LbTitulo->text().isEmpty())
        return; // no frame was shown yet (the first-run set-up): the remembered one stays
    QFile f(arquivo("Frame.ini"));
    // The file is truncated and rewritten as the title plus a newline in UTF-8; abre_ultimo_frame
    // falls back to Latin-1 when decoding fails.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(LbTitulo->text().toUtf8() + "\n");
}

void TFPrincipal::FormResize()
{
    // app::regraTamanho returns the allowed size; resize is called only when it differs.
    const QSize s = app::regraTamanho(size());
    if (s != size())
        resize(s);
    // On the first start the window is moved to (-3,-3) after the size rule.
    if (m_primeiraVez)
        move(-3, -3);
}

void TFPrincipal::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // A resize here raises another resizeEvent; the inequality stops the loop once the size
    // already fits the rule.
    const QSize s = app::regraTamanho(size());
    if (s != size())
        resize(s);
}

void TFPrincipal::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    // m_movendo stops the move below from recursing through another moveEvent; while the window is
    // hidden, positions (such as lePosicao's) are not corrected.
    if (m_movendo || !isVisible())
        return;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // app::regraPosicao gets the position, the frame size and the screen size, and returns the
    // position to use.
    const QPoint p = app::regraPosicao(pos(), frameGeometry().size(), screen->geometry().size());
    if (p != pos()) {
        m_movendo = true;
        move(p);
        m_movendo = false;
    }
}

// form_principal.ini: "chave=valor" lines; anything unreadable leaves the defaults.
void TFPrincipal::lePosicao()
{
    QFile f(arquivo("form_principal.ini"));
    bool centred = true;
    if (f.open(QIODevice::ReadOnly)) {
        QHash<QString, int> v;
        // Example: "left=120" stores left as 120. A line without '=' has eq = -1 and "=5" has eq =
        // 0, so both fail eq > 0 and are dropped, as are values that are not integers.
        for (const QByteArray& line : f.read(4096).split('\n')) {
            const int eq = line.indexOf('=');
            bool ok = false;
            const int n = line.mid(eq + 1).trimmed().toInt(&ok);
            if (eq > 0 && ok)
                v.insert(QString::fromLatin1(line.left(eq).trimmed()), n);
        }
        // The position is applied only when both coordinates are present; otherwise the window is
        // centred.
        if (v.contains("left") && v.contains("top")) {
            move(v["left"], v["top"]);
            centred = false;
        }
        // Both sides must be between 1 and 19999, and the size rule still applies.
        if (v.contains("width") && v.contains("height") && v["width"] > 0 && v["height"] > 0 && v["width"] < 20000
            && v["height"] < 20000)
            resize(app::regraTamanho({v["width"], v["height"]}));
        // A stored "maximized" is not restored: the window has a fixed size.
    }
    // Example: a 1920x1040 available area at the origin with a 1000x700 window gives centre
    // (960,520) minus (500,350), so the window goes to (460,170).
    if (centred)
        if (QScreen* s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TFPrincipal::gravaPosicao()
{
    QFile f(arquivo("form_principal.ini"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QRect g(pos(), size());
    // "active" is the object name of the focus widget when it lies inside this window, else empty.
    // lePosicao reads neither this key nor "maximized".
    QWidget* focus = QApplication::focusWidget();
    f.write(QString("left=%1\ntop=%2\nwidth=%3\nheight=%4\nmaximized=%5\nactive=%6\n")
                .arg(g.x())
                .arg(g.y())
                .arg(g.width())
                .arg(g.height())
                .arg(isMaximized() ? 1 : 0)
                .arg(focus && isAncestorOf(focus) ? focus->objectName() : QString())
                .toUtf8());
}
