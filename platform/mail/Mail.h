#pragma once
// Hands a message to the desktop's mail program (through xdg-email), which shows it in its
// own compose window so that the user reviews and sends it. Nothing is sent from here.
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace mail {

struct Message
{
    QString subject;
    QString body;
    QString to;         // one plain address
    QString attachment; // an existing file
};

// The message cannot be composed (an address that is not plain, a missing attachment);
// nothing was started.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Results of send(): 0 handed off, kNotLoaded when the mail program cannot be found or
// started, otherwise the mail program's own exit code.
constexpr int kNotLoaded = -1;

// How long send() waits for the mail program to hand the message over.
constexpr int kWaitMs = 5000;

// A plain address: local part and domain of letters, digits and ".", "_", "+", "-";
// exactly one "@"; a domain of two or more labels; nothing that a mail URL would read as
// a scheme, a header or a second recipient.
bool isPlainAddress(const QString& address);

// The argument list for xdg-email; throws Error when the message cannot be composed.
QStringList arguments(const Message& m);

// Composes the message (Error, nothing started, when it cannot be) and hands it to
// xdg-email found on PATH, waiting up to waitMs for it.
int send(const Message& m, int waitMs = kWaitMs);

} // namespace mail
