/*
 * Emulates a command-driven switch on pseudo-terminals and one UDP socket. A worker thread polls
 * them, splits the input at carriage returns, records each command and applies it to a shared
 * State, and queues the answers as timed outputs that flush() sends by due time. Tests call in
 * from other threads, so one mutex guards the shared fields; the worker lets go of it only around
 * poll(), and a byte on a pipe wakes it when a call has changed what it must poll or send. run()
 * takes the mutex, and the Impl methods it calls expect it held.
 */
#include "tests/support/switch_simulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Strict decimal: digits only, so "//c 2" or "//c2x" are not "//c2".
bool read_number(const QByteArray &text, int low, int high, int *value)
{
    // Four digits at most keep toInt() far from overflow. Leading zeros pass, so "04" reads as 4.
    // The value is written only on success, so a refused text leaves the caller's variable alone.
    if (text.isEmpty() || text.size() > 4)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    const int n = text.toInt();
    if (n < low || n > high)
        return false;
    *value = n;
    return true;
}

// Pads with zeros on the left and never cuts: 7 at width 3 gives "007", 1000 at width 3 gives
// "1000".
QByteArray padded(int value, int width)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// The numbers 10 to 13 stand for the custom settings: 12 gives "C3", while 9 stays "9".
QByteArray resolution_token(int n)
{
    if (n >= 10 && n <= 13)
        return "C" + QByteArray::number(n - 9);
    return QByteArray::number(n);
}

