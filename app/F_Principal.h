#pragma once
// The main window: toolbar, menus, title strip, the frame area that shows one list frame
// at a time, status bar and tray icon. It also holds config.ini's lines, the species
// list and the two price options that every document reads.
#include <QHash>
#include <QMainWindow>
#include <QStringList>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QToolButton;

class TFPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    // configDir holds config.ini, Frame.ini and form_principal.ini: beside the program,
    // or the user's configuration folder (app::pastaDoConfig).
    explicit TFPrincipal(const QString& configDir, QWidget* parent = nullptr);
    ~TFPrincipal() override;

    // FormCreate's reading of config.ini.
    bool configOk() const { return m_configOk; }
    QString configError() const { return m_configError; }

    QStringList LsConfig;
    QComboBox* EdEspecies = nullptr; // hidden: species names, ordered by name

    // Reopens every data module's lookup lists; the price options and EdEspecies follow.
    void carrega_querys();
    void esconde_frame_aberto();
    void ultimo_frame_aberto();
    void abre_ultimo_frame();
    // Shows the frame with this title (the handler of every button and "Abrir" entry);
    // false when no such frame is built.
    bool mostra_frame(const QString& title);
    // The frame with this title, once it has been shown; null before.
    QWidget* frame(const QString& title) const { return m_frames.value(title); }
    QString titulo() const;
    // Refills EdEspecies from the species table.
    void carrega_especies();

    QString arquivo(const QString& name) const; // a file of the config folder

    // Whether the desktop offers a system tray; without one, the close box asks the
    // exit question instead of hiding a window that could not be brought back.
    bool trayAvailable = false;
    bool oculto() const { return m_oculto; }
    // The start-up timer has run.
    bool iniciado() const { return m_iniciado; }

    // Start-up completion, run once by the start-up timer.
    void TimerTimer();
    // "Sair" of the toolbar and of the menu.
    void BtSairClick();
    void IconClick();
    void Restaurar1Click();
    void Sair2Click();
    // Sets the exit flag and closes the window: the program ends (backup and restore).
    void encerra();

    QMenu* Popup = nullptr; // the tray menu
    QSystemTrayIcon* Icon = nullptr;

signals:
    // The program is to end (the exit flag was set and the window closed).
    void encerrar();

protected:
    // A frame's button and a main-menu title sharing a letter (Alt+A: "&Alterar" and
    // "&Abrir"): the button acts, as a clerk working in a list expects; the menu stays
    // reachable by Alt alone and the arrows, or the mouse. Qt alone would only move the
    // focus between them.
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void criaToolbar();
    void criaMenus();
    void criaTray();
    void FormResize();
    void lePosicao();
    void gravaPosicao();
    // The first-run set-up on a database without companies; false when the user
    // ended the program there instead.
    bool mostraCadastroInicial();

    QString m_dir;
    bool m_configOk = false;
    QString m_configError;
    bool m_oculto = false;
    bool m_sair = false;
    bool m_primeiraVez = false;
    bool m_movendo = false;
    bool m_iniciado = false;
    bool m_mostrada = false; // shown at least once: start-up has begun
    QStringList lssalva;

    QTimer* Timer = nullptr;
    QButtonGroup* m_grupo = nullptr;
    QToolButton* btaux = nullptr;
    QLabel* LbTitulo = nullptr;
    QWidget* m_area = nullptr;
    QHash<QString, QWidget*> m_frames;
};

extern TFPrincipal* FPrincipal;
