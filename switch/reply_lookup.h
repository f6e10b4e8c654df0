#pragma once

#include <QByteArray>

// Key lookups in the switch's text replies. Keys are plain substrings; the
// first occurrence wins (for notices the last, last_valued_key_at). "0"
// stands for an absent key or an empty value.
namespace reply {

// The keys of the answer to "//??" from which the parse sets KM and USB
// Control. The USB key has a blank and no colon; the notice reads
// "Current USB Control: ".
inline const QByteArray km_answer_key = QByteArrayLiteral("Current KM Control: ");
inline const QByteArray usb_answer_key = QByteArrayLiteral("Current USB Control ");

// The text after the first occurrence of key up to the first line feed (a
// carriage return before it stays); empty when the key is absent.
QByteArray raw_value_after_key(const QByteArray &key, const QByteArray &text);

// raw_value_after_key, or "0" when that is empty.
QByteArray value_after_key(const QByteArray &key, const QByteArray &text);

// The value cut before its first blank; "0" when that leaves nothing.
QByteArray raw_word_after_key(const QByteArray &key, const QByteArray &text);
QByteArray word_after_key(const QByteArray &key, const QByteArray &text);

// Where the last occurrence of key with a value after it stands in text, or
// -1. Notices are read from their last occurrence: the switch's latest word.
qsizetype last_valued_key_at(const QByteArray &key, const QByteArray &text);

// Everything after the first occurrence of key, line feeds included; empty
// when the key is absent.
QByteArray text_after_key(const QByteArray &key, const QByteArray &text);

// Decimal integer as the switch's values are read: leading white space, an
// optional sign, the digits; anything after them ignored. Throws
// std::invalid_argument or std::out_of_range (what() "stoi") like std::stoi.
int parse_int(const QByteArray &text);

} // namespace reply