bool same_endpoint(const sockaddr_in &a, const sockaddr_in &b)
{
    // Both sides are in network byte order, so equality needs no conversion.
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

void set_flags(int fd)
{
    // The worker reads and writes until a call would block, and does so with the mutex held; a
    // blocking descriptor would stop it and every caller.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

} // namespace

// A field added to State has to be added here too, or two states that differ in it compare equal.
bool Switch_simulator::State::operator==(const State &o) const
{
    return port_limit == o.port_limit && cursor_rolling == o.cursor_rolling
        && relative_mouse == o.relative_mouse && custom == o.custom
        && resolution == o.resolution && buzzer == o.buzzer
        && hotkey_trigger == o.hotkey_trigger && km_channel == o.km_channel
        && usb_channel == o.usb_channel && parking_x == o.parking_x
        && parking_y == o.parking_y && cells == o.cells && audio == o.audio;
}

struct Switch_simulator::Impl
{
    // One pseudo-terminal pair with the bytes in transit on it, known to the outside by its link
    // number.
    struct Pty
    {
        int link;
        int master;
        int slave;
        QString path;
        QByteArray input;  // a command not yet ended by its carriage return
        QByteArray output; // what the pty would not take yet
    };

    // A default answer that goes out in pieces, built when the first one goes.
    struct Answer_group
    {
        QByteArray command;
        QByteArray text;
        bool built = false;
        int pieces = 0;
        int gone = 0; // pieces sent or found empty
        // Where the next piece begins in text. It moves by the bytes really cut, not by the length
        // asked for.
        qsizetype offset = 0;
    };

    // One queued write to one link. What goes out is the stored bytes followed by the answers to
    // answers_of, or, with a group, a slice of the group's text instead.
    struct Output
    {
        Clock::time_point due;
        // Breaks ties between equal due times, so that what was queued first goes first.
        quint64 sequence = 0;
        int link = 0;
        sockaddr_in peer{};
        QByteArray bytes;
        // Marks a default UDP answer still waiting out coalesce_ms, which later answers to the
        // same peer may join.
        bool mergeable = false;
        QByteArray answer_to; // the commands answered, separated by blanks
        int piece = 0;
        bool last_piece = true;
        // Built as the output goes: the answers to these commands, in order.
        QByteArrayList answers_of;
        std::shared_ptr<Answer_group> group;
        // How many bytes to cut from the group's text; negative takes all that is left.
        int length = 0;
        // Run on the state as this output goes out.
        std::function<void(State &)> change;
        bool unasked = false;
    };

    // A scripted reply. A pattern ending in '*' matches every command that begins with the rest of
    // it. Pieces win over chunks when there are any; with both lists empty the command is answered
    // with silence.
    struct Script_entry
    {
        QByteArray pattern;
        QList<Chunk> chunks;
        bool once;
        QList<Piece> pieces;
    };

    mutable std::mutex mutex;
    std::thread worker;
    bool stopping = false;
    // A byte written to the other end of this pipe ends the worker's poll() early.
    int wake_read = -1;
    int wake_write = -1;
    const Clock::time_point start = Clock::now();

    std::vector<Pty> ptys;
    // Counts up and is never reset, so the number of a closed pty cannot come to mean another one.
    int next_link = 1;

    int udp_fd = -1;
    sockaddr_in udp_local{};
    // Goes up with each rebind or close. The system may hand out the same descriptor number again,
    // so the number alone would not show that the socket changed.
    quint64 udp_generation = 0;
    // Sender of the latest datagram on the current socket, and the target of unasked output.
    sockaddr_in udp_peer{};
    bool udp_has_peer = false;
    // How long a first default UDP answer waits for others to the same peer; 0 sends each at once.
    int coalesce_ms = 30;
    bool datagram_per_answer = false;
    bool usb_key_colon = true;

    State state;
    Model model = Model::quor;
    QByteArray line_end = "\n";
    std::vector<Script_entry> scripts;
    // While set, commands are still recorded but neither applied nor answered. Outputs queued
    // before still go out.
    bool dead = false;

    std::vector<Output> outputs;
    quint64 next_sequence = 0;
    // When set, default answers are composed from the state at the moment of sending, and other
    // outputs on a link wait for a cut answer that has begun there.
    bool answers_when_sent = false;
    QList<Sent> sent;

    QList<Received> received;
    // All bytes of each link as they came, before they are split into commands.
    std::map<int, QByteArray> raw;

    qint64 ms_since_start(Clock::time_point t) const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t - start).count();
    }

    void wake()
    {
        // The pipe does not block. If it is full, a wake-up is pending already and the lost byte
        // does not matter.
        const char byte = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wake_write, &byte, 1);
    }

    // The pointer is good only while the mutex stays held, since opening or closing a pty moves
    // the elements.
    Pty *find_pty(int link)
    {
        for (Pty &pty : ptys)
            if (pty.link == link)
                return &pty;
        return nullptr;
    }

    void drop_outputs(int link)
    {
        outputs.erase(std::remove_if(outputs.begin(), outputs.end(),
                                     [link](const Output &o) { return o.link == link; }),
                      outputs.end());
    }

    void close_pty_locked(std::vector<Pty>::iterator it)
    {
        ::close(it->slave);
        ::close(it->master);
        // The queue is cleared first because erase() destroys the element that the link number is
        // read from.
        drop_outputs(it->link);
        ptys.erase(it);
    }

    // The returned reference points into outputs and dies with the next push_back, so callers fill
    // in the remaining fields before they schedule again.
    Output &schedule(Clock::time_point due, int link, const sockaddr_in &peer,
                     const QByteArray &bytes, bool mergeable, const QByteArray &answer_to = {})
    {
        Output output;
        output.due = due;
        output.sequence = next_sequence++;
        output.link = link;
        output.peer = peer;
        output.bytes = bytes;
        output.mergeable = mergeable;
        output.answer_to = answer_to;
        outputs.push_back(output);
        return outputs.back();
    }

    // Nothing else goes out while a cut answer is part-way out on its link:
    // the time the answer's last piece is due, or none.
    bool answer_under_way(int link, const Answer_group *own, Clock::time_point *last_due) const
    {
        // Only a group with a piece already gone counts, and own is left out so that an answer's
        // later pieces do not wait for themselves. With pieces due at 100, 200 and 300 and the
        // first one gone, the result is 300. The time is written only when something was found.
        bool found = false;
        for (const Output &o : outputs) {
            if (o.link == link && o.group && o.group.get() != own && o.group->gone > 0
                && (!found || o.due > *last_due)) {
                *last_due = o.due;
                found = true;
            }
        }
        return found;
    }

    QByteArray answer(const QByteArray &command) const;
    void apply(const QByteArray &command);
    const Script_entry *take_script(const QByteArray &command, Script_entry *once_copy);
    void add_script(const Script_entry &entry);
    void take_command(int link, const sockaddr_in &peer, const QByteArray &bytes,
                      Clock::time_point now);
    void schedule_default_answer(int link, const sockaddr_in &peer, const QByteArray &command,
                                 Clock::time_point now);
    void send(Output &output);
    void receive(int link, const sockaddr_in &peer, const QByteArray &bytes,
                 Clock::time_point now);
    void write_pty(Pty &pty);
    void flush(Clock::time_point now);
    void run();
};

