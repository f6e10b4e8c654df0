#pragma once

// One walk sequence as data: the switch's state and manner, then the user's
// steps and the switch's notices with their planned moments. Sequence i of
// seed S is made from a generator of its own, so it can be made again alone.

#include "tests/support/switch_simulator.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <random>

namespace walk {

enum class Link { serial, udp };

// What the switch sends unasked; each changes the switch as it goes out.
enum class Notice_kind { km, usb, both, km_line, usb_line, audio, layout_saved };

struct Notice
{
    Notice_kind kind = Notice_kind::km;
    int channel = 1;                // km, usb, both, the two lines
    QByteArray audio;               // audio: "0", "F", "1 3", "" (none)
    std::array<int, 4> cells{};     // layout_saved: the layout the switch now holds
    int delay_ms = 0;               // after the step it follows
};

// How the switch answers one query set.
enum class Answer_mode { prompt, cut, late, missing, all_missing };

struct Answers
{
    Answer_mode mode = Answer_mode::prompt;
    int which = 0; // late, missing: 0 "//rl", 1 "//??", 2 "//BP"
    // cut: for "//rl", "//??", "//BP" in turn, each piece's delay after the
    // command and its length (-1: the rest); late: the late answer's delay.
    std::array<QList<Switch_simulator::Piece>, 3> pieces;
};

enum class Step_kind {
    notice,        // the switch alone
    refresh,
    combo,         // a settings combo box changed by the user
    drag,          // a channel cell moved on the Layout page, Submit or not
    parking,       // parking typed, Apply
    custom,        // a custom setting selected, typed, Submit
    load,          // a settings file loaded (or the dialog cancelled)
    save,          // Create Settings File
    audio,         // Quor: boxes clicked, Audio Submit
    beep,
};

enum class Custom_input { valid, clash, x_out_of_range, no_name };
enum class File_source { saved, built };
enum class File_variant { whole, line_missing, broken_value, cancelled };
enum class Broken { not_a_number, grid, short_custom };

struct Step
{
    Step_kind kind = Step_kind::notice;
    int at_ms = 0;     // planned, after the first step's moment
    quint32 pick = 0;  // a choice made against the window when the step runs
    quint32 pick_2 = 0;
    Notice notice;     // kind notice
    Answers answers;   // for the query set the step sends (refresh, custom, cancelled load)
    QList<Notice> notices; // the switch's notices after the step
    // combo: 0 KM, 1 USB, 2 mode, 3 cursor rolling, 4 ports, 5-8 resolution 1-4
    int combo = 0;
    bool submit = true;             // drag
    QByteArray x, y;                // parking, custom
    int setting = 0;                // custom: 0 to 3
    Custom_input input = Custom_input::valid;
    QByteArray name;                // custom
    File_source source = File_source::built; // load
    File_variant variant = File_variant::whole;
    Broken broken = Broken::not_a_number;
    int line = 0;                   // load: the line missing or broken, by its place in the file
    Switch_simulator::State file_state; // load of a built file
    QList<int> clicks;              // audio: 0 ALL, 1 FOLLOW, 2-5 channels 1-4
    bool on = true;                 // beep
};

struct Plan
{
    quint64 seed = 0;
    int index = 0;
    QByteArray model; // "Nelo", "Vasq", "Quor"
    Link link = Link::serial;
    Switch_simulator::State state;
    QByteArray line_end = "\n";
    bool usb_key_colon = true;
    bool datagram_per_answer = false;
    QList<Step> steps;
};

// What a run may fix instead of drawing it.
struct Fixed
{
    QByteArray model;          // empty: any
    int link = -1;             // -1 any, else a Link
    int max_steps = 8;
};

using Random = std::mt19937_64;

// The generator of sequence index of seed; stream tells apart the uses.
Random random_for(quint64 seed, int index, int stream);

Plan make_plan(quint64 seed, int index, const Fixed &fixed);
Switch_simulator::State random_state(Random &random, const QByteArray &model);

// A notice of any kind the model knows, with its values.
Notice random_notice(Random &random, const QByteArray &model);

// The line a load with a broken value changes (not a number, a short custom
// line): its key and the value put in place. The grid is broken from the file.
struct Broken_line
{
    QByteArray key;
    QByteArray value;
};
Broken_line broken_line(const Step &step);

QString describe(const Notice &notice);
QString describe(const Step &step);
QString describe(const Plan &plan);

// The text the switch sends for a notice.
QByteArray notice_text(const Notice &notice, const QByteArray &line_end, bool usb_key_colon);
// What the notice changes on the switch.
void apply_notice(const Notice &notice, const QByteArray &model, Switch_simulator::State &state);

} // namespace walk
