// What a settings file holds, read as a load reads it: every key of the file
// format looked up in the whole text, and the audio lines read back into the
// Quor's check boxes.

#include "settings_file/settings_file.h"
#include "switch/audio_routing.h"
#include "tests/fuzz/switch/fuzz_check.h"
#include "tests/fuzz/switch/fuzz_input.h"

#include <QList>

#include <cstdint>

namespace {

const QList<QByteArray> &format_keys()
{
    static const QList<QByteArray> keys = {
        "KM Control: ", "USB Control: ", "Limit Ports: ", "Cursor Rolling: ", "Mouse Parking: ",
        "Resolution channel 1: ", "Resolution channel 2: ", "Resolution channel 3: ",
        "Resolution channel 4: ", "Custom mouse movement setting 1: ",
        "Custom mouse movement setting 2: ", "Custom mouse movement setting 3: ",
        "Custom mouse movement setting 4: ", "Data from mouse movement label 1: ",
        "Data from mouse movement label 2: ", "Data from mouse movement label 3: ",
        "Data from mouse movement label 4: ", "Grid settings: ", "Coordinates channel 1: ",
        "Coordinates channel 2: ", "Coordinates channel 3: ", "Coordinates channel 4: ",
        "Buzzer: ", "Mouse Mode: ", "Audio settings: ", "Audio chacked state: "};
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QByteArray content =
        input.ConsumeBool() ? consume_lines(input, file_keys(), 30) : remaining_text(input);

    for (const QByteArray &key : format_keys()) {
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