// Composes the reply from the current state without changing it, for a command without its
// carriage return. An empty result means that the command has no answer.
QByteArray Switch_simulator::Impl::answer(const QByteArray &command) const
{
    const QByteArray &end = line_end;
    const State &s = state;
    if (command == "//rl") {
        QByteArray text = "//RL" + end;
        text += "KM Port Limit: " + QByteArray::number(s.port_limit) + end;
        text += QByteArray("KM Cursor Rolling: ") + (s.cursor_rolling ? "Enabled" : "Disabled") + end;
        text += QByteArray("KM tracking mode: ")
              + (s.relative_mouse ? "Relative Mouse Mode" : "Absolute Mouse Mode") + end;
        for (int k = 0; k < 4; ++k) {
            // With x 7, y 500 and the name "desk", the first row reads "C1", a tab, then "007 500
            // desk".
            const Custom_setting &c = s.custom[k];
            text += "C" + QByteArray::number(k + 1) + "\t" + padded(c.x, 3) + " "
                  + padded(c.y, 3) + " " + c.name + end;
        }
        QByteArrayList tokens;
        for (int n : s.resolution)
            tokens.append(resolution_token(n));
        text += "Channels resolution: " + tokens.join(' ') + end;
        text += QByteArray("Buzzer: ") + (s.buzzer ? "on" : "off") + end;
        return text;
    }
    if (command == "//??") {
        // Only the USB line varies: usb_key_colon decides whether a colon follows its key.
        return "Current Hotkey Trigger: " + s.hotkey_trigger + end
             + "Current KM Control: " + QByteArray::number(s.km_channel) + end
             + (usb_key_colon ? "Current USB Control: " : "Current USB Control ")
             + QByteArray::number(s.usb_channel) + end
             + "Current parking location: X=" + QByteArray::number(s.parking_x)
             + " Y=" + QByteArray::number(s.parking_y) + end;
    }
    if (command == "//BP") {
        // The same layout that apply() accepts for the topology: cells 1, 2, 3 and 16 give
        // "//FF01B01FF02B02FF03B03FF04B16".
        QByteArray text = "//";
        for (int k = 0; k < 4; ++k)
            text += "FF0" + QByteArray::number(k + 1) + "B" + padded(s.cells[k], 2);
        return text + end;
    }
    // Any other model falls through to the empty result and stays silent.
    if (command == "//QA" && model == Model::quor)
        return "**A " + s.audio + end;
    return {};
}

