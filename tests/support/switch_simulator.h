#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

// A Dralo switch on a pseudo-terminal and on UDP, served from its own thread so
// that it keeps answering while the GUI thread of the tool under test blocks.
// Every public member is thread-safe.
//
// It takes command texts ended by a carriage return, answers the queries
// "//rl", "//??", "//BP" and (Quor) "//QA" from its State, applies the commands
// that change settings, ignores everything else, and records every command it
// received byte for byte. A test replaces an answer with a script to send
// exactly the text a case needs.
//
// Obeyed: "//c" n, "//u" n (1-4), "//D" n (2-4), "//o0"/"//o1", "//ks"/"//km",
// "//CE " c " " n (n 1-13), "//MP " x " " y (0-100), "//B0"/"//B1",
// "//MM C" ["C"] k " " X " " Y " " NAME [" "] (X, Y 1-500), "//a 0", "//a f",
// "//a x", "//a" " 1".." 4", the topology "//" ("FF0" c "B" nn)..., "//R" and
// "//F". A malformed or out-of-range command is recorded and ignored.
//
// Links are numbered: UDP is link 0, the pseudo-terminals are 1, 2, ... in the
// order open_pty made them (numbers are never reused).
//
//   Switch_simulator sim;
//   qputenv("BRISALON_SERIAL_PORTS", sim.open_pty().toUtf8());
//   ... make the window ...
//   QVERIFY(wait_until([&] { return sim.command_count() >= 3; }));
//   QCOMPARE(sim.commands(), (QByteArrayList{"//rl\r", "//??\r", "//BP\r"}));
class Switch_simulator
{
public:
    static constexpr int udp_link = 0;
    static constexpr int all_links = -1;

    enum class Model { nelo, vasq, quor };

    // One custom mouse movement setting; reported as "XXX YYY NAME".
    struct Custom_setting
    {
        int x;
        int y;
        QByteArray name;
        bool operator==(const Custom_setting &other) const
        {
            return x == other.x && y == other.y && name == other.name;
        }
    };

    // What the switch holds. A factory reset ("//F") restores these values.
    struct State
    {
        int port_limit = 4;          // 2 to 4
        bool cursor_rolling = true;  // "Enabled" / "Disabled"
        bool relative_mouse = false; // "//km": "Relative Mouse Mode"
        std::array<Custom_setting, 4> custom{{{100, 100, "SLOW"},
                                              {200, 200, "MEDIUM"},
                                              {300, 300, "FAST"},
                                              {400, 400, "TURBO"}}};
        std::array<int, 4> resolution{{1, 2, 10, 4}}; // per channel: 1-9 fixed, 10-13 = C1-C4
        bool buzzer = true;
        QByteArray hotkey_trigger = "Scroll Lock";
        int km_channel = 1;
        int usb_channel = 1;
        int parking_x = 50;
        int parking_y = 50;
        std::array<int, 4> cells{{1, 2, 3, 4}}; // grid cell 1-16 of channels 1 to 4
        QByteArray audio = "0"; // after "**A ": "0" all, "F" follow, "1 3" channels, "" none

        bool operator==(const State &other) const;
        bool operator!=(const State &other) const { return !(*this == other); }
    };

    // One piece of a scripted answer: one write on serial, one datagram on UDP.
    struct Chunk
    {
        int delay_ms; // after the command arrived
        QByteArray bytes;
    };

    // One piece of a default answer that is cut up: it goes out delay_ms
    // after the command arrived and holds the next length bytes of the answer
    // (-1: all that is left).
    struct Piece
    {
        int delay_ms;
        int length;
    };

    // What the simulator wrote: one write on a pseudo-terminal, one datagram.
    struct Sent
    {
        int link;
        QByteArray bytes;
        qint64 steady_ms;     // on the clock of steady_ms() (modal_driver.h)
        QByteArray answer_to; // the command (without its carriage return); empty when unasked
        int piece = 0;        // of a cut answer, from 0
        bool last_piece = true;
    };

    struct Received
    {
        int link;
        QByteArray bytes; // as received, carriage return included
        qint64 at_ms;     // on the clock of elapsed_ms()
        qint64 steady_ms = 0; // the same moment on the clock of steady_ms() (modal_driver.h)
        // Link and bytes only, so tests can compare lists without the times.
        bool operator==(const Received &other) const
        {
            return link == other.link && bytes == other.bytes;
        }
    };

