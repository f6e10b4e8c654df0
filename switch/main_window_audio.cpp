// The Quor's audio routing group.

#include "app/main_window.h"

#include <QCheckBox>

// The check boxes hold the audio state and nothing else here keeps a copy. A click, a settings
// text or a notice is handled by reading them into an Audio_state, letting audio_routing change it
// and showing the result. Without profile.audio the read gives a default Audio_state and the write
// does nothing, so the boxes are not touched.
Audio_state Main_window::audio_state() const
{
    Audio_state state;
    if (!profile.audio)
        return state;
    state.all = w.checkBox_ALL->isChecked();
    state.follow = w.checkBox_FOLLOW->isChecked();
    for (int i = 0; i < 4; ++i)
        state.channel[i] = w.checkBox_ch[i]->isChecked();
    return state;
}

void Main_window::show_audio_state(const Audio_state &state)
{
    if (!profile.audio)
        return;
    w.checkBox_ALL->setChecked(state.all);
    w.checkBox_FOLLOW->setChecked(state.follow);
    for (int i = 0; i < 4; ++i)
        w.checkBox_ch[i]->setChecked(state.channel[i]);
}

void Main_window::audio_box_clicked(audio_routing::Box box)
{
    show_audio_state(audio_routing::after_click(audio_state(), box));
}

bool Main_window::set_audio_from_text(const QByteArray &value)
{
    // Starts from what the boxes show, so whatever from_text leaves alone is shown again
    // unchanged.
    Audio_state state = audio_state();
    const bool ticked = audio_routing::from_text(value, state);
    show_audio_state(state);
    return ticked;
}

void Main_window::set_audio_from_buffer(const QByteArray &text)
{
    Audio_state state = audio_state();
    audio_routing::from_notice(text, state);
    show_audio_state(state);
}

QString Main_window::get_audio_command() const
{
    return audio_routing::audio_command(audio_state());
}

QString Main_window::get_audio_checked_state() const
{
    return audio_routing::checked_state(audio_state());
}

void Main_window::submit_audio()
{
    write_text(get_audio_command());
}
