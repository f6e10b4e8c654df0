#pragma once

#include <QByteArray>
#include <QList>

// The per-channel resolution list that follows "Channels resolution:" in the
// answer to "//rl": a digit 1 to 9 for a fixed resolution, "C1" to "C4" for a
// custom one, tokens separated by any single character.
namespace resolution_tokens {

// The at most 12 characters after "Channels resolution:" and its blank; may
// reach into the next line. Throws std::out_of_range when the key is absent
// or ends the answer.
QByteArray list_from_initial_reply(const QByteArray &initial_reply);

// The combo box index each of the first four tokens selects, in channel
// order: digit d gives d - 1 ("0" gives -1, no item), "C" and a digit c from
// 1 to 9 gives 8 + c, "C" with anything else gives 0.
QList<int> indexes_from_list(const QByteArray &list);

} // namespace resolution_tokens