void Switch_simulator::Impl::apply(const QByteArray &c)
{
    // Arguments that are malformed or out of range leave the state as it was. Matching is
    // case-sensitive: "//c2" sets the KM channel, while "//CE 2 5" sets a resolution.
    State &s = state;
    int n = 0;
    if (c == "//F") {
        // Puts back every field of State at once. Model, line end and scripts live outside it and
        // stay.
        s = State();
    } else if (c == "//o0" || c == "//o1") {
        s.cursor_rolling = c == "//o1";
    } else if (c == "//ks" || c == "//km") {
        s.relative_mouse = c == "//km";
    } else if (c == "//B0" || c == "//B1") {
        s.buzzer = c == "//B1";
    } else if (c.startsWith("//c")) {
        if (read_number(c.mid(3), 1, 4, &n))
            s.km_channel = n;
    } else if (c.startsWith("//u")) {
        if (read_number(c.mid(3), 1, 4, &n))
            s.usb_channel = n;
    } else if (c.startsWith("//D")) {
        if (read_number(c.mid(3), 2, 4, &n))
            s.port_limit = n;
    } else if (c.startsWith("//CE ")) {
        // The split is strict, so a double blank yields three parts and is refused. "//CE 2 11"
        // stores 11 in resolution[1], which "//rl" then lists as "C2".
        const QByteArrayList parts = c.mid(5).split(' ');
        int channel = 0;
        if (parts.size() == 2 && read_number(parts[0], 1, 4, &channel)
            && read_number(parts[1], 1, 13, &n))
            s.resolution[channel - 1] = n;
    } else if (c.startsWith("//MP ")) {
        const QByteArrayList parts = c.mid(5).split(' ');
        int x = 0;
        int y = 0;
        // Both coordinates are checked before either is stored, so a bad y does not leave a new x
        // behind.
        if (parts.size() == 2 && read_number(parts[0], 0, 100, &x)
            && read_number(parts[1], 0, 100, &y)) {
            s.parking_x = x;
            s.parking_y = y;
        }
    } else if (c.startsWith("//MM C")) {
        // The tool writes the setting either as "C1" or as "1" after "//MM C".
        QByteArray rest = c.mid(6);
        if (rest.startsWith('C'))
            rest.remove(0, 1);
        if (rest.size() < 2 || rest[0] < '1' || rest[0] > '4' || rest[1] != ' ')
            return;
        // Traced for "//MM C2 120 80 desk": the setting is 2 and "120 80 desk" remains, with
        // blanks at 3 and 6. That gives x 120, y 80 and the name "desk", stored in custom[1].
        const int setting = rest[0] - '0';
        rest.remove(0, 2);
        const int first = rest.indexOf(' ');
        const int second = first < 0 ? -1 : rest.indexOf(' ', first + 1);
        int x = 0;
        int y = 0;
        if (second < 0 || !read_number(rest.left(first), 1, 500, &x)
            || !read_number(rest.mid(first + 1, second - first - 1), 1, 500, &y))
            return;
        // The name is all that follows the second blank, so it may hold blanks itself. It may also
        // be empty, but the blank before it is required. One blank at its end is dropped.
        QByteArray name = rest.mid(second + 1);
        if (name.endsWith(' '))
            name.chop(1);
        s.custom[setting - 1] = {x, y, name};
    } else if (c.startsWith("//a") && model == Model::quor) {
        const QByteArray rest = c.mid(3);
        if (!rest.startsWith(' '))
            return;
        // simplified() folds runs of blanks, so the spacing between channels does not matter here.
        const QByteArrayList tokens = rest.simplified().split(' ');
        if (tokens == QByteArrayList{"0"}) {
            s.audio = "0";
        } else if (tokens == QByteArrayList{"f"} || tokens == QByteArrayList{"F"}) {
            s.audio = "F";
        } else if (tokens == QByteArrayList{"x"}) {
            s.audio = "";
        } else {
            // The flags are indexed by channel number, with slot 0 unused. They sort the list and
            // remove duplicates: "//a 3 1 3" stores "1 3".
            bool channel[5] = {};
            for (const QByteArray &token : tokens) {
                if (!read_number(token, 1, 4, &n))
                    return;
                channel[n] = true;
            }
            QByteArrayList digits;
            for (int k = 1; k <= 4; ++k)
                if (channel[k])
                    digits.append(QByteArray::number(k));
            s.audio = digits.join(' ');
        }
    } else if (c.startsWith("//FF")) {
        // Topology: pieces "FF0" channel "B" cell; all of them valid or none applied.
        const QByteArray pieces = c.mid(2);
        // "//FF01B05FF02B12" leaves 14 characters, two pieces of 7, which put 5 in cells[0] and 12
        // in cells[1]. Channels not named keep their cell, and one named twice takes the later.
        if (pieces.size() % 7 != 0)
            return;
        // The pieces are applied to a copy, so a bad one further on can return without a
        // half-changed topology.
        std::array<int, 4> cells = s.cells;
        for (int i = 0; i < pieces.size(); i += 7) {
            const QByteArray piece = pieces.mid(i, 7);
            int cell = 0;
            if (!piece.startsWith("FF0") || piece[3] < '1' || piece[3] > '4' || piece[4] != 'B'
                || !read_number(piece.mid(5, 2), 1, 16, &cell))
                return;
            cells[piece[3] - '1'] = cell;
        }
        s.cells = cells;
    }
    // "//R" (soft reset) and everything unknown change nothing.
}

const Switch_simulator::Impl::Script_entry *
Switch_simulator::Impl::take_script(const QByteArray &command, Script_entry *once_copy)
{
    auto matches = [&command](const Script_entry &entry) {
        if (entry.pattern.endsWith('*'))
            return command.startsWith(entry.pattern.chopped(1));
        return command == entry.pattern;
    };
    // One-time scripts come first and in the order added, so two for the same command answer two
    // successive sends. The match is copied out because erase() destroys the original.
    for (auto it = scripts.begin(); it != scripts.end(); ++it) {
        if (it->once && matches(*it)) {
            *once_copy = *it;
            scripts.erase(it);
            return once_copy;
        }
    }
    // Persistent scripts are searched newest first: where "//c*" and "//c2" both match, the one
    // added later answers.
    for (auto it = scripts.rbegin(); it != scripts.rend(); ++it)
        if (!it->once && matches(*it))
            return &*it;
    return nullptr;
}

