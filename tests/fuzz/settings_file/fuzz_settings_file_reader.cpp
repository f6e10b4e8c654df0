// What a settings file holds, read as a load reads it: every key of the file
// format looked up in the whole text, and the audio lines read back into the
// Quor's check boxes.

#include "settings_file/settings_file.h"
#include "switch/audio_routing.h"
#include "tests/fuzz/switch/fuzz_check.h"
#include "tests/fuzz/switch/fuzz_input.h"

#include <QList>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QByteArray content =
        input.ConsumeBool() ? consume_lines(input, file_keys(), 30) : remaining_text(input);

    for (const Settings_file::Line &line : Settings_file::lines()) {
        const QByteArray key(line.key);
        const QByteArray value = Settings_file::get_value(key, content);
        const qsizetype at = content.indexOf(key);
        FUZZ_CHECK(!value.contains('\n'));
        if (at < 0) {
            FUZZ_CHECK(value.isEmpty());
            continue;
        }
        // The whole rest of the line after the first occurrence, untrimmed.
        const QByteArray rest = content.mid(at + key.size());
        FUZZ_CHECK(rest.startsWith(value));
        FUZZ_CHECK(value.size() == rest.size() || rest.at(value.size()) == '\n');
    }

    // The two audio lines: the command is only sent, the checked state ticks boxes.
    for (const char *key : {"Audio chacked state: ", "Audio settings: "}) {
        Audio_state state;
        state.channel[1] = true;
        const Audio_state before = state;
        const QByteArray value = Settings_file::get_value(key, content);
        const bool ticked = audio_routing::from_text(value, state);
        FUZZ_CHECK(!(state.all && state.follow));
        if (QByteArray(value).replace(' ', QByteArray()).isEmpty())
            FUZZ_CHECK(!ticked && state == before);
    }
    return 0;
}
