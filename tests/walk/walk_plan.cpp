/*
 * Draws a complete walk from a seed, an index and the fixed choices, so that the same three give
 * the same plan again. One generator is passed through the helpers, which makes the order of draws
 * part of the result: a draw added, removed or moved changes what is drawn after it. The describe
 * functions put a plan into words and draw nothing. notice_text and apply_notice are the two
 * halves of a notice, the bytes sent and the change in the switch's state, and have to agree.
 */
#include "tests/walk/walk_plan.h"

#include <QStringList>

#include <algorithm>

namespace walk {

namespace {

using State = Switch_simulator::State;

// Both ends are included, and low must not be above high. The standard leaves the method of the
// distributions and of std::shuffle to the library, so another standard library may draw a
// different plan from the same seed.
int between(Random &random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

bool chance(Random &random, double p)
{
    return std::bernoulli_distribution(p)(random);
}

// An index drawn by weight.
int weighted(Random &random, const QList<int> &weights)
{
    int total = 0;
    for (int w : weights)
        total += w;
    // With the weights 70, 10, 10, 10 the draw is 0 to 99. A draw of 75 is not below 70, becomes
    // 5, and is below the next 10, so index 1 is returned. A weight of 0 is never chosen, and the
    // total must be at least 1.
    int r = between(random, 0, total - 1);
    for (int i = 0; i < weights.size(); ++i) {
        if (r < weights.at(i))
            return i;
        r -= weights.at(i);
    }
    return int(weights.size()) - 1;
}

QByteArray random_name(Random &random, const QList<QByteArray> &taken)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const char more[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (;;) {
        // 25 and 35 are the last letters of the two tables, which leaves out the zero byte that
        // ends them. Names hold no blank, comma or bar, so they do not disturb the texts that are
        // split or joined at those characters.
        QByteArray name(1, letters[between(random, 0, 25)]);
        const int length = between(random, 3, 8);
        while (name.size() < length)
            name += more[between(random, 0, 35)];
        // A name already taken is thrown away whole and drawn afresh, so the names of one state
        // differ from each other.
        if (!taken.contains(name))
            return name;
    }
}

std::array<int, 4> random_cells(Random &random)
{
    std::array<int, 16> all{};
    for (int i = 0; i < 16; ++i)
        all[i] = i + 1;
    // Often a row or a block, as displays usually stand; else anywhere.
    std::array<int, 4> cells{};
    if (chance(random, 0.5)) {
        // Shuffling all 16 cells and taking the first four gives four different cells without a
        // retry.
        std::shuffle(all.begin(), all.end(), random);
        std::copy_n(all.begin(), 4, cells.begin());
        return cells;
    }
    // Row 2 gives the cells 9, 10, 11 and 12; the shuffle then decides which channel stands on
    // which. These are four different cells too, as whole_layout demands.
    const int row = between(random, 0, 3);
    std::array<int, 4> row_cells{row * 4 + 1, row * 4 + 2, row * 4 + 3, row * 4 + 4};
    std::shuffle(row_cells.begin(), row_cells.end(), random);
    return row_cells;
}

QByteArray random_audio(Random &random)
{
    switch (between(random, 0, 3)) {
    case 0:
        return "0";
    case 1:
        return "F";
    case 2:
        return "";
    // Each channel is in or out by an even chance, so this case can also give an empty routing or
    // all four channels.
    default: {
        QByteArrayList channels;
        for (int k = 1; k <= 4; ++k)
            if (chance(random, 0.5))
                channels.append(QByteArray::number(k));
        return channels.join(' ');
    }
    }
}

} // namespace

Notice random_notice(Random &random, const QByteArray &model)
{
    Notice notice;
    const bool quor = model == "Quor";
    // The index drawn is cast to Notice_kind, so the weights must follow the order of its
    // enumerators. The sixth weight is 0 for models other than the Quor, and that kind is then not
    // drawn.
    notice.kind = Notice_kind(weighted(random, {25, 15, 15, 10, 10, quor ? 12 : 0, 13}));
    // Channel, routing and cells are filled whatever the kind is; notice_text and apply_notice
    // pick what the kind needs. The delay is left to make_plan, which sets it for notices that
    // follow a step.
    notice.channel = between(random, 1, 4);
    notice.audio = random_audio(random);
    notice.cells = random_cells(random);
    return notice;
}

namespace {

// After a step: before, between and after its answers, inside and past the
// 1000 ms the serial link waits for them.
int notice_delay(Random &random)
{
    // The weights add up to 100 and so read as per cent. The narrow range from 950 to 1150 ms lies
    // across the end of the 1000 ms wait, where a notice may fall on either side.
    switch (weighted(random, {15, 25, 25, 10, 25})) {
    case 0:
        return between(random, 0, 40);
    case 1:
        return between(random, 40, 350);
    case 2:
        return between(random, 350, 950);
    case 3:
        return between(random, 950, 1150);
    default:
        return between(random, 1150, 2600);
    }
}

Answers random_answers(Random &random)
{
    Answers answers;
    // The weights follow the order of Answer_mode. The mode drawn decides whether pieces are
    // filled in at all: for modes other than cut and late they keep their defaults.
    answers.mode = Answer_mode(weighted(random, {45, 25, 12, 12, 6}));
    answers.which = between(random, 0, 2);
    if (answers.mode == Answer_mode::cut) {
        // The delay runs on across the three answers, so no piece is due before the one in front
        // of it. The last piece of each answer has length -1, which spares this code from knowing
        // how long the answer is; the pieces before it take 1 to 40.
        int at = between(random, 0, 200);
        for (auto &pieces : answers.pieces) {
            const int count = between(random, 1, 3);
            for (int i = 0; i < count; ++i) {
                const int length = i == count - 1 ? -1 : between(random, 1, 40);
                pieces.append({at, length});
                at += between(random, 0, 80);
            }
        }
    } else if (answers.mode == Answer_mode::late) {
        // The earliest delay, 1150 ms, is clearly past the 1000 ms wait. Just the answer chosen by
        // which gets an entry.
        answers.pieces[answers.which] = {{between(random, 1150, 1700), -1}};
    }
    return answers;
}

QByteArray random_parking_value(Random &random)
{
    if (chance(random, 0.8))
        return QByteArray::number(between(random, 0, 100));
    // Each of these fails number_in for 0 to 100: two are too large, and the other three are not
    // plain digits.
    static const QByteArrayList refused{"150", "101", "abc", "-5", ""};
    return refused.at(between(random, 0, int(refused.size()) - 1));
}

} // namespace

Broken_line broken_line(const Step &step)
{
    if (step.broken == Broken::short_custom) {
        const QByteArray k = QByteArray::number(step.line % 4 + 1);
        return {"Custom mouse movement setting " + k + ": ", "//MM C" + k + " 1"};
    }
    static const QList<Broken_line> numbers{
        {"KM Control: ", "//cx"},          {"USB Control: ", "//ux"},
        {"Limit Ports: ", "//Dx"},         {"Mouse Parking: ", "//MP ab 30"},
        {"Resolution channel 1: ", "//CE 1 x"}, {"Resolution channel 2: ", "//CE 2 x"},
        {"Resolution channel 3: ", "//CE 3 x"}, {"Resolution channel 4: ", "//CE 4 x"}};
    return numbers.at(step.line % numbers.size());
}

Random random_for(quint64 seed, int index, int stream)
{
    // The seed goes in as two halves because seed_seq keeps 32 bits of each value. A different
    // stream number gives other draws for the same seed and index without using up any of the
    // plan's, which take stream 0.
    std::seed_seq sequence{quint32(seed), quint32(seed >> 32), quint32(index), quint32(stream)};
    return Random(sequence);
}

// Draws stay within the ranges that switch_takes accepts, so a file built from such a state is
// refused only where a step breaks it on purpose.
State random_state(Random &random, const QByteArray &model)
{
    State state;
    state.port_limit = between(random, 2, 4);
    state.cursor_rolling = chance(random, 0.5);
    state.relative_mouse = chance(random, 0.5);
    QList<QByteArray> names;
    for (auto &custom : state.custom) {
        custom.x = between(random, 1, 500);
        custom.y = between(random, 1, 500);
        custom.name = random_name(random, names);
        names.append(custom.name);
    }
    // 13 choices are the nine fixed resolutions and the four custom settings.
    for (int &n : state.resolution)
        n = between(random, 1, 13);
    state.buzzer = chance(random, 0.5);
    static const QByteArrayList hotkeys{"Scroll Lock", "Caps Lock", "Num Lock", "Ctrl Ctrl"};
    state.hotkey_trigger = hotkeys.at(between(random, 0, int(hotkeys.size()) - 1));
    state.km_channel = between(random, 1, 4);
    state.usb_channel = between(random, 1, 4);
    state.parking_x = between(random, 0, 100);
    state.parking_y = between(random, 0, 100);
    state.cells = random_cells(random);
    // Other models get "0" without a draw, so from here on their numbers run differently from a
    // Quor's.
    state.audio = model == "Quor" ? random_audio(random) : QByteArray("0");
    return state;
}

Plan make_plan(quint64 seed, int index, const Fixed &fixed)
{
    Random random = random_for(seed, index, 0);
    Plan plan;
    plan.seed = seed;
    plan.index = index;
    static const QByteArrayList models{"Nelo", "Vasq", "Quor"};
    // A fixed model saves a draw. The plan is then not the free plan of the same seed and index
    // with another model put in, but a different one; a fixed link has the same effect where the
    // link would have been drawn.
    plan.model = fixed.model.isEmpty() ? models.at(between(random, 0, 2)) : fixed.model;
    const bool network = plan.model != "Nelo";
    plan.link = fixed.link >= 0 ? Link(fixed.link)
                                : (network && chance(random, 0.5) ? Link::udp : Link::serial);
    // The Nelo stays on the serial link even when the fixed choice asks for UDP.
    if (!network)
        plan.link = Link::serial;
    plan.state = random_state(random, plan.model);
    plan.line_end = chance(random, 0.3) ? QByteArray("\r\n") : QByteArray("\n");
    plan.usb_key_colon = chance(random, 0.5);
    plan.datagram_per_answer = plan.link == Link::udp && chance(random, 0.3);

    const bool quor = plan.model == "Quor";
    // A plan has at least two steps. std::max keeps the upper end from falling below the lower one
    // when max_steps is small.
    const int count = between(random, 2, std::max(2, fixed.max_steps));
    int at = between(random, 0, 300);
    bool follow_with_refresh = false;
    for (int i = 0; i < count; ++i) {
        Step step;
        // The ninth weight is 0 unless the model is the Quor. The kind is drawn even when the next
        // lines replace it with a refresh, and the order must follow Step_kind.
        step.kind = Step_kind(weighted(random, {25, 20, 14, 6, 5, 7, 13, 4, quor ? 4 : 0, 3}));
        // What a load left behind shows at the next read: often the next step.
        if (follow_with_refresh && chance(random, 0.6))
            step.kind = Step_kind::refresh;
        step.at_ms = at;
        step.pick = quint32(random());
        step.pick_2 = quint32(random());
        // Most of the fields below are drawn whatever the kind of the step is; a field the kind
        // has no use for is simply not read, as in describe.
        step.notice = random_notice(random, plan.model);
        step.answers = random_answers(random);
        // A refresh is followed by notices twice as often as other steps, because its answers are
        // then on the way. A step that is itself a notice gets none.
        const double follow = step.kind == Step_kind::refresh ? 0.7 : 0.35;
        if (step.kind != Step_kind::notice && chance(random, follow)) {
            const int notices = between(random, 1, 3);
            for (int k = 0; k < notices; ++k) {
                Notice notice = random_notice(random, plan.model);
                notice.delay_ms = notice_delay(random);
                step.notices.append(notice);
            }
        }
        step.combo = between(random, 0, 8);
        step.submit = chance(random, 0.8);
        step.setting = between(random, 0, 3);
        step.input = Custom_input(weighted(random, {70, 10, 10, 10}));
        if (step.kind == Step_kind::custom) {
            step.x = QByteArray::number(between(random, 1, 500));
            step.y = QByteArray::number(between(random, 1, 500));
            // 0 and 501 are the nearest values outside the range of 1 to 500.
            if (step.input == Custom_input::x_out_of_range)
                step.x = chance(random, 0.5) ? "0" : "501";
            QList<QByteArray> taken;
            // The new name avoids the four names of the starting state. Names given by earlier
            // custom steps are not looked at, so two steps may in principle draw the same one.
            for (const auto &custom : plan.state.custom)
                taken.append(custom.name);
            step.name = step.input == Custom_input::no_name ? QByteArray() : random_name(random, taken);
        } else if (step.kind == Step_kind::parking) {
            step.x = random_parking_value(random);
            step.y = random_parking_value(random);
        }
        step.source = chance(random, 0.4) ? File_source::saved : File_source::built;
        step.variant = File_variant(weighted(random, {50, 20, 20, 10}));
        // The custom and layout lines take part in most of what a file can break.
        step.broken = Broken(weighted(random, {30, 30, 40}));
        // Line numbers are positions in file_lines, counted from 0. Three draws in ten fall on the
        // custom settings (9 to 12), two in ten on labels, grid and coordinates (13 to 21), and
        // the rest anywhere in the 24 lines, or 26 with audio.
        switch (weighted(random, {30, 20, 50})) {
        case 0:
            step.line = between(random, 9, 12);
            break;
        case 1:
            step.line = between(random, 13, 21);
            break;
        default:
            step.line = between(random, 0, quor ? 25 : 23);
            break;
        }
        step.file_state = random_state(random, plan.model);
        const int clicks = between(random, 1, 3);
        for (int k = 0; k < clicks; ++k)
            step.clicks.append(between(random, 0, 5));
        step.on = chance(random, 0.5);
        plan.steps.append(step);
        // Remembers for the next round whether this load lost or spoiled a custom setting. Such a
        // load can leave the page and the switch apart until a read, so the next step becomes a
        // refresh in at least six cases of ten.
        follow_with_refresh = step.kind == Step_kind::load
            && ((step.variant == File_variant::line_missing && step.line >= 9 && step.line <= 12)
                || (step.variant == File_variant::broken_value && step.broken == Broken::short_custom));

        // Often close together, sometimes past the parse and the load's wait.
        switch (weighted(random, {40, 40, 20})) {
        case 0:
            // The time only grows, so the steps are stored in the order they fall due; a gap of 0
            // puts two steps at the same moment.
            at += between(random, 0, 200);
            break;
        case 1:
            at += between(random, 200, 1000);
            break;
        default:
            at += between(random, 1000, 2200);
            break;
        }
    }
    return plan;
}

QString describe(const Notice &notice)
{
    switch (notice.kind) {
    case Notice_kind::km:
        return QStringLiteral("**C%1").arg(notice.channel);
    case Notice_kind::usb:
        return QStringLiteral("**U%1").arg(notice.channel);
    case Notice_kind::both:
        return QStringLiteral("**M%1").arg(notice.channel);
    case Notice_kind::km_line:
        return QStringLiteral("KM line %1").arg(notice.channel);
    case Notice_kind::usb_line:
        return QStringLiteral("USB line %1").arg(notice.channel);
    case Notice_kind::audio:
        return QStringLiteral("**A \"%1\"").arg(QString::fromLatin1(notice.audio));
    case Notice_kind::layout_saved: {
        QStringList cells;
        for (int cell : notice.cells)
            cells.append(QString::number(cell));
        // The cells are shown here because the notice itself does not carry them: notice_text
        // gives the same line whatever the new layout is.
        return QStringLiteral("layout saved, now %1").arg(cells.join(u' '));
    }
    }
    return {};
}

namespace {

QString describe(const Answers &answers)
{
    // The order is that of Answers::pieces and of which, 0 to 2. In the cut text
    // "120ms:17,160ms:-1" a piece of 17 comes at 120 ms and the remainder at 160 ms.
    static const char *commands[] = {"//rl", "//??", "//BP"};
    switch (answers.mode) {
    case Answer_mode::prompt:
        return QStringLiteral("answers prompt");
    case Answer_mode::cut: {
        QStringList parts;
        for (int k = 0; k < 3; ++k) {
            QStringList pieces;
            for (const auto &piece : answers.pieces[k])
                pieces.append(QStringLiteral("%1ms:%2").arg(piece.delay_ms).arg(piece.length));
            parts.append(QLatin1String(commands[k]) + u' ' + pieces.join(u','));
        }
        return QStringLiteral("answers cut (") + parts.join(QStringLiteral("; ")) + u')';
    }
    case Answer_mode::late:
        // first() needs an entry in the chosen answer's list; random_answers provides it in the
        // late mode.
        return QStringLiteral("answer to %1 late, %2 ms")
            .arg(QLatin1String(commands[answers.which]))
            .arg(answers.pieces[answers.which].first().delay_ms);
    case Answer_mode::missing:
        return QStringLiteral("no answer to %1").arg(QLatin1String(commands[answers.which]));
    case Answer_mode::all_missing:
        return QStringLiteral("no answer to //rl, //?? and //BP");
    }
    return {};
}

QString state_text(const Switch_simulator::State &s)
{
    QStringList custom;
    for (const auto &c : s.custom)
        custom.append(QStringLiteral("%1 %2 %3").arg(c.x).arg(c.y).arg(QString::fromLatin1(c.name)));
    QStringList resolution;
    for (int n : s.resolution)
        resolution.append(QString::number(n));
    QStringList cells;
    for (int cell : s.cells)
        cells.append(QString::number(cell));
    // The last five texts go in with a single arg call. Chained calls would search the text
    // already put in, and a percent sign with a digit in a name or hotkey would then be taken for
    // a place marker.
    return QStringLiteral("KM %1, USB %2, ports %3, rolling %4, relative %5, parking %6 %7, "
                          "buzzer %8, resolution %9, custom [%10], cells %11, audio \"%12\", hotkey %13")
        .arg(s.km_channel)
        .arg(s.usb_channel)
        .arg(s.port_limit)
        .arg(s.cursor_rolling)
        .arg(s.relative_mouse)
        .arg(s.parking_x)
        .arg(s.parking_y)
        .arg(s.buzzer)
        .arg(resolution.join(u' '), custom.join(QStringLiteral(", ")), cells.join(u' '),
             QString::fromLatin1(s.audio), QString::fromLatin1(s.hotkey_trigger));
}

} // namespace

QString describe(const Step &step)
{
    QString text;
    switch (step.kind) {
    case Step_kind::notice:
        text = QStringLiteral("switch: ") + describe(step.notice);
        break;
    case Step_kind::refresh:
        text = QStringLiteral("Refresh; ") + describe(step.answers);
        break;
    case Step_kind::combo: {
        static const char *names[] = {"KM", "USB", "mouse mode", "cursor rolling", "ports",
                                      "resolution 1", "resolution 2", "resolution 3", "resolution 4"};
        // The names are indexed by step.combo, so its range of 0 to 8 in make_plan has to match
        // these nine entries.
        text = QStringLiteral("combo box %1 changed (pick %2)").arg(QLatin1String(names[step.combo])).arg(step.pick);
        break;
    }
    case Step_kind::drag:
        text = QStringLiteral("a cell dragged (pick %1, %2)%3")
                   .arg(step.pick)
                   .arg(step.pick_2)
                   .arg(step.submit ? QStringLiteral(", Submit") : QString());
        break;
    case Step_kind::parking:
        text = QStringLiteral("parking \"%1\" \"%2\", Apply")
                   .arg(QString::fromLatin1(step.x), QString::fromLatin1(step.y));
        break;
    case Step_kind::custom: {
        static const char *inputs[] = {"", " (name of another setting)", " (X out of range)", " (no name)"};
        text = QStringLiteral("custom C%1 \"%2\" %3 %4%5, Submit; then %6")
                   .arg(step.setting + 1)
                   .arg(QString::fromLatin1(step.name), QString::fromLatin1(step.x),
                        QString::fromLatin1(step.y), QLatin1String(inputs[int(step.input)]),
                        describe(step.answers));
        break;
    }
    case Step_kind::load: {
        QString variant;
        switch (step.variant) {
        case File_variant::whole:
            variant = QStringLiteral("whole");
            break;
        case File_variant::line_missing:
            variant = QStringLiteral("its line %1 missing").arg(step.line);
            break;
        case File_variant::broken_value:
            // Two channels on one cell leave three different places, which whole_layout refuses.
            // The other kinds show the very line that broken_line gives.
            variant = step.broken == Broken::grid
                ? QStringLiteral("its grid line placing channels 1 and 2 on one cell")
                : QStringLiteral("\"%1%2\" in place").arg(QString::fromLatin1(broken_line(step).key),
                                                           QString::fromLatin1(broken_line(step).value));
            break;
        case File_variant::cancelled:
            variant = QStringLiteral("cancelled");
            break;
        }
        text = QStringLiteral("Load Settings File: %1 file, %2")
                   .arg(step.source == File_source::saved ? QStringLiteral("the saved (else a built)")
                                                          : QStringLiteral("a built"),
                        variant);
        // The contents are printed for a built file alone; what a saved file holds depends on the
        // steps run before and is not known to the plan.
        if (step.source == File_source::built && step.variant != File_variant::cancelled)
            text += QStringLiteral(" of {") + state_text(step.file_state) + u'}';
        if (step.variant == File_variant::cancelled)
            text += QStringLiteral("; ") + describe(step.answers);
        break;
    }
    case Step_kind::save:
        text = QStringLiteral("Create Settings File");
        break;
    case Step_kind::audio: {
        static const char *boxes[] = {"ALL", "FOLLOW", "ch1", "ch2", "ch3", "ch4"};
        QStringList clicks;
        for (int click : step.clicks)
            clicks.append(QLatin1String(boxes[click]));
        text = QStringLiteral("audio clicks %1, Audio Submit").arg(clicks.join(u' '));
        break;
    }
    case Step_kind::beep:
        text = step.on ? QStringLiteral("Beep On") : QStringLiteral("Beep Off");
        break;
    }
    // Notices that follow a step are added for every kind, with their delay as a plus sign and
    // milliseconds.
    for (const Notice &notice : step.notices)
        text += QStringLiteral("; +%1 ms switch: %2").arg(notice.delay_ms).arg(describe(notice));
    return text;
}

QString describe(const Plan &plan)
{
    QString text = QStringLiteral("%1 on the %2 link; line end %3, USB key %4%5\n  switch: %6\n")
                       .arg(QString::fromLatin1(plan.model),
                            plan.link == Link::udp ? QStringLiteral("UDP") : QStringLiteral("serial"),
                            plan.line_end == "\r\n" ? QStringLiteral("CR LF") : QStringLiteral("LF"),
                            plan.usb_key_colon ? QStringLiteral("with colon") : QStringLiteral("without colon"),
                            plan.datagram_per_answer ? QStringLiteral(", one datagram per answer") : QString(),
                            state_text(plan.state));
    // Step numbers count from 0, as the positions in plan.steps do.
    for (int i = 0; i < plan.steps.size(); ++i)
        text += QStringLiteral("  step %1 at %2 ms: %3\n")
                    .arg(i)
                    .arg(plan.steps.at(i).at_ms)
                    .arg(describe(plan.steps.at(i)));
    return text;
}

// The line end and the colon after the USB key come from the plan, so one notice can reach the
// window in different forms: channel 2 gives "**C2\n" on one walk and "**C2\r\n" on another.
QByteArray notice_text(const Notice &notice, const QByteArray &line_end, bool usb_key_colon)
{
    const QByteArray channel = QByteArray::number(notice.channel);
    switch (notice.kind) {
    case Notice_kind::km:
        return "**C" + channel + line_end;
    case Notice_kind::usb:
        return "**U" + channel + line_end;
    case Notice_kind::both:
        return "**M" + channel + line_end;
    case Notice_kind::km_line:
        return "Current KM Control: " + channel + line_end;
    case Notice_kind::usb_line:
        return (usb_key_colon ? "Current USB Control: " : "Current USB Control ") + channel + line_end;
    case Notice_kind::audio:
        // An empty routing leaves "**A " and the line end, from which read_audio_notice clears the
        // boxes and ticks none.
        return "**A " + notice.audio + line_end;
    case Notice_kind::layout_saved:
        // The new cells are not in this text, so a window can learn them only by reading the
        // layout again.
        return "Saving horizontal dimension as 4" + line_end;
    }
    return {};
}

// Makes the state agree with what notice_text announces. The short and the long form of a KM or
// USB notice have the same effect here. Leaving this out for a notice that was sent would make the
// snapshots differ with no rule to explain it.
void apply_notice(const Notice &notice, const QByteArray &model, Switch_simulator::State &state)
{
    switch (notice.kind) {
    case Notice_kind::km:
    case Notice_kind::km_line:
        state.km_channel = notice.channel;
        break;
    case Notice_kind::usb:
    case Notice_kind::usb_line:
        state.usb_channel = notice.channel;
        break;
    // The window's side is read_chunk: "**M3" ticks ch3, which is also what audio_from_routing
    // makes of the "3" stored here for a Quor. Other models keep their audio value.
    case Notice_kind::both:
        state.km_channel = notice.channel;
        state.usb_channel = notice.channel;
        // The Quor's audio follows the channel it moved to.
        if (model == "Quor")
            state.audio = QByteArray::number(notice.channel);
        break;
    case Notice_kind::audio:
        state.audio = notice.audio;
        break;
    case Notice_kind::layout_saved:
        state.cells = notice.cells;
        break;
    }
}

} // namespace walk
