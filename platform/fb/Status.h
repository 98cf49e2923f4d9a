#pragma once
// Shared plumbing of the data-access layer: the client's master interface and the
// translation of its failures into fb::Error with the client's own text.
#include "platform/fb/Fb.h"
#include <firebird/Interface.h>

namespace fb::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

// Runs f with a throwing status wrapper and turns a client failure into fb::Error.
Error toError(Firebird::IStatus* status);

template <typename F>
auto call(F&& f)
{
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Dispose
    {
        Firebird::ThrowStatusWrapper& s;
        ~Dispose() { s.dispose(); }
    } d{status};
    try {
        return f(status);
    } catch (const Firebird::FbException& e) {
        throw toError(e.getStatus());
    }
}

Error toError(Firebird::IStatus* status);

// The same for a call on db's link: a failure that says the link is gone closes db.
template <typename F>
auto call(Connection& db, F&& f)
{
    try {
        return call(std::forward<F>(f));
    } catch (const Error& e) {
        db.noteFailure(e);
        throw;
    }
}

// A blob column is read only when its cell is asked for: most lists never show it.
struct BlobRef
{
    ISC_QUAD id;
    unsigned subType;
};

constexpr unsigned kDialect = 1;
constexpr unsigned kCharsetIso8859_1 = 21;

} // namespace fb::detail

Q_DECLARE_METATYPE(fb::detail::BlobRef)
