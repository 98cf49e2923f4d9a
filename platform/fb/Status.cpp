#include "platform/fb/Status.h"

#include <QStringDecoder>

#include <cstring>

#include <ibase.h>

#include <algorithm>

namespace fb {

Error::Error(const QString& text, long gdsCode)
    : std::runtime_error(text.toStdString()), m_text(text), m_gdsCode(gdsCode)
{
}

bool Error::isLockConflict() const
{
    return m_gdsCode == isc_lock_conflict || m_gdsCode == isc_update_conflict || m_gdsCode == isc_deadlock
           || m_text.contains("lock conflict", Qt::CaseInsensitive);
}

bool Error::isDuplicateKey() const
{
    auto has = [this](long code) {
        return m_gdsCode == code || std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
    };
    return has(isc_unique_key_violation) || has(isc_no_dup);
}

namespace detail {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    return master()->getUtilInterface();
}

Error toError(Firebird::IStatus* status)
{
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, status);
    const ISC_STATUS* vec = status->getErrors();
    // Keep the first code, unless a lock conflict is named further on: callers ask for it.
    long gds = 0;
    std::vector<long> codes;
    for (const ISC_STATUS* p = vec; p && *p != isc_arg_end;) {
        if (p[0] == isc_arg_gds) {
            codes.push_back(long(p[1]));
            if (gds == 0 || p[1] == isc_lock_conflict || p[1] == isc_update_conflict)
                gds = long(p[1]);
        }
        p += (p[0] == isc_arg_cstring) ? 3 : 2;
    }
    // The server's own words come in the client's language, but the texts of the database
    // (an exception's message, a key's values) in the connection's ISO8859_1.
    QStringDecoder local(QStringDecoder::System);
    QString texto = local(QByteArrayView(buf, qsizetype(std::strlen(buf))));
    if (local.hasError())
        texto = QString::fromLatin1(buf);
    Error e(texto.trimmed(), gds);
    e.setGdsCodes(std::move(codes));
    return e;
}

} // namespace detail
} // namespace fb