void Switch_simulator::Impl::take_command(int link, const sockaddr_in &peer,
                                          const QByteArray &bytes, Clock::time_point now)
{
    // Recorded with two times: milliseconds since the simulator was constructed, and milliseconds
    // on the steady clock itself, which can be compared with the times in sent.
    received.append({link, bytes, ms_since_start(now),
                     std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()});
    if (dead || !bytes.endsWith('\r'))
        return;
    const QByteArray command = bytes.chopped(1);
    // The state changes even when a script supplies the answer, and before any answer is composed,
    // so a reply shows the effect of its own command.
    apply(command);
    Script_entry once_copy;
    if (const Script_entry *entry = take_script(command, &once_copy)) {
        if (!entry->pieces.isEmpty()) {
            // The pieces share one group, so the answer is composed once, when the first piece
            // goes, and cut along a common offset. Lengths 10 and -1 send the first ten bytes and
            // then the rest.
            auto group = std::make_shared<Answer_group>();
            group->command = command;
            group->pieces = int(entry->pieces.size());
            for (int i = 0; i < entry->pieces.size(); ++i) {
                const Piece &piece = entry->pieces.at(i);
                // Delays count from the command's arrival, not from the piece before: 50 and 80
                // lie 30 ms apart. Equal delays keep the order of the list.
                Output &output = schedule(now + std::chrono::milliseconds(piece.delay_ms), link,
                                          peer, {}, false, command);
                output.group = group;
                output.length = piece.length;
                output.piece = i;
                output.last_piece = i == entry->pieces.size() - 1;
            }
            return;
        }
        for (int i = 0; i < entry->chunks.size(); ++i) {
            const Chunk &chunk = entry->chunks.at(i);
            // Timed like the pieces, but the bytes are fixed by the script and do not depend on
            // the state.
            Output &output = schedule(now + std::chrono::milliseconds(chunk.delay_ms), link, peer,
                                      chunk.bytes, false, command);
            output.piece = i;
            output.last_piece = i == entry->chunks.size() - 1;
        }
        return;
    }
    schedule_default_answer(link, peer, command, now);
}

void Switch_simulator::Impl::schedule_default_answer(int link, const sockaddr_in &peer,
                                                     const QByteArray &command, Clock::time_point now)
{
    // Composed even when answers_when_sent is set, to learn whether the command has an answer at
    // all.
    const QByteArray text = answer(command);
    if (text.isEmpty())
        return;
    // The answer's text is taken now, or built again when it goes out.
    const auto fill = [&](Output &output) {
        if (answers_when_sent)
            output.answers_of.append(command);
        else
            output.bytes += text;
    };
    if (link == udp_link && coalesce_ms > 0) {
        for (Output &output : outputs) {
            // Joining does not move the due time. With 30 ms, commands at 0, 10 and 25 are all
            // answered at 30; a command after that finds nothing to join and opens a new wait.
            if (output.mergeable && output.link == udp_link && same_endpoint(output.peer, peer)) {
                if (datagram_per_answer) {
                    // Its own datagram, sent right after the earlier ones.
                    const Clock::time_point due = output.due;
                    // The due time was copied beforehand because schedule() may move the elements
                    // of outputs and leave the loop's reference dangling. Returning right after it
                    // keeps the loop from going on over moved storage.
                    fill(schedule(due, link, peer, {}, true, command));
                } else {
                    fill(output);
                    output.answer_to += ' ' + command;
                }
                return;
            }
        }
        fill(schedule(now + std::chrono::milliseconds(coalesce_ms), link, peer, {}, true, command));
        return;
    }
    // Answers on a pty, and UDP answers without coalescing, are due at once and leave with the
    // flush at the end of the worker's round.
    fill(schedule(now, link, peer, {}, false, command));
}

void Switch_simulator::Impl::receive(int link, const sockaddr_in &peer, const QByteArray &bytes,
                                     Clock::time_point now)
{
    raw[link] += bytes;
    QByteArray datagram;
    // A datagram starts from an empty buffer, while a pty's input carries an unended command over
    // to the next read.
    QByteArray *input = &datagram;
    if (link != udp_link) {
        Pty *pty = find_pty(link);
        if (!pty)
            return;
        input = &pty->input;
    }
    input->append(bytes);
    int end;
    // The carriage return stays on the command. "//c2\r//u" hands on "//c2\r" and leaves "//u" in
    // the buffer.
    while ((end = input->indexOf('\r')) >= 0) {
        const QByteArray command = input->left(end + 1);
        input->remove(0, end + 1);
        take_command(link, peer, command, now);
    }
    // A datagram ends what it holds: its unended rest is recorded, not obeyed.
    if (link == udp_link && !datagram.isEmpty())
        take_command(link, peer, datagram, now);
}

void Switch_simulator::Impl::write_pty(Pty &pty)
{
    while (!pty.output.isEmpty()) {
        const ssize_t n = ::write(pty.master, pty.output.constData(), pty.output.size());
        // Whatever was not written stays in output, and run() then polls this pty for POLLOUT.
        if (n <= 0)
            return;
        pty.output.remove(0, int(n));
    }
}