    Switch_simulator();
    ~Switch_simulator();
    Switch_simulator(const Switch_simulator &) = delete;
    Switch_simulator &operator=(const Switch_simulator &) = delete;

    // Opens a raw pseudo-terminal and returns the path for QSerialPort::setPortName.
    // The simulator keeps a slave open itself, so the tool may close and reopen
    // the port freely; but what is sent while the tool's port is closed waits in
    // the pseudo-terminal and reaches the tool when it opens again (a real port
    // would lose it). Returns "" on failure.
    QString open_pty();
    QString pty_path(int link) const;
    // Closes the pseudo-terminal as an unplugged adapter would. On Linux the
    // tool's open QSerialPort then reports ReadError over and over (its reads
    // return nothing) until it is closed. Without an argument, every one. The
    // destructor closes them too: destroy the tool first.
    void close_pty();
    void close_pty(int link);

    // Binds the UDP switch (IPv4 loopback, e.g. 127.0.0.2) and answers each
    // datagram's sender. Called again with another address, it moves there; on
    // failure the old binding stays and false is returned. Port 23 needs root,
    // and two simulators cannot share an address: pick one per suite.
    bool listen_udp(const QHostAddress &address, quint16 port = 23);
    void close_udp();
    // Default answers to commands arriving within this window go out as one
    // datagram (the tool takes its first datagram as all the answers). 0: one
    // datagram per answer. Default 30 ms. Scripted chunks are never merged: to
    // change one answer inside the merged datagram, script the first query with
    // the whole text (see default_answer) and silence the others.
    void set_udp_coalesce_ms(int ms);
    // The switch may also send each answer as its own datagram: with this set,
    // the answers gathered in the window above go out back to back at its end,
    // one datagram each, so that they are pending together at the tool.
    void set_udp_datagram_per_answer(bool apart);
    // The switch's "//??" answer names the USB channel either as
    // "Current USB Control: " (default) or as "Current USB Control " with no colon.
    void set_usb_key_colon(bool colon);

    State state() const;
    void set_state(const State &state);
    void set_model(Model model); // default quor; only the Quor knows "//QA" and "//a"
    void set_line_end(const QByteArray &line_end); // of the default answers; default "\n"

    // The answer the simulator would give now (the command with or without its
    // carriage return); "" when the command has none. Handy to build scripts.
    QByteArray default_answer(const QByteArray &command) const;

    // Replaces the answer to a command (given without its carriage return; a
    // trailing '*' matches every command starting with what precedes it). The
    // command still changes the state. An empty list silences the command. A
    // once script serves one command and goes; once scripts come first, then the
    // latest persistent one.
    void script(const QByteArray &command, const QList<Chunk> &answer, bool once = false);
    void silence(const QByteArray &command, bool once = false) { script(command, {}, once); }
    void clear_scripts();
    // A dead switch records what it receives and does nothing else.
    void set_dead(bool dead);

    // Sends bytes unasked (a notice) after the delay, to one link or to every open
    // pseudo-terminal and the last UDP sender. Nothing goes to UDP before a datagram came.
    void send_unasked(const QByteArray &bytes, int delay_ms = 0, int link = all_links);
    // The same for a notice that tells of a change on the switch (a hotkey, a
    // layout saved): the change is made to the state at the moment the bytes
    // go out, once, on the simulator's thread.
    void send_unasked(const QByteArray &bytes, int delay_ms, int link,
                      std::function<void(State &)> change);

    // How a switch that answers from its state as it is when the answer goes
    // out behaves (default off: an answer is built when its command arrives).
    // What fell due before the commands of a read is sent before they are
    // taken, and a text (a notice, another answer) that falls due while a cut
    // answer is part-way out waits until the answer's last piece has gone.
    void set_answers_when_sent(bool when_sent);
    // Replaces the answer to a command (matched as script() does) with its
    // default answer cut into pieces; the answer is built when its first piece
    // goes out. Pieces with nothing left to hold are not sent.
    void script_pieces(const QByteArray &command, const QList<Piece> &pieces, bool once = false);

    // Everything the simulator wrote, in order.
    QList<Sent> sent() const;
    // Something is still to be written: a scheduled answer or notice, or bytes
    // the pseudo-terminal would not take yet.
    bool output_pending() const;

    QList<Received> received() const;
    QList<QByteArray> commands(int link = all_links) const;
    QByteArray raw_received(int link) const; // every byte, split commands or not
    int command_count() const;
    void clear_received();

    // Monotonic milliseconds since the simulator was made.
    qint64 elapsed_ms() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
