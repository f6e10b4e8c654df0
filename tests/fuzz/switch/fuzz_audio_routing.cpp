// The audio routing as the switch reports it ("**A", "//A", "**M") and as a
// settings file stores it.

#include "switch/audio_routing.h"
#include "tests/fuzz/switch/fuzz_check.h"
#include "tests/fuzz/switch/fuzz_input.h"

#include <cstdint>

namespace {

// The six boxes never show a contradiction: ALL and FOLLOW exclude each
// other, and ALL excludes the channels.
void check_state(const Audio_state &state)
{
    FUZZ_CHECK(!(state.all && state.follow));
    if (state.all)
        for (const bool channel : state.channel)
            FUZZ_CHECK(!channel);
    const QString command = audio_routing::audio_command(state);
    FUZZ_CHECK(command.startsWith(QStringLiteral("//a")) && command.size() <= 11);
    FUZZ_CHECK(!audio_routing::checked_state(state).isEmpty());
}

Audio_state consume_state(FuzzedDataProvider &input)
{
    Audio_state state;
    state.all = input.ConsumeBool();
    state.follow = !state.all && input.ConsumeBool();
    for (bool &channel : state.channel)
        channel = !state.all && input.ConsumeBool();
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const Audio_state before = consume_state(input);
    const bool notice = input.ConsumeBool();
    const QByteArray text = remaining_text(input);

    Audio_state state = before;
    const bool ticked = notice ? audio_routing::from_notice(text, state)
                               : audio_routing::from_text(text, state);
    check_state(state);
    // A value of nothing but blanks leaves the boxes alone.
    if (!notice && QByteArray(text).replace(' ', QByteArray()).isEmpty())
        FUZZ_CHECK(!ticked && state == before);
    if (ticked)
        FUZZ_CHECK(state.all || state.follow || state.channel[0] || state.channel[1]
                   || state.channel[2] || state.channel[3]);

    // What a settings file written now holds reads back to the same boxes
    // (FOLLOW with channels is stored as FOLLOW alone).
    const bool any_channel =
        state.channel[0] || state.channel[1] || state.channel[2] || state.channel[3];
    Audio_state reread;
    audio_routing::from_text(audio_routing::checked_state(state).toUtf8(), reread);
    if (!(state.follow && any_channel))
        FUZZ_CHECK(reread == state);

    for (const audio_routing::Box box :
         {audio_routing::Box::all, audio_routing::Box::follow, audio_routing::Box::channel_1,
          audio_routing::Box::channel_4})
        check_state(audio_routing::after_click(state, box));
    return 0;
}
