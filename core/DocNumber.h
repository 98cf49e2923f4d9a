#pragma once
// Brazilian taxpayer numbers: CPF (people, 11 digits) and CNPJ (companies, 14 digits).

#include <QString>

namespace core {

// Removes the punctuation clerks type or paste: '.', '-', '/' and white space.
// Anything else (letters) stays, so callers can tell a malformed text apart.
QString onlyDigits(QString text);

// Check digits of an unpunctuated number; false for a wrong length or a non-digit.
bool cpfValido(const QString& digits11);
bool cnpjValido(const QString& digits14);

// "999.999.999-99" and "99.999.999/9999-99"; other texts come back unchanged.
QString formatCpf(const QString& digits);
QString formatCnpj(const QString& digits);

// Which numbers a field takes: only CPF, only CNPJ, or either told apart by length.
enum class DocMode { Cpf, Cnpj, Auto };

struct DocCheck
{
    // Blank covers everything that is not a candidate number (empty, short, letters):
    // such texts are accepted as "not informed".
    enum Kind { Blank, ValidCpf, ValidCnpj, InvalidCpf, InvalidCnpj } kind = Blank;
    QString formatted; // the candidate in its usual punctuation; empty for Blank
};

DocCheck checkDocNumber(const QString& text, DocMode mode);

} // namespace core
