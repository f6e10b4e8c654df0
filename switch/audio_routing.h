#pragma once

#include <QByteArray>
#include <QString>

// The Quor's audio routing as its six check boxes hold it.
struct Audio_state
{
    bool all = false;
    bool follow = false;
    bool channel[4] = {false, false, false, false};

    bool operator==(const Audio_state &other) const;
};

namespace audio_routing {

enum class Box { all, follow, channel_1, channel_2, channel_3, channel_4 };

// The state after the user clicked a box (Qt has already toggled it).
Audio_state after_click(Audio_state state, Box clicked);

// "//a 0" (all), "//a f" (follow), "//a" + " n" per ticked channel, "//a x" (none).
QString audio_command(const Audio_state &state);

// The settings file's form: "ALL", "FOLLOW", the ticked channel digits, or "//a x".
QString checked_state(const Audio_state &state);

// Sets the state from a routing value read from the switch or a file.
// Returns true when it ticked a box; leaves the state alone for a value that
// holds nothing but blanks.
bool from_text(const QByteArray &value, Audio_state &state);

// Reads the routing after "**A ", else "**A", else "//A" in a received text.
bool from_notice(const QByteArray &text, Audio_state &state);

} // namespace audio_routing
