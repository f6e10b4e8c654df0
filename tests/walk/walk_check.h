#pragma once

// What the walk compares once the window is quiet: each setting as the
// window shows it and as the switch holds it, and the rules under which the
// two may differ on purpose.

#include "tests/support/switch_simulator.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

class Main_window;

namespace walk {

enum Field {
    f_hotkey,
    f_km,
    f_usb,
    f_parking,
    f_ports,
    f_rolling,
    f_mode,
    f_resolution,
    f_custom_labels,
    f_custom_items,
    f_buzzer,
    f_layout,         // which channel on which cell
    f_layout_colours, // against the page's own port setting
    f_audio,
    field_count
};

using Fields = quint32;
constexpr Fields field_bit(Field field) { return Fields(1) << field; }
constexpr Fields all_fields = (Fields(1) << field_count) - 1;
// What a parse of the answers to "//rl", "//??" and "//BP" sets.
constexpr Fields parsed_fields = field_bit(f_hotkey) | field_bit(f_parking) | field_bit(f_ports)
    | field_bit(f_rolling) | field_bit(f_mode) | field_bit(f_resolution) | field_bit(f_custom_labels)
    | field_bit(f_custom_items) | field_bit(f_buzzer) | field_bit(f_layout);

QString field_name(Field field);

// Each field as text, so that the two sides compare as strings. The window's
// snapshot has one more entry: the layout colours its own port setting asks
// for, which f_layout_colours is held against.
using Snapshot = std::array<QString, field_count + 1>;

Snapshot window_snapshot(const Main_window &window, bool quor);
Snapshot switch_snapshot(const Switch_simulator::State &state, bool quor);

// The audio routing as the Quor window reads it from a received text
// (everything after "**A ", then "**A", then "//A"), applied to the boxes.
struct Audio_boxes
{
    bool all = false;
    bool follow = false;
    std::array<bool, 4> channel{};
    bool operator==(const Audio_boxes &other) const
    {
        return all == other.all && follow == other.follow && channel == other.channel;
    }
};
QString audio_text(const Audio_boxes &boxes);
Audio_boxes audio_from_routing(const QByteArray &routing);
// A value as the boxes take it; returns whether it ticked a box.
bool read_audio_value(const QByteArray &value, Audio_boxes &boxes);
void read_audio_notice(const QByteArray &text, Audio_boxes &boxes);
// Every routing the boxes may show when the texts the switch sent, in
// order, reached the window cut into any chunks of whole writes.
QList<QString> audio_outcomes(const QList<QByteArray> &writes, const Audio_boxes &before);

// The rules under which the window differs from the switch on purpose, and,
// apart from them, the differences found by the walk that wait for a
// decision. One table, each rule stated once; a waiver names its rule.
struct Rule
{
    const char *id;
    bool intended; // false: a candidate fault, let pass until it is decided
    Fields fields;
    const char *text;
};
const QList<Rule> &rules();
const Rule &rule(const char *id);

// Under a rule that reads the switch's texts differently: with CR LF line
// ends a value at the end of a line keeps its carriage return.
bool crlf_reading(Field field, const QString &window, const QString &switch_value);

} // namespace walk
