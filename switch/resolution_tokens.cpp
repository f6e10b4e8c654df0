/*
 * Turns the resolution part of an answer into combo box indexes: the list is cut out first, then
 * scanned for at most four tokens.
 */
#include "switch/resolution_tokens.h"

#include <stdexcept>

namespace resolution_tokens {

QByteArray list_from_initial_reply(const QByteArray &initial_reply)
{
    static const QByteArray key("Channels resolution:");
    const qsizetype at = initial_reply.indexOf(key);
    if (at < 0)
        throw std::out_of_range("Channels resolution: absent");
    const QByteArray rest = initial_reply.mid(at + key.size());
    if (rest.isEmpty())
        throw std::out_of_range("Channels resolution: ends the answer");
    return rest.mid(1, 12);
}

QList<int> indexes_from_list(const QByteArray &list)
{
    QList<int> indexes;
    qsizetype i = 0;
    // "1,C2,3" gives 0, 10 and 2: the digit step passes its separator as well, while the one after
    // "C2" falls to the last branch.
    while (i < list.size() && indexes.size() < 4) {
        const char c = list.at(i);
        if (c >= '0' && c <= '9') {
            indexes.append(c - '0' - 1);
            i += 2;
        } else if (c == 'C') {
            const char next = i + 1 < list.size() ? list.at(i + 1) : '\0';
            indexes.append(next >= '1' && next <= '9' ? 8 + (next - '0') : 0);
            i += 2;
        } else {
            i += 1;
        }
    }
    return indexes;
}

} // namespace resolution_tokens