void Switch_simulator::Impl::send(Output &output)
{
    QByteArray bytes = output.bytes;
    // Composed now, so these answers show changes made since the command came in.
    for (const QByteArray &command : std::as_const(output.answers_of))
        bytes += answer(command);
    if (output.group) {
        Answer_group &group = *output.group;
        if (!group.built) {
            group.text = answer(group.command);
            group.built = true;
        }
        // mid() stops at the end of the text: 25 bytes cut with lengths 10, 10 and 10 go out as
        // 10, 10 and 5, and a further piece finds nothing.
        bytes = output.length < 0 ? group.text.mid(group.offset)
                                  : group.text.mid(group.offset, output.length);
        group.offset += bytes.size();
        // An empty piece counts as gone too, but it is neither sent nor recorded.
        ++group.gone;
        if (bytes.isEmpty())
            return;
    }
    // Runs after the bytes are composed and before they are written, so whoever reacts to them
    // meets the changed state.
    if (output.change)
        output.change(state);
    if (output.link == udp_link) {
        if (udp_fd >= 0)
            ::sendto(udp_fd, bytes.constData(), bytes.size(), 0,
                     reinterpret_cast<const sockaddr *>(&output.peer), sizeof output.peer);
    } else if (Pty *pty = find_pty(output.link)) {
        // One write per chunk; what the pty will not take waits for POLLOUT.
        const bool idle = pty->output.isEmpty();
        // Bytes still waiting keep their place in front; only an idle pty is written to right
        // away.
        pty->output += bytes;
        if (idle)
            write_pty(*pty);
    } else {
        // The link no longer exists, so nothing is recorded as sent.
        return;
    }
    // Records what was handed over on the link. For a pty that is full, this can be before the
    // last byte has been written.
    sent.append({output.link, bytes,
                 std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
                     .count(),
                 output.answer_to, output.piece, output.last_piece});
}

void Switch_simulator::Impl::flush(Clock::time_point now)
{
    // Due time first, then queueing order. Without the second key, outputs due together could
    // change places.
    auto earlier = [](const Output &a, const Output &b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    };
    for (;;) {
        auto next = std::min_element(outputs.begin(), outputs.end(), earlier);
        if (next == outputs.end() || next->due > now)
            return;
        Output output = std::move(*next);
        outputs.erase(next);
        Clock::time_point answer_done;
        // With pieces due at 100 and 200 and the first one gone, an answer due at 150 moves to
        // 200. The new sequence number puts it behind the last piece; with an older, lower one it
        // could win the tie again and this loop would not end.
        if (answers_when_sent && answer_under_way(output.link, output.group.get(), &answer_done)) {
            // Right after the answer's last piece, not inside it.
            output.due = answer_done;
            output.sequence = next_sequence++;
            outputs.push_back(std::move(output));
            continue;
        }
        send(output);
    }
}

void Switch_simulator::Impl::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        // The two lists run in parallel and are rebuilt each round, since ptys and the socket may
        // change while the lock is open. The pipe is always entry 0.
        std::vector<pollfd> fds;
        std::vector<int> links;
        fds.push_back({wake_read, POLLIN, 0});
        links.push_back(-1);
        for (const Pty &pty : ptys) {
            // POLLOUT is asked for only while bytes wait; a pty with room would otherwise end each
            // poll() at once.
            fds.push_back({pty.master, short(POLLIN | (pty.output.isEmpty() ? 0 : POLLOUT)), 0});
            links.push_back(pty.link);
        }
        if (udp_fd >= 0) {
            fds.push_back({udp_fd, POLLIN, 0});
            links.push_back(udp_link);
        }
        const quint64 generation = udp_generation;

        // With nothing queued the worker sleeps until a descriptor or the pipe stirs.
        int timeout = -1;
        if (!outputs.empty()) {
            auto next = std::min_element(outputs.begin(), outputs.end(),
                                         [](const Output &a, const Output &b) { return a.due < b.due; });
            const auto left = next->due - Clock::now();
            timeout = left <= Clock::duration::zero()
                ? 0
                : int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }

        // Public calls get their turn here. They may close descriptors that are being polled,
        // which is why the results below are checked against the current ones.
        lock.unlock();
        ::poll(fds.data(), fds.size(), timeout);
        lock.lock();

        if (fds[0].revents) {
            char drain[64];
            while (::read(wake_read, drain, sizeof drain) > 0) {
            }
        }
        const Clock::time_point now = Clock::now();
        // What fell due while we waited goes before the commands just come.
        if (answers_when_sent)
            flush(now);
        char buffer[65536];
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            if (links[i] == udp_link) {
                // The socket may have moved while we polled.
                if (generation != udp_generation || udp_fd != fds[i].fd)
                    continue;
                for (;;) {
                    sockaddr_in from{};
                    socklen_t length = sizeof from;
                    const ssize_t n = ::recvfrom(udp_fd, buffer, sizeof buffer, 0,
                                                 reinterpret_cast<sockaddr *>(&from), &length);
                    // Only a negative result ends the loop, because a datagram of length 0 is
                    // valid and others may follow it.
                    if (n < 0)
                        break;
                    udp_peer = from;
                    udp_has_peer = true;
                    receive(udp_link, from, QByteArray(buffer, int(n)), now);
                }
                continue;
            }
            // The pty is looked up again by link, as it may have been closed during the poll.
            Pty *pty = find_pty(links[i]);
            if (!pty || pty->master != fds[i].fd)
                continue;
            if (fds[i].revents & POLLOUT)
                write_pty(*pty);
            if (fds[i].revents & POLLIN) {
                for (;;) {
                    const ssize_t n = ::read(pty->master, buffer, sizeof buffer);
                    if (n <= 0)
                        break;
                    receive(pty->link, {}, QByteArray(buffer, int(n)), now);
                    pty = find_pty(links[i]);
                    if (!pty)
                        break;
                }
            }
        }
        // A fresh clock reading, so that answers queued in this round without a delay leave in it
        // too.
        flush(Clock::now());
    }
}

