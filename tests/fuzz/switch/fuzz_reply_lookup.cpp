// The key lookups every reply reader uses, and the integer reading of values.

#include "switch/reply_lookup.h"
#include "tests/fuzz/switch/fuzz_check.h"
#include "tests/fuzz/switch/fuzz_input.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace {

// Looks up one key in one text with the five reply functions and compares the answers with a plain
// indexOf search and with each other. The values found are then read as integers twice, by
// reply::parse_int and by a separate reader here that calls nothing from reply, and the two must
// agree on the number or on the kind of failure.
bool is_c_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What the switch's values mean as numbers, written out independently: white
// space, a sign, digits, anything after them ignored. Empty: no digits.
// 'overflow' when the digits leave the int range.
std::optional<int> expected_int(const QByteArray &text, bool &overflow)
{
    overflow = false;
    qsizetype i = 0;
    // strtol stops at a NUL as at the end of the text.
    const qsizetype end = text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0');
    while (i < end && is_c_space(text.at(i)))
        ++i;
    bool negative = false;
    if (i < end && (text.at(i) == '+' || text.at(i) == '-')) {
        negative = text.at(i) == '-';
        ++i;
    }
    // A sign with no digit right after it, as in "-" or "+ 5", counts as no number.
    if (i >= end || text.at(i) < '0' || text.at(i) > '9')
        return std::nullopt;
    int64_t value = 0;
    for (; i < end && text.at(i) >= '0' && text.at(i) <= '9'; ++i) {
        value = value * 10 + (text.at(i) - '0');
        // One past INT_MAX stays allowed here because -2147483648 is a valid int. Stopping at the
        // first larger value also keeps int64_t from overflowing on a long run of digits.
        if (value > int64_t(INT_MAX) + 1) {
            overflow = true;
            return 0;
        }
    }
    value = negative ? -value : value;
    // Catches 2147483648 without a minus, which the loop lets through.
    if (value > INT_MAX || value < INT_MIN) {
        overflow = true;
        return 0;
    }
    return int(value);
}

void check_parse_int(const QByteArray &text)
{
    bool overflow = false;
    const std::optional<int> expected = expected_int(text, overflow);
    try {
        const int n = reply::parse_int(text);
        FUZZ_CHECK(expected && !overflow && *expected == n);
    } catch (const std::invalid_argument &) {
        FUZZ_CHECK(!expected);
    } catch (const std::out_of_range &) {
        FUZZ_CHECK(expected && overflow);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QList<QByteArray> &keys = input.ConsumeBool() ? protocol_keys() : file_keys();
    const QByteArray key = consume_key(input, keys);
    const QByteArray text = input.ConsumeBool() ? remaining_text(input) : consume_lines(input, keys, 8);

    const qsizetype at = text.indexOf(key);
    const QByteArray raw = reply::raw_value_after_key(key, text);
    const QByteArray value = reply::value_after_key(key, text);
    const QByteArray raw_word = reply::raw_word_after_key(key, text);
    const QByteArray word = reply::word_after_key(key, text);
    const QByteArray rest = reply::text_after_key(key, text);

    if (at < 0) {
        FUZZ_CHECK(raw.isEmpty() && rest.isEmpty());
    } else {
        FUZZ_CHECK(rest == text.mid(at + key.size()));
        FUZZ_CHECK(rest.startsWith(raw));
        // raw ends at the first line feed or the end of the text; a carriage return stays, so
        // "Y=16\r\n" gives "16\r".
        FUZZ_CHECK(raw.size() == rest.size() || rest.at(raw.size()) == '\n');
    }
    FUZZ_CHECK(!raw.contains('\n'));
    // A missing or empty value reads as "0", which still parses as a number.
    FUZZ_CHECK(value == (raw.isEmpty() ? QByteArray("0") : raw));
    FUZZ_CHECK(raw.startsWith(raw_word) && !raw_word.contains(' '));
    // The word ends at the first space: "16 9" gives "16".
    FUZZ_CHECK(raw_word.size() == raw.size() || raw.at(raw_word.size()) == ' ');
    FUZZ_CHECK(word == (raw_word.isEmpty() ? QByteArray("0") : raw_word));

    for (const QByteArray &number : {value, word, rest, text})
        check_parse_int(number);
    return 0;
}
