// The per-channel resolution list of the answer to "//rl".

#include "switch/resolution_tokens.h"
#include "tests/fuzz/switch/fuzz_check.h"
#include "tests/fuzz/switch/fuzz_input.h"

#include <cstdint>
#include <stdexcept>

// Compares the list cut out of a raw reply with the same cut made by hand, then checks the count
// and range of the indexes read from it and from the whole input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QByteArray key("Channels resolution:");

    QByteArray list;
    bool thrown = false;
    try {
        list = resolution_tokens::list_from_initial_reply(reply);
    } catch (const std::out_of_range &) {
        thrown = true;
    }
    const qsizetype at = reply.indexOf(key);
    // A key with nothing after it throws just like a missing one.
    FUZZ_CHECK(thrown == (at < 0 || at + key.size() == reply.size()));
    if (!thrown) {
        FUZZ_CHECK(list.size() <= 12);
        // One character after the key is skipped, then at most 12 are taken.
        FUZZ_CHECK(list == reply.mid(at + key.size() + 1, 12));
    }

    // The list as found, and the whole input read as a list.
    for (const QByteArray &tokens : {list, reply}) {
        const QList<int> indexes = resolution_tokens::indexes_from_list(tokens);
        FUZZ_CHECK(indexes.size() <= 4);
        for (const int index : indexes)
            FUZZ_CHECK(index >= -1 && index <= 17);
    }
    return 0;
}