Switch_simulator::Switch_simulator() : d(new Impl)
{
    // The pipe comes before the thread, because run() polls it from its first round. Non-blocking
    // ends let the drain loop stop when the pipe is empty.
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        d->wake_read = fds[0];
        d->wake_write = fds[1];
    }
    d->worker = std::thread([this] { d->run(); });
}

Switch_simulator::~Switch_simulator()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
        d->wake();
    }
    // The lock is released before this, since the worker needs the mutex to see stopping and leave
    // run(). Once it has ended, the descriptors are closed without the lock.
    d->worker.join();
    while (!d->ptys.empty())
        d->close_pty_locked(d->ptys.begin());
    if (d->udp_fd >= 0)
        ::close(d->udp_fd);
    ::close(d->wake_read);
    ::close(d->wake_write);
}

QString Switch_simulator::open_pty()
{
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return {};
    char name[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0
        || ::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return {};
    }
    // Our own slave keeps the master from hanging up while the tool has the port closed.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        ::close(master);
        return {};
    }
    // Raw mode is set before the path is handed out. A cooked terminal would echo the answers back
    // as if they were commands, and would turn carriage returns into line feeds.
    termios settings{};
    ::tcgetattr(slave, &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B115200);
    ::tcsetattr(slave, TCSANOW, &settings);
    set_flags(master);

    std::lock_guard<std::mutex> lock(d->mutex);
    const QString path = QString::fromLocal8Bit(name);
    d->ptys.push_back({d->next_link++, master, slave, path, {}, {}});
    // Makes the worker rebuild its poll list with the new master in it.
    d->wake();
    return path;
}

QString Switch_simulator::pty_path(int link) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    for (const Impl::Pty &pty : d->ptys)
        if (pty.link == link)
            return pty.path;
    return {};
}

void Switch_simulator::close_pty()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    while (!d->ptys.empty())
        d->close_pty_locked(d->ptys.begin());
    // Ends a poll() that still lists the closed descriptors.
    d->wake();
}

void Switch_simulator::close_pty(int link)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    for (auto it = d->ptys.begin(); it != d->ptys.end(); ++it) {
        if (it->link == link) {
            d->close_pty_locked(it);
            // The iterator is no longer valid after the erase, so the loop has to end here.
            break;
        }
    }
    d->wake();
}

bool Switch_simulator::listen_udp(const QHostAddress &address, quint16 port)
{
    // An address that cannot be expressed as IPv4 is refused.
    bool ipv4 = false;
    const quint32 ip = address.toIPv4Address(&ipv4);
    if (!ipv4)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(ip);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Already listening there: the socket, the known peer and the queued outputs all stay.
        if (d->udp_fd >= 0 && same_endpoint(d->udp_local, local))
            return true;
    }
    // The new socket is bound before the old one is closed, so a failure leaves the old address
    // answering.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        ::close(fd);
        return false;
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->udp_fd >= 0)
        ::close(d->udp_fd);
    d->udp_fd = fd;
    d->udp_local = local;
    ++d->udp_generation;
    // The peer and the queued outputs belonged to the old socket. Unasked output over UDP has no
    // target until a datagram reaches the new one.
    d->udp_has_peer = false;
    d->drop_outputs(udp_link);
    d->wake();
    return true;
}

void Switch_simulator::close_udp()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->udp_fd >= 0)
        ::close(d->udp_fd);
    d->udp_fd = -1;
    ++d->udp_generation;
    d->udp_has_peer = false;
    d->drop_outputs(udp_link);
    d->wake();
}

void Switch_simulator::set_udp_coalesce_ms(int ms)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A negative value counts as 0. Answers queued already keep their due time.
    d->coalesce_ms = std::max(0, ms);
}

