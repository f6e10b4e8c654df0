/*
 * Converts the audio check boxes to the switch's command and the settings file's value, and reads
 * such texts back. As all and follow each stand for a complete routing, both writers test them
 * first and list channels only when neither is set.
 */
#include "switch/audio_routing.h"

#include "switch/reply_lookup.h"

bool Audio_state::operator==(const Audio_state &other) const
{
    for (int i = 0; i < 4; ++i)
        if (channel[i] != other.channel[i])
            return false;
    return all == other.all && follow == other.follow;
}

namespace audio_routing {

namespace {

void untick_channels(Audio_state &state)
{
    for (bool &box : state.channel)
        box = false;
}

} // namespace

Audio_state after_click(Audio_state state, Box clicked)
{
    switch (clicked) {
    case Box::all:
        // Only a box that has just been ticked clears the others; unticking all or follow changes
        // nothing else. A click on a channel clears both, whichever way it toggled, and leaves the
        // other channels as they are.
        if (state.all) {
            state.follow = false;
            untick_channels(state);
        }
        break;
    case Box::follow:
        if (state.follow) {
            state.all = false;
            untick_channels(state);
        }
        break;
    default:
        state.all = false;
        state.follow = false;
        break;
    }
    return state;
}

QString audio_command(const Audio_state &state)
{
    if (state.all)
        return QStringLiteral("//a 0");
    if (state.follow)
        return QStringLiteral("//a f");
    QString command = QStringLiteral("//a");
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        if (state.channel[i]) {
            command += QStringLiteral(" %1").arg(i + 1);
            any = true;
        }
    }
    return any ? command : QStringLiteral("//a x");
}

QString checked_state(const Audio_state &state)
{
    if (state.all)
        return QStringLiteral("ALL");
    if (state.follow)
        return QStringLiteral("FOLLOW");
    // Channels 1 and 3 give "13", which from_text reads back digit by digit.
    QString digits;
    for (int i = 0; i < 4; ++i)
        if (state.channel[i])
            digits += QString::number(i + 1);
    return digits.isEmpty() ? QStringLiteral("//a x") : digits;
}

bool from_text(const QByteArray &value, Audio_state &state)
{
    QByteArray text = value;
    text.replace(' ', QByteArray());
    if (text.isEmpty())
        return false;
    // From here on the old state is gone: a value that names no box, such as "//a x", leaves all
    // boxes clear and returns false.
    state = Audio_state();
    if (text == "ALL" || text.startsWith('0')) {
        state.all = true;
        return true;
    }
    if (text == "FOLLOW" || text.startsWith('F') || text == "1F") {
        state.follow = true;
        return true;
    }
    bool ticked = false;
    for (const char c : text) {
        if (c >= '1' && c <= '4') {
            state.channel[c - '1'] = true;
            ticked = true;
        } else if (c == 'F') {
            // An F after digits drops the channels read so far, so "12F" ends as follow alone.
            untick_channels(state);
            state.follow = true;
            ticked = true;
        }
    }
    return ticked;
}

bool from_notice(const QByteArray &text, Audio_state &state)
{
    // The next key is tried only when the one before ticked nothing. A text that is not blank but
    // names no box has by then already cleared the state.
    return from_text(reply::text_after_key("**A ", text), state)
        || from_text(reply::text_after_key("**A", text), state)
        || from_text(reply::text_after_key("//A", text), state);
}

} // namespace audio_routing
