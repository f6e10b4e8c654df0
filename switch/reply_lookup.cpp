/*
 * Cuts values out of the switch's text replies. One lookup takes the rest of the line after a
 * key's first occurrence, and the word and "0" variants build on it, so they share its rule for
 * line ends. Nothing is kept between calls.
 */
#include "switch/reply_lookup.h"

#include <string>

namespace reply {

QByteArray raw_value_after_key(const QByteArray &key, const QByteArray &text)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return {};
    QByteArray value = text.mid(at + key.size());
    const qsizetype line_feed = value.indexOf('\n');
    if (line_feed >= 0)
        value.truncate(line_feed);
    return value;
}

QByteArray value_after_key(const QByteArray &key, const QByteArray &text)
{
    const QByteArray value = raw_value_after_key(key, text);
    return value.isEmpty() ? QByteArrayLiteral("0") : value;
}

QByteArray raw_word_after_key(const QByteArray &key, const QByteArray &text)
{
    // With the key "X=" the text "X=120 Y=40" gives "120"; a value that starts with a blank gives
    // an empty word.
    QByteArray value = raw_value_after_key(key, text);
    const qsizetype blank = value.indexOf(' ');
    if (blank >= 0)
        value.truncate(blank);
    return value;
}

QByteArray word_after_key(const QByteArray &key, const QByteArray &text)
{
    const QByteArray word = raw_word_after_key(key, text);
    return word.isEmpty() ? QByteArrayLiteral("0") : word;
}

qsizetype last_valued_key_at(const QByteArray &key, const QByteArray &text)
{
    // Searching on from at - 1 passes the occurrence just rejected. At 0 the loop must end, since
    // lastIndexOf takes -1 for the end of the text.
    for (qsizetype at = text.lastIndexOf(key); at >= 0; at = at > 0 ? text.lastIndexOf(key, at - 1) : -1) {
        const qsizetype value_at = at + key.size();
        if (value_at < text.size() && text.at(value_at) != '\n')
            return at;
    }
    return -1;
}

QByteArray text_after_key(const QByteArray &key, const QByteArray &text)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return {};
    return text.mid(at + key.size());
}

int parse_int(const QByteArray &text)
{
    return std::stoi(text.toStdString());
}

} // namespace reply