void Switch_simulator::set_udp_datagram_per_answer(bool apart)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->datagram_per_answer = apart;
}

void Switch_simulator::set_usb_key_colon(bool colon)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->usb_key_colon = colon;
}

Switch_simulator::State Switch_simulator::state() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->state;
}

void Switch_simulator::set_state(const State &state)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Default answers queued before this keep their old text, unless answers_when_sent was on when
    // they were queued.
    d->state = state;
}

void Switch_simulator::set_model(Model model)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->model = model;
}

void Switch_simulator::set_line_end(const QByteArray &line_end)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->line_end = line_end;
}

QByteArray Switch_simulator::default_answer(const QByteArray &command) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Takes the command with or without its carriage return. The command is not applied, so the
    // state stays as it is.
    return d->answer(command.endsWith('\r') ? command.chopped(1) : command);
}

void Switch_simulator::Impl::add_script(const Script_entry &entry)
{
    // A persistent script replaces the one for the same command.
    if (!entry.once)
        scripts.erase(std::remove_if(scripts.begin(), scripts.end(),
                                     [&entry](const Script_entry &e) {
                                         // Patterns are compared as text, so "//c*" does not
                                         // replace "//c2". One-time entries are never removed here
                                         // and add up.
                                         return !e.once && e.pattern == entry.pattern;
                                     }),
                      scripts.end());
    scripts.push_back(entry);
}

void Switch_simulator::script(const QByteArray &command, const QList<Chunk> &answer, bool once)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->add_script({command, answer, once, {}});
}

void Switch_simulator::clear_scripts()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Outputs that a script has queued already still go out.
    d->scripts.clear();
}

void Switch_simulator::set_dead(bool dead)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->dead = dead;
}

void Switch_simulator::send_unasked(const QByteArray &bytes, int delay_ms, int link)
{
    send_unasked(bytes, delay_ms, link, {});
}

void Switch_simulator::send_unasked(const QByteArray &bytes, int delay_ms, int link,
                                    std::function<void(State &)> change)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(delay_ms);
    // Marks where the outputs of this call begin. If none is added, for want of an open link or a
    // known UDP peer, change is dropped without being run.
    const size_t first = d->outputs.size();
    for (const Impl::Pty &pty : d->ptys)
        if (link == all_links || link == pty.link)
            d->schedule(due, pty.link, {}, bytes, false);
    // The peer is the one known now, not the one known when the delay is over.
    if ((link == all_links || link == udp_link) && d->udp_fd >= 0 && d->udp_has_peer)
        d->schedule(due, udp_link, d->udp_peer, bytes, false);
    for (size_t i = first; i < d->outputs.size(); ++i)
        d->outputs[i].unasked = true;
    // The switch changes once, however many links hear of it.
    if (d->outputs.size() > first)
        d->outputs.back().change = std::move(change);
    d->wake();
}

void Switch_simulator::set_answers_when_sent(bool when_sent)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Applies to answers queued from now on; those already composed keep their text.
    d->answers_when_sent = when_sent;
}

void Switch_simulator::script_pieces(const QByteArray &command, const QList<Piece> &pieces, bool once)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->add_script({command, {}, once, pieces});
}

QList<Switch_simulator::Sent> Switch_simulator::sent() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->sent;
}

bool Switch_simulator::output_pending() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Bytes can wait in two places: outputs not sent yet, and bytes that a full pty has not taken.
    // False does not mean that the other side has read them.
    if (!d->outputs.empty())
        return true;
    for (const Impl::Pty &pty : d->ptys)
        if (!pty.output.isEmpty())
            return true;
    return false;
}

QList<Switch_simulator::Received> Switch_simulator::received() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->received;
}

QList<QByteArray> Switch_simulator::commands(int link) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    QList<QByteArray> result;
    for (const Received &r : d->received)
        if (link == all_links || r.link == link)
            result.append(r.bytes);
    return result;
}

QByteArray Switch_simulator::raw_received(int link) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->raw.find(link);
    // find() is used because operator[] would add an entry for a link that never received
    // anything.
    return it == d->raw.end() ? QByteArray() : it->second;
}

int Switch_simulator::command_count() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // The unended rest of a datagram counts as a command here, as it has an entry of its own.
    return int(d->received.size());
}

void Switch_simulator::clear_received()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Both records of the input go together. The list of sent outputs and a half-received pty
    // command stay.
    d->received.clear();
    d->raw.clear();
}

qint64 Switch_simulator::elapsed_ms() const
{
    // Needs no lock, because start is set at construction and never changes.
    return d->ms_since_start(Clock::now());
}
