#pragma once
#include <QDialog>

// "Sobre o Merovix": the maker's telephone, web address and e-mail address.
class TFSobre : public QDialog
{
    Q_OBJECT
public:
    explicit TFSobre(QWidget* parent = nullptr);

    static constexpr const char* kSite = "https://www.merovix.com.br";
    static constexpr const char* kEmail = "contato@merovix.com.br";
    static constexpr const char* kFone = "(51) 3012-3456";

    // How an address is handed to the desktop (replaced in tests).
    static std::function<bool(const QString& program, const QStringList& args)> abrir;
};
