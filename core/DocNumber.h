#pragma once
// Brazilian taxpayer numbers: CPF (people, 11 digits) and CNPJ (companies, 14
// characters: the newer ones have digits or capital letters in their first 12).

#include <QString>

namespace core {

// Removes the punctuation clerks type or paste: '.', '-', '/' and white space.
// Anything else (letters) stays, so callers can tell a malformed text apart.
QString stripPunctuation(QString text);

// Check digits of an unpunctuated number; false for a wrong shape (length, a letter
// where the number has none, a lower-case letter) or one digit repeated throughout,
// which passes the check digits but is never issued.
bool isValidCpf(const QString& number11);
bool isValidCnpj(const QString& number14);

// The number with its two check digits appended to a base of 9 digits (CPF) or of 12
// digits or capital letters (CNPJ); the base is not checked.
QString completeCpf(const QString& base9);
QString completeCnpj(const QString& base12);

// "999.999.999-99" and "99.999.999/9999-99" (letters keep their places in a CNPJ);
// texts of another shape come back unchanged.
QString formatCpf(const QString& digits);
QString formatCnpj(const QString& number);

// Which numbers a field takes: only CPF, only CNPJ, or either told apart by length.
enum class DocMode { Cpf, Cnpj, Auto };

struct DocCheck
{
    // Blank covers everything that is not a candidate number (empty, short, words):
    // such texts are accepted as "not informed". A CPF candidate is 11 digits; a CNPJ
    // candidate is 14 letters or digits, and is invalid unless its shape is right too.
    enum Kind { Blank, ValidCpf, ValidCnpj, InvalidCpf, InvalidCnpj } kind = Blank;
    QString formatted; // the candidate in its usual punctuation; empty for Blank
};

DocCheck checkDocNumber(const QString& text, DocMode mode);

} // namespace core
