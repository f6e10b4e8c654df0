/*
 * Carries out one planned sequence on a real window wired to a simulated switch, then judges
 * whether the two ended in agreement. start builds both and waits for the first answers to be
 * parsed; run then performs the steps on the widgets, writing down the commands and boxes that
 * should follow. Once wait_quiet finds nothing pending, analyse compares those expectations with
 * the timed records of the simulator and the modal driver. Where timing explains a mismatch, a
 * waiver covers the fields until a later complete read clears it. What stays unexplained becomes a
 * difference and fails the sequence.
 */
#include "tests/walk/walk_runner.h"

#include "app/brisalon_korvane_nelo.h"
#include "app/brisalon_korvane_quor.h"
#include "app/brisalon_korvane_vasq.h"
#include "tests/support/modal_driver.h"
#include "tests/support/window_fixture.h"
#include "tests/walk/walk_check.h"
#include "tests/walk/walk_file.h"
#include "tests/walk/walk_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace walk {

namespace {

using State = Switch_simulator::State;

// Searched for in the bytes the switch sent, which is how a layout notice is recognised throughout
// the analysis.
const QByteArray layout_notice = "Saving horizontal dimension as";
// The three box texts below are compared for equality with what the modal driver recorded, so they
// must match the window's wording to the letter.
const QString parse_error = QStringLiteral("Setting data from Dralo error");
const QString apply_error = QStringLiteral("Error in setting the interface");
const QString file_applied = QStringLiteral("Settings file applied");

// The product's timers: the parse waits 1000 ms after the first text (and the
// layout re-read 1000 ms after its notice), a load's second part 2000 ms, the
// refresh after a custom Submit 800 ms. Quiet waits past what the steps armed
// and past what the last text received can arm.
constexpr int parse_wait_ms = 1000;
// 100 ms past the parse wait: with a last text at 5000 the parse falls at 6000, and rest is
// accepted from 6100 at the earliest.
constexpr int quiet_after_text_ms = 1100;
// Added to the last moment a step's timer can fire, and also waited after a box closes, so that
// work started there gets its turn.
constexpr int quiet_margin_ms = 150;
// The answers must all have come this long after the first text to be parsed
// for sure; between this and the parse a piece may or may not be in.
constexpr int parse_margin_ms = 900;

// Both ends are included, and low must not be above high. Each call draws from the generator, so
// adding or reordering calls changes what a seed produces.
int between(Random &random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Runs the event loop for about ms milliseconds (modal loops run inside it).
void spin(int ms)
{
    // The timer is started before exec, which returns once it fires. Events of the window, the
    // simulator and the driver are handled meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Tests the condition first, so one that already holds returns true without running the event
// loop. Between tests it runs the loop for about 5 ms; a modal loop entered there keeps control
// until it ends, so the timeout can be overrun.
bool spin_until(const std::function<bool()> &done, int timeout_ms)
{
    QDeadlineTimer deadline(timeout_ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        spin(5);
    }
    return true;
}

QByteArray chop_cr(QByteArray command)
{
    if (command.endsWith('\r'))
        command.chop(1);
    return command;
}

// The touching check of the Layout page: side-by-side pairs, each counted from both ends.
int neighbour_sum(const std::array<int, 4> &cells)
{
    // Four cells in a row have three touching pairs and give 6; a two by two square has four pairs
    // and gives 8. Four distinct cells with fewer pairs are not all connected, which is why drag
    // accepts just these two sums.
    int sum = 0;
    for (int a : cells)
        for (int b : cells) {
            // Cells are numbered 1 to 16 row by row: cell 6 is row 1, column 1. Comparing rows and
            // columns instead of numbers keeps cells 4 and 5 apart, since one ends a row and the
            // other begins the next.
            const int ra = (a - 1) / 4, ca = (a - 1) % 4, rb = (b - 1) / 4, cb = (b - 1) % 4;
            if (std::abs(ra - rb) + std::abs(ca - cb) == 1)
                ++sum;
        }
    return sum;
}

// Moves a table item the way the table's own internal drop does.
void drag_item(QTableWidget *table, int from_row, int from_column, int to_row, int to_column)
{
    // The slot is called by name and must run while the item is still in its old cell, as a mouse
    // press comes before the drop.
    QMetaObject::invokeMethod(table->window(), "on_tableWidget_cellPressed", Q_ARG(int, from_row),
                              Q_ARG(int, from_column));
    // takeItem hands the item over without deleting it and setItem gives it back to the table. An
    // item already in the target cell would be deleted by the table, so the caller picks a free
    // cell.
    QTableWidgetItem *item = table->takeItem(from_row, from_column);
    table->setItem(to_row, to_column, item);
}

// The channels' cells as the page shows them; 0 where a channel has none.
std::array<int, 4> page_cells(QTableWidget *table)
{
    // The index is the channel less one and the value is its cell from 1 to 16, the numbering used
    // for the switch's layout too.
    std::array<int, 4> cells{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (const QTableWidgetItem *item = table->item(row, column)) {
                // "Channel 3" is nine characters long with the digit at index 8; whatever follows
                // it in the cell is ignored.
                const QString name = item->text().left(9);
                const int channel = name.startsWith(QStringLiteral("Channel ")) ? name.mid(8).toInt() : 0;
                // Text that is no channel gives 0 here, and the range test keeps the index below
                // inside the array.
                if (channel >= 1 && channel <= 4)
                    cells[channel - 1] = 4 * row + column + 1;
            }
    return cells;
}

// Makes line ends and tabs visible, so that a report entry stays on one line and a difference of
// just "\r" can be seen.
QString printable(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
    return text;
}

} // namespace

// Builds the command that repeats one plan. The fixed values go in as well, because make_plan
// takes them and a run without them could draw another sequence.
QString rerun_command(const Options &options, const Plan &plan)
{
    QString command = QStringLiteral("%1 --seed %2 --only %3").arg(options.program).arg(plan.seed).arg(plan.index);
    if (!options.fixed.model.isEmpty())
        command += QStringLiteral(" --model ") + QString::fromLatin1(options.fixed.model);
    if (options.fixed.link >= 0)
        command += options.fixed.link == int(Link::udp) ? QStringLiteral(" --link udp") : QStringLiteral(" --link serial");
    // 8 is the default of Fixed::max_steps, so that limit needs no option.
    if (options.fixed.max_steps != 8)
        command += QStringLiteral(" --steps %1").arg(options.fixed.max_steps);
    return command;
}

namespace {

// Declared ahead because hold_boxes uses it, and its body below calls itself again. The QPointer
// turns null when the box is deleted, so a late timer can tell.
void press_ok_when_on_top(QPointer<QMessageBox> box, int delay_ms);

// Plays one plan and judges it. Steps append to the lists of expectations, waivers and changes
// while they run; the analysis reads the lists after the window has come to rest and adds to them.
// One object serves one sequence, since nothing empties those lists.
class Runner
{
public:
    // The plan is copied because start may change its link; the options are held by reference and
    // must outlive the runner. Stream 1 gives the box handling a generator of its own, so the
    // number of boxes shown does not touch other draws.
    Runner(const Plan &plan, const Options &options)
        : plan(plan), options(options), quor(plan.model == "Quor"), box_random(random_for(plan.seed, plan.index, 1))
    {
    }
    Outcome run();

private:
    // A timed entry for the report: a step, or something noticed during one, such as a held box or
    // a disabled button.
    struct Step_record
    {
        qint64 began_ms;
        QString text;
    };
    // A command a step causes, in any of its forms.
    struct Expected
    {
        // Receiving one of these forms is enough; the first is the one named in the report.
        QList<QByteArray> forms;
        // Used to pick the nearest received command, not as a deadline: a command that comes late
        // still counts.
        qint64 due_ms;
        QString cause;
        // An optional command may come or not. It is matched after the required ones, and its
        // absence is not a difference.
        bool optional = false;
    };
    // Leave for some fields to differ from the switch, beginning at from_ms. It ends when a
    // clearing covers its fields and concerns a moment after it began; check_fields works that
    // out.
    struct Waiver
    {
        // Points at the entry rule() returns and does not own it.
        const Rule *rule;
        Fields fields;
        qint64 from_ms;
        QString why;
        bool lasting = false; // no read ends it
    };
    // A setting the user (or a load) sent, for the parse that may put it back.
    struct Change
    {
        // Bits of the fields concerned; one change may cover several, as a custom Submit does with
        // items and labels.
        Fields fields;
        qint64 at_ms;
    };
    // One query set and what became of its answers. A complete one clears earlier waivers, an
    // incomplete one grants a waiver for the parsed fields.
    struct Read
    {
        qint64 asked_ms;  // the switch got "//??"
        // When the window works on the answers: over serial the first text plus 1000 ms, over UDP
        // the first datagram, and the time of the analysis when no text came.
        qint64 parse_ms;
        bool complete;
        // The reasons against completeness, joined by commas; empty for a complete read.
        QString why;
        qint64 answered_ms[3] = {-1, -1, -1}; // last piece of the answers to //rl, //??, //BP
        qint64 built_ms[3] = {-1, -1, -1};    // their first piece: the switch's state then
    };

    bool start();
    void configure(Switch_simulator &simulator);
    bool build_window();
    bool wait_quiet(int timeout_ms);
    void hold_boxes(bool on);

    void run_step(const Step &step);
    void refresh(const Step &step);
    void combo(const Step &step);
    void drag(const Step &step);
    void parking(const Step &step);
    void custom(const Step &step);
    void load(const Step &step);
    void expect_load_lines(const QByteArray &content, int part, qint64 due, qint64 first_part_ms, bool maybe);
    void expect_second_parts();
    void save();
    void audio(const Step &step);
    void beep(const Step &step);
    void send_notice(const Notice &notice, int delay_ms);
    void script_answers(const Answers &answers);

    void expect(const QList<QByteArray> &forms, const QString &cause, qint64 due_ms = -1);
    void expect_query_set(const QString &cause, qint64 due_ms = -1);
    void waive(const char *rule_id, Fields fields, qint64 from_ms, const QString &why);
    void note(const QString &text);
    // The same steady clock as the stamps of the simulator and the driver, so the moments can be
    // compared directly.
    qint64 now() const { return steady_ms(); }
    // For display. Stored times stay absolute, and something sent before the first step shows as a
    // negative number.
    qint64 relative(qint64 ms) const { return ms - steps_began_ms; }

    void analyse();
    void classify_reads();
    void classify_layout_rereads();
    void check_commands();
    void check_boxes();
    void check_fields(const QString &phase);
    // Open at some moment from from_ms to to_ms.
    bool box_open_at(const QString &text, qint64 from_ms, qint64 to_ms) const;
    QString report() const;

    template <class T>
    T *find(const char *name) const
    {
        return find_widget<T>(window.get(), name);
    }
    // k counts from 0 while the widget names count from 1, so k = 0 finds the box ending in "_1".
    QComboBox *resolution_box(int k) const
    {
        const QByteArray name = "comboBox_mouse_movement_resolution_setting_" + QByteArray::number(k + 1);
        return find<QComboBox>(name.constData());
    }
    // The result points into one static buffer that the next call overwrites. Pass it on at once,
    // as the callers do, and do not keep two results side by side.
    const char *custom_widget(const char *name) const
    {
        // The Quor form names the custom setting's inputs with "_2".
        static QByteArray buffer;
        buffer = QByteArray(name) + (quor ? "_2" : "");
        return buffer.constData();
    }
    // The number the simulator's records carry for the link in use. Ask after start, which can
    // turn a UDP plan into a serial one.
    int link_number() const { return plan.link == Link::udp ? Switch_simulator::udp_link : 1; }

    Plan plan;
    const Options &options;
    const bool quor;
    // Drawn from when boxes open, so the same seed repeats the same holds as long as the boxes
    // come in the same order.
    Random box_random;
    Outcome outcome;

    // The window talks to the simulator and its boxes are handled by the driver, so it is declared
    // last of the three; run also destroys it first.
    std::unique_ptr<Switch_simulator> simulator;
    std::unique_ptr<Modal_driver> driver;
    std::unique_ptr<Main_window> window;
    // This and access are other faces of the window object and are not owned. Both dangle once the
    // window is reset.
    Link_probe *probe = nullptr;
    Udp_access *access = nullptr;
    QTemporaryDir files;
    // Path of the newest saved file, empty until a save step has run. A later load takes its
    // content when the plan asks for a saved file.
    QString saved_file;
    bool saved_file_consistent = true;
    // Shared by loads and saves, so a load followed by a save gives load_1.txt and saved_2.txt.
    int file_number = 0;

    qint64 steps_began_ms = 0;
    // No timer a step armed can fire after this.
    qint64 quiet_from_ms = 0;
    // The last click that really sent a query set, or -1 before the first. Clicks made within the
    // lock do not move it.
    qint64 last_refresh_ms = -1;
    // Includes the clicks that did nothing, because those arm an unlocking timer as well.
    QList<qint64> refresh_clicks;
    // Needed by the second part of a load, whose labels may describe a setting that a Submit has
    // replaced in the meantime.
    QList<qint64> custom_submits;
    // Where the steps' share of the simulator's and the driver's records begins. What came before
    // belongs to the start and is left out of the analysis.
    qsizetype sent_base = 0;
    qsizetype message_base = 0;

    QList<Step_record> records;
    QList<Expected> expected;
    QList<Waiver> waivers;
    QList<Change> changes;
    // Filled by classify_reads in the order in which the query sets reached the switch.
    QList<Read> reads;
    QList<Read> rereads; // the serial layout re-reads, for the layout they may put back
    struct Load
    {
        // Taken before the click, while ended_ms is taken after it, so the two enclose the file
        // dialog, the first part and its boxes.
        qint64 clicked_ms;
        qint64 ended_ms; // the first part done (its boxes closed)
        bool cancelled;
        // The exact text written to the file, kept because the second part is worked out from it
        // long after the click. Empty for a cancelled load.
        QByteArray content;
    };
    QList<Load> loads;
    // Clearing moments: a complete read clears what was waived before its
    // query set; a Submit or a complete layout re-read clears the layout's.
    QList<QPair<qint64, QPair<qint64, Fields>>> clearings; // at, (waived before, fields)
    // A list and not a set: two steps that should show the same box put it in twice, and two must
    // come.
    QStringList required_boxes;
    // Boxes that may appear as often as they like or not at all.
    QSet<QString> permitted_boxes;
    // One entry is enough to fail the sequence.
    QStringList differences;
    // Copies made when the analysis begins. The helpers that read sent, received and messages are
    // of use from then on, not while the steps run.
    QList<Switch_simulator::Sent> sent;
    QList<Switch_simulator::Received> received;
    QList<Modal_driver::Message> messages;
    // Read by the installed callback, so holding can be switched off without removing it.
    bool holding = false;
};

// Must run before the window is built, since the window queries the switch as soon as it is
// linked.
void Runner::configure(Switch_simulator &s)
{
    s.set_model(plan.model == "Nelo" ? Switch_simulator::Model::nelo
                                     : quor ? Switch_simulator::Model::quor : Switch_simulator::Model::vasq);
    s.set_state(plan.state);
    s.set_line_end(plan.line_end);
    s.set_usb_key_colon(plan.usb_key_colon);
    // The start reads merged answers; the sequence's manner follows it.
    s.set_udp_datagram_per_answer(false);
    s.set_answers_when_sent(true);
}

// Makes the window as a user would start it. Answers for its dialogs are queued on the driver
// before the constructor runs, because the constructor is what opens them.
bool Runner::build_window()
{
    driver = std::make_unique<Modal_driver>();
    // A box is held for 1500 ms at most by its own draw, but longer while another lies over it; 20
    // seconds leaves room for both.
    driver->held_box_timeout_ms = 20000;
    if (plan.link == Link::udp) {
        // The set-up dialog closed: the window is told the module and linked by On.
        driver->close_next();
        window = plan.model == "Quor" ? std::unique_ptr<Main_window>(new Walk_window<Udp_window<Brisalon_Korvane_QUOR>>)
                                      : std::unique_ptr<Main_window>(new Walk_window<Udp_window<Brisalon_Korvane_VASQ>>);
    } else {
        // The port name is in the environment while the window is constructed and is emptied again
        // below. The pseudo terminal has to be open by then.
        qputenv("BRISALON_SERIAL_PORTS", simulator->open_pty().toUtf8());
        if (plan.model == "Nelo") {
            window.reset(new Walk_window<Brisalon_Korvane_NELO>);
        } else {
            // The two network windows ask for the kind of link first, which the Nelo window does
            // not, so an answer is queued for them alone.
            driver->on_next_dialog(&Window_fixture::choose_rs232);
            window = plan.model == "Quor" ? std::unique_ptr<Main_window>(new Walk_window<Udp_window<Brisalon_Korvane_QUOR>>)
                                          : std::unique_ptr<Main_window>(new Walk_window<Udp_window<Brisalon_Korvane_VASQ>>);
        }
        qputenv("BRISALON_SERIAL_PORTS", "");
    }
    // Casts across from the main window to the side interfaces of the same object. A window
    // without such an interface gives null, hence the test before set_tcp_ip.
    probe = dynamic_cast<Link_probe *>(window.get());
    access = dynamic_cast<Udp_access *>(window.get());
    if (access)
        access->set_tcp_ip(plan.link == Link::udp);
    window->show();
    if (plan.link == Link::udp) {
        // The address must be set before the click on the button, which makes the link. The UDP
        // branch above builds just windows that have this interface, so access is used without a
        // test.
        access->set_module_address(options.udp_address);
        find<QPushButton>("pushButton_ON_Connection")->click();
        // Kept busy while the answers come, so that they are read together.
        QThread::msleep(300);
    }
    return true;
}

// Returns true when the window has filled and gone silent, false when that takes more than 15
// seconds. The simulator comes first because the window needs its port or its address.
bool Runner::start()
{
    simulator = std::make_unique<Switch_simulator>();
    configure(*simulator);
    // Without the right to bind port 23 the same steps go over the serial link.
    if (plan.link == Link::udp && !simulator->listen_udp(QHostAddress(options.udp_address))) {
        // Changed before the window is built, so the window, link_number and the checks all see
        // the serial link.
        plan.link = Link::serial;
        outcome.udp_refused = true;
    }
    build_window();
    // Filled once the answers are parsed: the hotkey label is set by the parse alone.
    auto *hotkey = find<QLabel>("label_Current_Hotkey_Trigger_Data");
    return spin_until(
        [this, hotkey] {
            // A filled label is not enough: a box may still be open or output may still wait to go
            // out.
            if (hotkey->text().isEmpty() || QApplication::activeModalWidget() || simulator->output_pending())
                return false;
            // 100 ms without a new text shows that the answers have ended, not merely paused
            // between two pieces.
            const QList<Switch_simulator::Sent> all_sent = simulator->sent();
            return all_sent.isEmpty() || now() - all_sent.last().steady_ms >= 100;
        },
        15000);
}

// True once nothing can change the window or the switch any more, as far as the records tell. Each
// condition is looked at afresh about every 5 ms, and false means the timeout passed first.
bool Runner::wait_quiet(int timeout_ms)
{
    return spin_until(
        [this] {
            if (QApplication::activeModalWidget())
                return false;
            if (simulator->output_pending())
                return false;
            const qint64 t = now();
            // Two separate reasons to wait: a timer some step armed may still fire, or the
            // window's commands may not have left yet.
            if (t < quiet_from_ms || probe->bytes_to_write() > 0)
                return false;
            // What follows a box runs once it is closed.
            for (const Modal_driver::Message &m : std::as_const(driver->messages))
                if (m.hidden_ms < 0 || t - m.hidden_ms < quiet_margin_ms)
                    return false;
            const QList<Switch_simulator::Sent> all_sent = simulator->sent();
            if (!all_sent.isEmpty() && t - all_sent.last().steady_ms < quiet_after_text_ms)
                return false;
            // A command just received can still bring an answer and with it a new parse, so
            // commands hold back rest as long as texts do.
            const QList<Switch_simulator::Received> all_received = simulator->received();
            return all_received.isEmpty() || t - all_received.last().steady_ms >= quiet_after_text_ms;
        },
        timeout_ms);
}

// Installs the callback that decides for each new box whether to leave it open for a while. About
// four in ten are held, and six in ten of those get a notice from the switch meanwhile.
void Runner::hold_boxes(bool on)
{
    holding = on;
    driver->hold_box = [this](const Modal_driver::Message &message) {
        // With holding off the test stops before the draw, so such boxes use up no random numbers.
        // False leaves the box to the driver.
        if (!holding || std::bernoulli_distribution(0.4)(box_random) == false)
            return false;
        const int hold_ms = between(box_random, 100, 1500);
        press_ok_when_on_top(message.box, hold_ms);
        // The switch speaks while the box is open.
        if (std::bernoulli_distribution(0.6)(box_random)) {
            const Notice notice = random_notice(box_random, plan.model);
            // The notice is planned before the press: a hold of 100 ms puts it 10 to 50 ms in, one
            // of 1500 ms at most 1450 ms in.
            const int delay = between(box_random, 10, std::max(20, hold_ms - 50));
            note(QStringLiteral("\"%1\" held %2 ms; switch: %3 after %4 ms")
                     .arg(message.text).arg(hold_ms).arg(describe(notice)).arg(delay));
            send_notice(notice, delay);
        } else {
            note(QStringLiteral("\"%1\" held %2 ms").arg(message.text).arg(hold_ms));
        }
        // Claims the box: the timer set above presses it, so the driver should not.
        return true;
    };
}

// A box opened over another takes the clicks: the one below is pressed once
// it is on top again, as the user would.
void press_ok_when_on_top(QPointer<QMessageBox> box, int delay_ms)
{
    QTimer::singleShot(delay_ms, Qt::PreciseTimer, [box] {
        // The box may have been closed or deleted before the timer fired; then there is nothing
        // left to press.
        if (!box || !box->isVisible())
            return;
        // Tries again every 50 ms until the box is the active modal one, so boxes opened over each
        // other close from the top down.
        if (QApplication::activeModalWidget() != box) {
            press_ok_when_on_top(box, 50);
            return;
        }
        Modal_driver::press_ok(box);
    });
}

// Stamped with the present moment, so the entries stand in the report in the order in which things
// happened.
void Runner::note(const QString &text)
{
    records.append({now(), text});
}

// A negative due_ms stands for the present moment. The entry is required; a caller that wants it
// optional marks the last entry afterwards.
void Runner::expect(const QList<QByteArray> &forms, const QString &cause, qint64 due_ms)
{
    expected.append({forms, due_ms < 0 ? now() : due_ms, cause});
}

// A query set is three commands, and a fourth for the audio on the Quor. Each is expected singly,
// so a report can name the one that is missing.
void Runner::expect_query_set(const QString &cause, qint64 due_ms)
{
    QList<QByteArray> set{"//rl", "//??", "//BP"};
    if (quor)
        set.append("//QA");
    for (const QByteArray &command : set)
        expect({command}, cause, due_ms);
}

// Notes that the fields may differ from from_ms on. rule_id has to name a known rule, as the entry
// it finds is kept by address.
void Runner::waive(const char *rule_id, Fields fields, qint64 from_ms, const QString &why)
{
    waivers.append({&rule(rule_id), fields, from_ms, why});
}

void Runner::send_notice(const Notice &notice, int delay_ms)
{
    const QByteArray model = plan.model;
    // Text and state change are handed over together, so that the switch changes as the notice
    // goes out. The function captures copies because a delayed notice leaves after this call has
    // returned.
    simulator->send_unasked(notice_text(notice, plan.line_end, plan.usb_key_colon), delay_ms, link_number(),
                            [notice, model](State &state) { apply_notice(notice, model, state); });
}

// Tells the simulator how to treat the coming query set. It must run before the action that sends
// the set, and not when no set will follow, or the script would meet some later one.
void Runner::script_answers(const Answers &answers)
{
    // In the order of Answers::which and Answers::pieces, so the index there picks the command
    // here.
    static const QByteArray commands[] = {"//rl", "//??", "//BP"};
    switch (answers.mode) {
    case Answer_mode::prompt:
        break;
    case Answer_mode::cut: {
        // The latest final piece of the three answers. With final delays of 40, 300 and 120 ms it
        // becomes 300, and the audio answer goes out whole at 310. Each list needs at least one
        // piece, since its last is read.
        int last = 0;
        for (int k = 0; k < 3; ++k) {
            simulator->script_pieces(commands[k], answers.pieces[k], true);
            last = std::max(last, answers.pieces[k].last().delay_ms);
        }
        // The audio answer after them, not inside one.
        if (quor)
            simulator->script_pieces("//QA", {{last + 10, -1}}, true);
        break;
    }
    case Answer_mode::late:
        simulator->script_pieces(commands[answers.which], answers.pieces[answers.which], true);
        break;
    case Answer_mode::missing:
        simulator->silence(commands[answers.which], true);
        break;
    // Silences the three commands in the list; the Quor's audio query is not among them and is
    // still answered.
    case Answer_mode::all_missing:
        for (const QByteArray &command : commands)
            simulator->silence(command, true);
        break;
    }
}

// Performs the step's action, then plans the notices that follow it. An action with a box returns
// after the box has closed, so the delays of those notices count from there.
void Runner::run_step(const Step &step)
{
    note(QStringLiteral("step: ") + describe(step));
    switch (step.kind) {
    // Goes out at once; the delay stored in the notice is for those that follow a step.
    case Step_kind::notice:
        send_notice(step.notice, 0);
        break;
    case Step_kind::refresh:
        refresh(step);
        break;
    case Step_kind::combo:
        combo(step);
        break;
    case Step_kind::drag:
        drag(step);
        break;
    case Step_kind::parking:
        parking(step);
        break;
    case Step_kind::custom:
        custom(step);
        break;
    case Step_kind::load:
        load(step);
        break;
    case Step_kind::save:
        save();
        break;
    case Step_kind::audio:
        audio(step);
        break;
    case Step_kind::beep:
        beep(step);
        break;
    }
    for (const Notice &notice : step.notices)
        send_notice(notice, notice.delay_ms);
    // The later moment wins, so a short step cannot cut off the longer wait set by a load or a
    // custom Submit.
    quiet_from_ms = std::max(quiet_from_ms, now() + quiet_margin_ms);
}

// Works out from the clicks and boxes so far whether the window will take this click. A click that
// does nothing must not raise the expectation of a query set, and a real one must.
void Runner::refresh(const Step &step)
{
    auto *button = find<QPushButton>("pushButton_Refresh");
    if (!button->isEnabled()) {
        note(QStringLiteral("Refresh is disabled"));
        return;
    }
    const qint64 t = now();
    // The lock ends 1700 ms after any click (each arms its own timer) and when
    // a parse fails; a layout re-read that fails shows the same box and ends
    // nothing, so such a box leaves the lock unknown.
    QList<qint64> ends;
    // With clicks at 0, 1000 and 1900 the ends are 1700, 2700 and 3600. The click at 1000 fell
    // within the lock, yet its timer ends the lock begun at 1900 already at 2700, so a click at
    // 3000 goes through.
    for (qint64 click : std::as_const(refresh_clicks))
        ends.append(click + 1700);
    bool unknown = false;
    for (qsizetype i = message_base; i < driver->messages.size(); ++i) {
        const Modal_driver::Message &m = driver->messages.at(i);
        // A box still open has ended no lock yet, and one closed before the last real Refresh
        // ended an older lock.
        if (m.text != parse_error || m.hidden_ms < 0 || m.hidden_ms <= last_refresh_ms)
            continue;
        ends.append(m.hidden_ms);
        // A layout notice from 1100 ms before the last Refresh onwards may be the one whose
        // re-read showed this box.
        for (const auto &s : simulator->sent())
            if (s.bytes.contains(layout_notice) && s.steady_ms >= last_refresh_ms - 1100)
                unknown = true;
    }
    // Before the first Refresh there is no lock. Later one end must lie after the last real click
    // and not after now.
    bool enabled = last_refresh_ms < 0;
    for (qint64 end : std::as_const(ends)) {
        if (end > last_refresh_ms && end <= t)
            enabled = true;
        // Within 150 ms of an end, timer jitter decides which comes first, so the outcome cannot
        // be foretold and the click is left out.
        if (std::abs(end - t) <= 150)
            unknown = true;
    }
    if (unknown) {
        note(QStringLiteral("Refresh left out: its lock may or may not be over"));
        return;
    }
    // Noted for a click within the lock too, because its timer counts for the next prediction.
    refresh_clicks.append(t);
    if (enabled)
        script_answers(step.answers);
    button->click();
    if (!enabled) {
        note(QStringLiteral("Refresh within its lock: nothing"));
        return;
    }
    // Set to the time before the click, so an end that falls during the click still counts as
    // later.
    last_refresh_ms = t;
    expect_query_set(QStringLiteral("Refresh"));
}

// Picks a new entry in one of the nine boxes and expects the single command that the choice stands
// for.
void Runner::combo(const Step &step)
{
    static const char *names[] = {"comboBox_KM_Control",
                                  "comboBox_USB_Control",
                                  "comboBox_Select_Display_Mode",
                                  "comboBox_Enable_or_Disable_Cursor_Roll",
                                  "comboBox_Select_active_port",
                                  "comboBox_mouse_movement_resolution_setting_1",
                                  "comboBox_mouse_movement_resolution_setting_2",
                                  "comboBox_mouse_movement_resolution_setting_3",
                                  "comboBox_mouse_movement_resolution_setting_4"};
    // Runs parallel to the names above. The four resolution boxes share one field, so they are
    // compared and waived together.
    static const Field fields[] = {f_km, f_usb, f_mode, f_rolling, f_ports, f_resolution, f_resolution,
                                   f_resolution, f_resolution};
    auto *box = find<QComboBox>(names[step.combo]);
    const int count = box->count();
    // With fewer than two entries there is nothing else to choose, and the remainder below would
    // divide by zero for one entry.
    if (!box->isEnabled() || count < 2) {
        note(QStringLiteral("the combo box is disabled"));
        return;
    }
    const int current = box->currentIndex();
    // Cannot land on the present entry, as Qt reports no change for that. With 4 entries, entry 2
    // shown and a pick of 5: 5 % 3 = 2, and (2 + 1 + 2) % 4 = 1.
    const int index = current < 0 ? int(step.pick % quint32(count))
                                  : (current + 1 + int(step.pick % quint32(count - 1))) % count;
    QByteArray command;
    switch (step.combo) {
    case 0:
        command = "//c" + QByteArray::number(index + 1);
        break;
    case 1:
        command = "//u" + QByteArray::number(index + 1);
        break;
    case 2:
        command = index != 0 ? "//km" : "//ks";
        break;
    case 3:
        command = index != 0 ? "//o1" : "//o0";
        break;
    case 4:
        // The entries begin at two ports, so entry 0 sends "//D2" and entry 2 sends "//D4". The
        // Submit in drag relies on the same offset.
        command = "//D" + QByteArray::number(index + 2);
        break;
    default:
        // Boxes 5 to 8 are channels 1 to 4 and the entries count from 1: box 6 with entry 3 sends
        // "//CE 2 4".
        command = "//CE " + QByteArray::number(step.combo - 4) + ' ' + QByteArray::number(index + 1);
        break;
    }
    note(QStringLiteral("\"%1\" chosen").arg(box->itemText(index)));
    // Noted before the entry is set, so the change does not get a later time than the command it
    // causes.
    changes.append({field_bit(fields[step.combo]), now()});
    box->setCurrentIndex(index);
    expect({command}, QStringLiteral("combo box"));
    // The switch refuses a resolution past its thirteen.
    if (step.combo >= 5 && index + 1 > 13)
        waive("file_value_broken", field_bit(f_resolution), now(), QStringLiteral("resolution %1 refused").arg(index + 1));
}

// Moves one channel to a free cell and, if the step says so, submits the page. Without Submit the
// window and the switch differ on purpose, which a waiver records.
void Runner::drag(const Step &step)
{
    auto *table = find<QTableWidget>("tableWidget");
    const std::array<int, 4> before = page_cells(table);
    // The channel to move needs a cell to come from, and the checks below compare four known
    // cells.
    if (std::count(before.begin(), before.end(), 0) > 0) {
        note(QStringLiteral("the page has a channel missing; no drag"));
        return;
    }
    const int channel = int(step.pick % 4);
    QList<int> empty;
    // Looks for the cells no channel occupies. With four channels on sixteen cells some are always
    // free, so the remainder below has a divisor above zero.
    for (int cell = 1; cell <= 16; ++cell)
        if (std::find(before.begin(), before.end(), cell) == before.end())
            empty.append(cell);
    const int to = empty.at(int(step.pick_2 % quint32(empty.size())));
    const int from = before[channel];
    drag_item(table, (from - 1) / 4, (from - 1) % 4, (to - 1) / 4, (to - 1) % 4);
    // Read back from the table instead of worked out, so that the step goes on with what the page
    // really shows.
    const std::array<int, 4> after = page_cells(table);
    note(QStringLiteral("Channel %1 from cell %2 to %3; the page holds %4 %5 %6 %7")
             .arg(channel + 1).arg(from).arg(to).arg(after[0]).arg(after[1]).arg(after[2]).arg(after[3]));
    if (after != before)
        waive("layout_not_submitted", field_bit(f_layout), now(), QStringLiteral("cell moved"));
    changes.append({field_bit(f_layout), now()});
    if (!step.submit)
        return;
    // The two sums that mean four connected displays. They decide which box must appear and
    // whether a layout goes out at all.
    const bool touching = neighbour_sum(after) == 6 || neighbour_sum(after) == 8;
    required_boxes.append(touching ? QStringLiteral("Display topology has been updated")
                                   : QStringLiteral("Failed to update, connect all displays"));
    // Taken before the click, because the click returns after the box has closed, which may be
    // more than a second later.
    const qint64 t = now();
    find<QPushButton>("pushButtonSubmit")->click();
    if (!touching)
        return;
    // The command is built once its box is closed: from the page as it is then
    // (a layout read meanwhile moves it), with the port setting it restores.
    const std::array<int, 4> sent_cells = page_cells(table);
    // Entry 2 is four ports. With another setting the layout is wrapped in two commands: entry 0
    // gives "//D4", the layout, then "//D2".
    const int ports = find<QComboBox>("comboBox_Select_active_port")->currentIndex();
    if (sent_cells != after)
        note(QStringLiteral("the page moved while the box was open: %1 %2 %3 %4")
                 .arg(sent_cells[0]).arg(sent_cells[1]).arg(sent_cells[2]).arg(sent_cells[3]));
    if (ports != 2)
        expect({"//D4"}, QStringLiteral("Submit"), t);
    expect({topology_of(sent_cells)}, QStringLiteral("Submit"), t);
    if (ports != 2)
        expect({"//D" + QByteArray::number(ports + 2)}, QStringLiteral("Submit"), t);
    // Window and switch agree on the layout again, so layout waivers begun before the click end
    // here. One begun while the box was open stays.
    clearings.append({now(), {t, field_bit(f_layout)}});
    // The layout reached the switch once the box was closed.
    changes.append({field_bit(f_layout), now()});
}

// Types the two values as planned, good or bad. The window is expected to send them unchanged, so
// the command is required in both cases and a refusal by the switch is met with a waiver.
void Runner::parking(const Step &step)
{
    find<QLineEdit>("lineEdit_MouseParking_x")->setText(QString::fromLatin1(step.x));
    find<QLineEdit>("lineEdit_MouseParking_y")->setText(QString::fromLatin1(step.y));
    changes.append({field_bit(f_parking), now()});
    find<QPushButton>("pushButton_Apply_mouse_parking")->click();
    expect({"//MP " + step.x + ' ' + step.y}, QStringLiteral("parking Apply"));
    // One value outside 0 to 100 is enough: the switch then keeps its old parking while the page
    // shows what was typed.
    if (!number_in(step.x, 0, 100) || !number_in(step.y, 0, 100))
        waive("parking_refused", field_bit(f_parking), now(), QStringLiteral("parking refused"));
}

// Covers the accepted input and the three kinds the window turns down. A refused one must show its
// box and send nothing; an accepted one sends the setting and brings a query set 800 ms later.
void Runner::custom(const Step &step)
{
    auto *selector = find<QComboBox>("comboBox_number_of_setting");
    // Changed only when needed; the inputs typed further down belong to the setting chosen here.
    if (selector->currentIndex() != step.setting)
        selector->setCurrentIndex(step.setting);
    QComboBox *first = resolution_box(0);
    QByteArray name = step.name;
    QString message;
    switch (step.input) {
    case Custom_input::valid: {
        // A name neither on the page nor on the switch.
        const auto taken = [&](const QByteArray &candidate) {
            // The first resolution box stands for the page, as its list holds the custom names
            // too. Names are trimmed there because the entries may carry blanks or line ends.
            for (int i = 0; i < first->count(); ++i)
                if (first->itemText(i).trimmed() == QString::fromLatin1(candidate))
                    return true;
            for (const auto &c : simulator->state().custom)
                if (c.name == candidate)
                    return true;
            return false;
        };
        // Lengthens the name until it is free: a name in use gets one Z, and if that is in use as
        // well a second one.
        while (taken(name))
            name += 'Z';
        break;
    }
    case Custom_input::clash: {
        // Adds 1 to 3 around the four settings, so it differs from the chosen one: setting 3 with
        // pick 4 gives (3 + 1 + 1) % 4 = 1. The custom names begin at entry 9 of the list, so that
        // one stands at entry 10.
        const int other = (step.setting + 1 + int(step.pick % 3)) % 4;
        // Another setting's name typed in lower case; a fixed item when there is none.
        if (first->count() > 9 + other && !first->itemText(9 + other).endsWith(u'\r')
            && !first->itemText(9 + other).isEmpty())
            name = first->itemText(9 + other).toLower().toUtf8();
        else
            name = "4k";
        message = QStringLiteral("This custom name already exists");
        break;
    }
    case Custom_input::x_out_of_range:
        message = QStringLiteral("Mouse Speed Range is between 1-500");
        break;
    case Custom_input::no_name:
        message = QStringLiteral("Enter name of setting");
        break;
    }
    find<QLineEdit>(custom_widget("lineEdit_Mouse_Movement_Name"))->setText(QString::fromUtf8(name));
    find<QLineEdit>(custom_widget("lineEdit_Mouse_Movement_X"))->setText(QString::fromLatin1(step.x));
    find<QLineEdit>(custom_widget("lineEdit_Mouse_Movement_Y"))->setText(QString::fromLatin1(step.y));
    note(QStringLiteral("custom C%1 typed \"%2\" %3 %4")
             .arg(step.setting + 1).arg(QString::fromUtf8(name), QString::fromLatin1(step.x), QString::fromLatin1(step.y)));
    // A message means the input is refused. The step ends before any answers are scripted, since
    // no query set follows.
    if (!message.isEmpty()) {
        required_boxes.append(message);
        find<QPushButton>(custom_widget("pushButton_Submit_Custom_Mouse_Movement_Settings"))->click();
        return;
    }
    // Placed before the click, although the query set it shapes comes 800 ms after.
    script_answers(step.answers);
    const QByteArray digit = QByteArray::number(step.setting + 1);
    const QByteArray rest = ' ' + step.x + ' ' + step.y + ' ' + name + ' ';
    // The setting's marker is the digit after "//MM C", or "C" and the digit.
    expect({"//MM C" + digit + rest, "//MM CC" + digit + rest}, QStringLiteral("custom Submit"));
    changes.append({field_bit(f_custom_items) | field_bit(f_custom_labels), now()});
    // Remembered for expect_load_lines: a Submit between the two parts of a load leaves the file's
    // labels out of date.
    custom_submits.append(now());
    find<QPushButton>(custom_widget("pushButton_Submit_Custom_Mouse_Movement_Settings"))->click();
    // Counted from after the click, as the window's own timer starts during it.
    expect_query_set(QStringLiteral("refresh 800 ms after the custom Submit"), now() + 800);
    quiet_from_ms = std::max(quiet_from_ms, now() + 800 + quiet_margin_ms);
}

// Prepares a file, whole or damaged in one place, and has the window load it. The first part goes
// out during the click and its expectations are set here; the second follows 2000 ms later and is
// worked out in expect_second_parts.
void Runner::load(const Step &step)
{
    const qint64 t = now();
    if (step.variant == File_variant::cancelled) {
        // Queued before the click, which does not return while the file dialog is open. A dialog
        // of another kind is closed so that the step cannot hang.
        driver->on_next_dialog([](QWidget *dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(dialog))
                files->reject();
            else
                Modal_driver::close_window(dialog);
        });
        script_answers(step.answers);
        find<QPushButton>("pushButton_Load_Settings_File")->click();
        expect_query_set(QStringLiteral("cancelled load"));
        // Entered although nothing was loaded, because a cancelled load can still be the latest
        // one when an older load's second part falls due.
        loads.append({t, now(), true, {}});
        // The network windows arm the second part all the same; it finds nothing.
        quiet_from_ms = std::max(quiet_from_ms, now() + 2000 + quiet_margin_ms);
        return;
    }
    QList<QByteArray> lines;
    // Before the first save step there is no saved file, and the load falls back to a built one.
    const bool from_saved = step.source == File_source::saved && !saved_file.isEmpty();
    if (from_saved) {
        QFile file(saved_file);
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray text = file.readAll();
            // The lines are split at "\n" alone; a carriage return left in place would become part
            // of the value.
            text.replace("\r\n", "\n");
            lines = text.split('\n');
            // The newline at the end of the file leaves an empty last piece, which would come back
            // as a blank line when the content is joined.
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
        }
    }
    // Also catches a saved file that could not be read or was empty.
    if (lines.isEmpty())
        lines = file_lines(step.file_state, quor);
    // The index of the damaged line; -1 leaves the content whole, which happens when the line to
    // drop lies past the end or the key is not found.
    int changed = -1;
    if (step.variant == File_variant::line_missing && step.line < lines.size()) {
        changed = step.line;
    } else if (step.variant == File_variant::broken_value) {
        // The first line that begins with the key, or -1.
        const auto line_of = [&lines](const QByteArray &key) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines.at(i).startsWith(key))
                    return i;
            return -1;
        };
        switch (step.broken) {
        case Broken::not_a_number:
        case Broken::short_custom: {
            const Broken_line broken = broken_line(step);
            changed = line_of(broken.key);
            if (changed >= 0)
                lines[changed] = broken.key + broken.value;
            break;
        }
        case Broken::grid: {
            // Channels 1 and 2 on one cell, the coordinates lines as they were.
            changed = line_of("Grid settings: ");
            std::array<int, 4> cells{};
            // The split took the newline away, so it is put back for file_value. A line that holds
            // no whole layout is left as it is.
            if (changed >= 0 && whole_layout(file_value("Grid settings: ", lines.at(changed) + '\n'), &cells)) {
                // Layout 1 2 3 4 becomes 1 1 3 4. The coordinates lines still give four cells, so
                // the two no longer agree and the grid line is not expected to go out.
                cells[1] = cells[0];
                lines[changed] = "Grid settings: " + topology_of(cells);
            }
            break;
        }
        }
    }
    if (step.variant == File_variant::line_missing && changed >= 0)
        lines.removeAt(changed);
    QByteArray content;
    for (const QByteArray &line : lines)
        content += line + '\n';
    const QString path = files.filePath(QStringLiteral("load_%1.txt").arg(++file_number));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        note(QStringLiteral("the file could not be written"));
        return;
    }
    // Written out before the window opens the file under the same name.
    file.close();
    note(QStringLiteral("file %1: %2").arg(from_saved ? QStringLiteral("as saved") : QStringLiteral("built"),
                                          printable(content)));

    // Both times are the moment before the click, since the first part runs inside it.
    expect_load_lines(content, 1, t, t, false);
    // A whole file built from the plan must load without an error box. A damaged one may show it,
    // and so may a saved one, whose values came from the page.
    if (step.variant != File_variant::whole || from_saved)
        permitted_boxes.insert(apply_error);

    driver->on_next_dialog([path](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files) {
            Modal_driver::close_window(dialog);
            return;
        }
        files->selectFile(path);
        // accept is protected in QFileDialog but public in QDialog, so the call goes through the
        // base class.
        static_cast<QDialog *>(files)->accept();
    });
    find<QPushButton>("pushButton_Load_Settings_File")->click();
    // Evaluated after the click has returned, so now() is the end of the first part. The second
    // part is timed from it.
    loads.append({t, now(), false, content});
    // The second part, and the Quor's lines after its box.
    quiet_from_ms = std::max(quiet_from_ms, now() + 2000 + 300 + quiet_margin_ms);
}

// Goes through the lines one part of a load handles, expecting a command for each that is sent and
// waiving the fields of lines that are missing or refused. first_part_ms is the click of that
// load; maybe marks a second part that may not have run, which makes its commands optional.
void Runner::expect_load_lines(const QByteArray &content, int part, qint64 due, qint64 first_part_ms, bool maybe)
{
    // What a part sends, in its order; the Quor's last three follow the box.
    struct Line_id
    {
        // The text in front of the value, blank included; file_value, fields_of_line and
        // switch_takes are asked with the same key.
        const char *key;
        // False for lines that change the page without a command, such as the labels. They still
        // count as changes and can still be missing.
        bool sent;
        bool after_box = false; // the Quor's, once "Settings file applied" is closed
    };
    static const QList<Line_id> part_1{{"KM Control: ", true},
                                       {"Custom mouse movement setting 1: ", true},
                                       {"Custom mouse movement setting 2: ", true},
                                       {"Custom mouse movement setting 3: ", true},
                                       {"Custom mouse movement setting 4: ", true},
                                       {"Resolution channel 1: ", true},
                                       {"Resolution channel 2: ", true},
                                       {"Resolution channel 3: ", true},
                                       {"Resolution channel 4: ", true}};
    QList<Line_id> ids = part == 1 ? part_1
                                   : QList<Line_id>{{"USB Control: ", true},
                                                    {"Limit Ports: ", true},
                                                    {"Cursor Rolling: ", true},
                                                    {"Mouse Parking: ", true},
                                                    {"Grid settings: ", true},
                                                    {"Buzzer: ", true},
                                                    {"Data from mouse movement label 1: ", false},
                                                    {"Data from mouse movement label 2: ", false},
                                                    {"Data from mouse movement label 3: ", false},
                                                    {"Data from mouse movement label 4: ", false}};
    if (part == 2) {
        if (quor) {
            ids.append({"Audio settings: ", true, true});
            ids.append({"Audio chacked state: ", false, true});
        }
        // On the Quor the mode follows the box like the audio; on the other models it goes out
        // with the rest.
        ids.append({"Mouse Mode: ", true, quor});
    }
    // The grid line goes out only when it places the channels where the
    // coordinates lines do; otherwise nothing of the layout changes.
    const QByteArray grid = file_value("Grid settings: ", content);
    std::array<int, 4> from_grid{};
    const bool whole = whole_layout(grid, &from_grid);
    std::array<int, 4> from_coordinates{};
    // Once one channel fails, the flag stays false and the remaining channels get 0. Rows and
    // columns count from 0, so row 1, column 2 is cell 7.
    bool coordinates_whole = true;
    for (int k = 0; k < 4; ++k) {
        int row = 0;
        int column = 0;
        coordinates_whole = coordinates_whole
            && read_coordinates(content, "Coordinates channel " + QByteArray::number(k + 1) + ": ", &row, &column)
            && row >= 0 && row <= 3 && column >= 0 && column <= 3;
        from_coordinates[k] = coordinates_whole ? row * 4 + column + 1 : 0;
    }
    const bool layouts_agree = whole && coordinates_whole && from_grid == from_coordinates;
    // The Quor's last lines are due when the box shown for this load closes. The search allows 10
    // ms before the due moment for timer jitter, and without such a box the plain due time stands.
    qint64 box_closed = due;
    for (const Modal_driver::Message &m : std::as_const(messages))
        if (m.text == file_applied && m.shown_ms >= due - 10) {
            // A box still open counts as closing now, which places the lines after everything
            // recorded.
            box_closed = m.hidden_ms < 0 ? now() : m.hidden_ms;
            break;
        }
    for (const Line_id &id : std::as_const(ids)) {
        const QByteArray key(id.key);
        const qint64 line_due = id.after_box ? box_closed : due;
        const QByteArray value = file_value(key, content);
        const Fields fields = fields_of_line(key);
        // Also false for a grid line that disagrees with the coordinates, so no command is
        // demanded for it.
        const bool sent = id.sent && !(key == "Grid settings: " && !layouts_agree);
        changes.append({fields, line_due});
        if (sent) {
            expect({value}, QStringLiteral("load part %1").arg(part), line_due);
            expected.last().optional = maybe;
        }
        // Two ways to differ: with no line the window has no value to send, and with a refused
        // value the switch keeps what it had. A line that is not sent cannot be refused, so the
        // second case asks for sent.
        if (!content.contains(key))
            waive("file_line_missing", fields, line_due, QStringLiteral("no \"%1\" line").arg(QString::fromLatin1(key)));
        else if (sent && !switch_takes(key, value))
            waive("file_value_broken", fields, line_due, QStringLiteral("\"%1\" refused").arg(printable(key + value)));
    }
    if (part == 1)
        return;
    // A second part that surely ran must end with its box; a doubtful one may.
    if (maybe)
        permitted_boxes.insert(file_applied);
    else
        required_boxes.append(file_applied);
    // The labels come 2000 ms after the settings they describe went out.
    for (int k = 1; k <= 4; ++k) {
        const QByteArray key = "Custom mouse movement setting " + QByteArray::number(k) + ": ";
        // The custom command went out in the first part. If it was missing or refused, the switch
        // keeps its old setting while the page shows the file's label.
        if (!content.contains(key) || !switch_takes(key, file_value(key, content)))
            waive("file_labels_apart", field_bit(f_custom_labels), due, QStringLiteral("C%1 refused").arg(k));
    }
    // The Submit gave the switch a newer setting than the file's, and the labels of the second
    // part then overwrite its name on the page.
    for (qint64 submitted : std::as_const(custom_submits))
        if (submitted >= first_part_ms && submitted <= due)
            waive("file_labels_apart", field_bit(f_custom_labels), due, QStringLiteral("a custom Submit in between"));
}

// Done after the run, because which load a timer finds depends on clicks that came after it was
// armed.
void Runner::expect_second_parts()
{
    // Each load arms the second part 2000 ms after its first (the Nelo window
    // only when a file was chosen); it applies what was loaded last, if that
    // load chose a file and has finished its first part.
    for (const Load &armed : std::as_const(loads)) {
        if (armed.cancelled && plan.model == "Nelo")
            continue;
        const qint64 fires = armed.ended_ms + 2000;
        // Pointers into the list are compared below. The list is read as const so that it cannot
        // detach, and nothing is added to it meanwhile.
        const Load *latest = nullptr;
        // Loads stand in click order, so the last one that passes is the newest clicked by the
        // time the timer fires.
        for (const Load &load : std::as_const(loads))
            if (load.clicked_ms <= fires)
                latest = &load;
        // A cancelled newest load leaves nothing to apply, also for the timer of an earlier one.
        if (!latest || latest->cancelled)
            continue;
        // Due while the latest load runs its first part (which clears what was
        // loaded), the timer fires inside it or once the thread is free: the
        // second part runs or not.
        const bool inside = fires >= latest->clicked_ms - 5 && fires <= latest->ended_ms + 20;
        if (latest->ended_ms > fires && !inside)
            continue;
        // An earlier load's timer leaves it to the latest load's own.
        if (&armed != latest)
            continue;
        // With load A ended at 1000 and load B running from 2500 to 2600, A's timer at 3000 finds
        // B as the newest and is passed over. B's own at 4600 brings the second part, with B's
        // content.
        expect_load_lines(latest->content, 2, fires, latest->clicked_ms, inside);
    }
}

// Saves through the dialog and then reads the file back, checking that the four custom lines and
// their label lines tell the same.
void Runner::save()
{
    const QString path = files.filePath(QStringLiteral("saved_%1.txt").arg(++file_number));
    driver->on_next_dialog([path](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files) {
            Modal_driver::close_window(dialog);
            return;
        }
        files->selectFile(path);
        // Keeps a question about overwriting from opening as a second dialog.
        files->setOption(QFileDialog::DontConfirmOverwrite);
        static_cast<QDialog *>(files)->accept();
    });
    expect({"//rl"}, QStringLiteral("Create Settings File"));
    required_boxes.append(QStringLiteral("File saved"));
    find<QPushButton>("pushButton_Create_Settings_File")->click();
    // Set after the click, which returns once the file is written and its box is closed.
    saved_file = path;
    // Each custom line should say what its label line says.
    QFile file(path);
    saved_file_consistent = true;
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray content = file.readAll();
        content.replace("\r\n", "\n");
        for (int k = 1; k <= 4; ++k) {
            const QByteArray n = QByteArray::number(k);
            const QByteArray custom = file_value("Custom mouse movement setting " + n + ": ", content);
            QByteArray label = file_value("Data from mouse movement label " + n + ": ", content);
            // The custom line is this prefix followed by the label: "//MM C2 10 20 Fast" goes with
            // the label "10 20 Fast".
            const QByteArray prefix = "//MM C" + n + ' ';
            // A label too short for X and Y gives no custom command.
            if (label.size() < 4 && custom.isEmpty())
                continue;
            if (!custom.startsWith(prefix) || custom.mid(prefix.size()) != label) {
                saved_file_consistent = false;
                differences.append(QStringLiteral("saved: custom line %1 \"%2\" against label \"%3\"")
                                       .arg(k).arg(printable(custom), printable(label)));
            }
        }
    }
}

// Clicks the planned boxes in turn, then submits. One click can change other boxes, so the
// expected command is read from the page afterwards and not from the list of clicks.
void Runner::audio(const Step &step)
{
    static const char *boxes[] = {"checkBox_ALL", "checkBox_FOLLOW", "checkBox_ch1",
                                  "checkBox_ch2", "checkBox_ch3", "checkBox_ch4"};
    for (int click : step.clicks)
        find<QCheckBox>(boxes[click])->click();
    // The command the boxes now on the page ask for: ALL, else FOLLOW, else the channels.
    QByteArray command;
    if (find<QCheckBox>("checkBox_ALL")->isChecked()) {
        command = "//a 0";
    } else if (find<QCheckBox>("checkBox_FOLLOW")->isChecked()) {
        command = "//a f";
    } else {
        command = "//a";
        // Channels are appended in rising order: channels 1 and 3 checked give "//a 1 3". With
        // none checked the bare command becomes "//a x".
        for (int k = 0; k < 4; ++k)
            if (find<QCheckBox>(boxes[k + 2])->isChecked())
                command += ' ' + QByteArray::number(k + 1);
        if (command == "//a")
            command = "//a x";
    }
    changes.append({field_bit(f_audio), now()});
    find<QPushButton>("pushButton_AudioSubmit")->click();
    expect({command}, QStringLiteral("Audio Submit"));
    note(QStringLiteral("sent %1").arg(QString::fromLatin1(command)));
}

// Takes the button as the window offers it. A disabled one is noted and no command is expected.
void Runner::beep(const Step &step)
{
    auto *button = find<QPushButton>(step.on ? "pushButton_ON_Beep" : "pushButton_OFF_Beep");
    if (!button->isEnabled()) {
        note(QStringLiteral("the button is disabled"));
        return;
    }
    changes.append({field_bit(f_buzzer), now()});
    button->click();
    expect({step.on ? "//B1" : "//B0"}, QStringLiteral("beep"));
}

// Tells whether the box's time on screen overlaps the given span; one not closed yet counts as
// open without end. It reads the copied messages, so it serves the analysis and not the steps.
bool Runner::box_open_at(const QString &text, qint64 from_ms, qint64 to_ms) const
{
    for (const Modal_driver::Message &m : messages)
        if (m.text == text && m.shown_ms <= to_ms && (m.hidden_ms < 0 || m.hidden_ms >= from_ms))
            return true;
    return false;
}

// Runs the whole sequence: start, steps, rest, analysis. A start that already shows a difference
// skips the steps, because later results would say nothing about them.
Outcome Runner::run()
{
    QElapsedTimer clock;
    clock.start();
    const bool started = start();
    if (outcome.skipped) {
        window.reset();
        return outcome;
    }
    if (!started)
        differences.append(QStringLiteral("the window did not fill and come to rest after it was built"));
    if (started) {
        // check_fields reads these copies, so they are filled for the check after the start too;
        // analyse replaces them later.
        messages = driver->messages;
        received = simulator->received();
        sent = simulator->sent();
        steps_began_ms = now();
        check_fields(QStringLiteral("after the start"));
        if (!driver->messages.isEmpty())
            differences.append(QStringLiteral("after the start: boxes shown: ") + driver->texts().join(QStringLiteral(", ")));
    }
    // The manner of answering switches from the start's to the plan's here, and the records are
    // cut off at this point so that the start's traffic is not taken for the steps'.
    if (differences.isEmpty()) {
        simulator->set_udp_datagram_per_answer(plan.datagram_per_answer);
        simulator->clear_received();
        sent_base = simulator->sent().size();
        message_base = driver->messages.size();
        hold_boxes(true);
        steps_began_ms = now();
        for (const Step &step : std::as_const(plan.steps)) {
            const qint64 due = steps_began_ms + step.at_ms;
            // A step whose moment has passed, for example because a box was held, runs at once.
            // The extra second gives the wait room when the event loop is slow.
            if (now() < due)
                spin_until([this, due] { return now() >= due; }, int(due - now()) + 1000);
            // The timers that fell due during the last step run before the next:
            // no user acts in the same instant.
            spin(1);
            run_step(step);
        }
        // A window that does not settle is a difference in itself, and the analysis still runs so
        // that the report has its details.
        if (!wait_quiet(30000))
            differences.append(QStringLiteral("the window never came to rest"));
        hold_boxes(false);
        analyse();
    }
    // Differences decide here, while findings already in the outcome are kept and added to.
    outcome.passed = outcome.passed && differences.isEmpty();
    outcome.findings += differences;
    if (!outcome.passed)
        outcome.report = report();
    // The report is made before this, and the window goes first because it still uses the driver
    // and the simulator's link.
    window.reset();
    driver.reset();
    simulator.reset();
    outcome.duration_ms = clock.elapsed();
    return outcome;
}

// The order matters. The layout re-reads need the classified reads, the second parts need the
// copied messages, and check_commands grants waivers that check_boxes looks for. check_fields
// comes last because it weighs the waivers and clearings gathered by the others.
void Runner::analyse()
{
    const QList<Switch_simulator::Sent> all_sent = simulator->sent();
    // Cut at the base index, whereas the received commands were cleared before the steps and are
    // taken whole.
    sent = all_sent.mid(sent_base);
    received = simulator->received();
    messages = driver->messages.mid(message_base);
    classify_reads();
    classify_layout_rereads();
    expect_second_parts();
    check_commands();
    check_boxes();
    check_fields(QStringLiteral("after the steps"));
    // Bytes left unread mean that the window stopped listening, which the fields alone might not
    // show.
    if (probe->unread_serial_bytes() > 0)
        differences.append(QStringLiteral("the serial port holds %1 bytes the window never read")
                               .arg(probe->unread_serial_bytes()));
    if (probe->datagram_pending())
        differences.append(QStringLiteral("the UDP socket holds datagrams the window never read"));
}

// Decides for each query set whether the window surely parsed all three answers together. In doubt
// a read is incomplete, which costs a waiver but raises no false difference.
void Runner::classify_reads()
{
    const int link = link_number();
    // The query sets the switch got, by their "//??".
    for (qsizetype i = 0; i < received.size(); ++i) {
        if (received.at(i).link != link || chop_cr(received.at(i).bytes) != "//??")
            continue;
        Read read;
        read.asked_ms = received.at(i).steady_ms;
        const qint64 asked = read.asked_ms;
        // The answers to this set: the first after each of its commands.
        static const QByteArray commands[] = {"//rl", "//??", "//BP"};
        bool all_answered = true;
        for (int k = 0; k < 3; ++k) {
            // The set's own command: the nearest before its "//??" ("//BP" after it).
            qint64 command_at = -1;
            if (k < 2) {
                for (qsizetype j = i; j >= 0 && j >= i - 2 && command_at < 0; --j)
                    if (chop_cr(received.at(j).bytes) == commands[k])
                        command_at = received.at(j).steady_ms;
            } else {
                for (qsizetype j = i; j < received.size() && j <= i + 1 && command_at < 0; ++j)
                    if (chop_cr(received.at(j).bytes) == commands[k])
                        command_at = received.at(j).steady_ms;
            }
            bool found = false;
            for (const auto &s : sent) {
                // A command that was not found leaves its answer missing. The millisecond of slack
                // is for stamps taken on either side of one moment.
                if (s.link != link || s.steady_ms < command_at - 1 || command_at < 0)
                    continue;
                // One text can answer several commands, whose names then stand here with blanks
                // between them.
                if (!s.answer_to.split(' ').contains(commands[k]))
                    continue;
                // Keeps the first piece's time, while answered_ms waits for the last one. An
                // answer whose last piece did not go out counts as missing.
                if (read.built_ms[k] < 0)
                    read.built_ms[k] = s.steady_ms;
                if (s.last_piece) {
                    read.answered_ms[k] = s.steady_ms;
                    found = true;
                    break;
                }
            }
            all_answered = all_answered && found;
        }
        // The first text after the query set starts the wait (serial), or is the answers (UDP).
        qint64 first_text = -1;
        QByteArray first_answers;
        for (const auto &s : sent)
            if (s.link == link && s.steady_ms >= asked - 2) {
                first_text = s.steady_ms;
                first_answers = s.answer_to;
                break;
            }
        bool ambiguous = false;
        // A text sent 2 to 12 ms before the set may have reached the window just after it and
        // started the wait, so the moment of the parse is uncertain.
        for (const auto &s : sent)
            if (s.link == link && s.steady_ms >= asked - 12 && s.steady_ms < asked - 2)
                ambiguous = true;
        QStringList why;
        if (!all_answered)
            why.append(QStringLiteral("an answer did not come"));
        if (ambiguous)
            why.append(QStringLiteral("a text crossed the query set"));
        if (plan.link == Link::serial) {
            // With a first text at 5020 the parse comes at 6020. Answers finished by 5920 are
            // surely in; a later one makes the read incomplete.
            read.parse_ms = first_text < 0 ? -1 : first_text + parse_wait_ms;
            for (int k = 0; k < 3; ++k)
                if (read.answered_ms[k] > first_text + parse_margin_ms)
                    why.append(QStringLiteral("an answer came %1 ms after the first text")
                                   .arg(read.answered_ms[k] - first_text));
            // A notice shortly before the set or up to the parse makes the window drop what it has
            // gathered, answers included.
            for (const auto &s : sent)
                if (s.link == link && s.bytes.contains(layout_notice) && s.steady_ms >= asked - 20
                    && s.steady_ms <= read.parse_ms + 50)
                    why.append(QStringLiteral("a layout notice emptied the buffer"));
        } else {
            // There is no wait over UDP: the first datagram is parsed as it arrives, so it must
            // hold the three answers by itself.
            read.parse_ms = first_text;
            const QByteArrayList answered = first_answers.split(' ');
            if (!(answered.contains("//rl") && answered.contains("//??") && answered.contains("//BP")))
                why.append(QStringLiteral("the first datagram was not all the answers"));
            // The first datagram after a layout notice is the layout re-read's.
            const QByteArray *before_first = nullptr;
            for (const auto &s : sent) {
                if (s.link != link)
                    continue;
                // Stops at the answers, which leaves before_first on the last text of this link
                // sent ahead of them, or null.
                if (s.steady_ms >= asked - 2)
                    break;
                before_first = &s.bytes;
            }
            if (before_first && before_first->contains(layout_notice))
                why.append(QStringLiteral("a layout re-read took the answers"));
            // Behind a box opened in the read slot the window reads later what
            // queued meanwhile, older texts first.
            for (const Modal_driver::Message &m : std::as_const(messages))
                if (m.text == parse_error && m.shown_ms <= first_text && (m.hidden_ms < 0 || m.hidden_ms >= first_text))
                    why.append(QStringLiteral("the answers came behind a box"));
        }
        // Another query set before this one's parse empties the buffer.
        for (qsizetype j = i + 1; j < received.size(); ++j)
            if (chop_cr(received.at(j).bytes) == "//??" && received.at(j).steady_ms <= read.parse_ms + 50
                && plan.link == Link::serial)
                why.append(QStringLiteral("another query set came before the parse"));
        // Without an answer there is no parse to time. The present moment puts the resulting
        // waiver after the reads that did finish.
        if (read.parse_ms < 0)
            read.parse_ms = now();
        read.complete = why.isEmpty();
        read.why = why.join(QStringLiteral(", "));
        reads.append(read);
    }
    // An earlier set's parse that falls inside this set's wait takes this
    // set's answers from the buffer and empties it.
    for (Read &later : reads)
        for (const Read &earlier : std::as_const(reads))
            if (plan.link == Link::serial && earlier.asked_ms < later.asked_ms && earlier.parse_ms > later.asked_ms - 5
                && earlier.parse_ms < later.parse_ms && later.complete) {
                // Set A with its first text at 20 parses at 1020. Set B asked at 900 with a first
                // text at 920 would parse at 1920, but A's parse has taken its answers by then.
                // The first reason found is kept.
                later.complete = false;
                later.why = QStringLiteral("an earlier set's parse took the answers");
            }
}

// Finds for each layout notice the "//BP" the window sent and judges whether its answer was
// decoded. Success ends older layout waivers, failure grants a new one.
void Runner::classify_layout_rereads()
{
    const int link = link_number();
    for (const auto &notice : std::as_const(sent)) {
        if (notice.link != link || !notice.bytes.contains(layout_notice))
            continue;
        // The window's "//BP" for it: one not inside a query set.
        qint64 asked = -1;
        for (qsizetype j = 0; j < received.size(); ++j) {
            const auto &r = received.at(j);
            if (r.link != link || r.steady_ms < notice.steady_ms || chop_cr(r.bytes) != "//BP")
                continue;
            if (j > 0 && chop_cr(received.at(j - 1).bytes) == "//??")
                continue;
            asked = r.steady_ms;
            break;
        }
        // A re-read that fails shows the same box as a failed parse, so the box is allowed
        // whenever a layout notice went out.
        permitted_boxes.insert(parse_error);
        if (asked < 0) {
            waive("layout_reread_incomplete", field_bit(f_layout), notice.steady_ms, QStringLiteral("no //BP went"));
            continue;
        }
        bool complete = true;
        if (plan.link == Link::serial) {
            bool answered = false;
            for (const auto &s : sent)
                if (s.link == link && s.steady_ms >= asked - 1 && s.answer_to.split(' ').contains("//BP")
                    && s.last_piece) {
                    // The same margin as for a parse: the answer must be finished 900 ms after the
                    // notice, because the decode comes at 1000.
                    answered = s.steady_ms <= notice.steady_ms + parse_margin_ms;
                    // A layout sent after this answer and before the decode is put back.
                    Read reread;
                    reread.asked_ms = asked;
                    reread.parse_ms = notice.steady_ms + parse_wait_ms;
                    reread.complete = true;
                    reread.answered_ms[2] = s.steady_ms;
                    reread.built_ms[2] = s.steady_ms;
                    rereads.append(reread);
                    break;
                }
            complete = answered;
            // A query set asked during the wait shares the buffer with the re-read, so it is not
            // certain what the decode finds.
            for (const Read &read : std::as_const(reads))
                if (read.asked_ms >= notice.steady_ms - 5 && read.asked_ms <= notice.steady_ms + parse_wait_ms + 50)
                    complete = false;
            // A second notice within the wait empties the buffer and begins the re-read anew.
            for (const auto &s : sent)
                if (&s != &notice && s.link == link && s.bytes.contains(layout_notice)
                    && s.steady_ms > notice.steady_ms && s.steady_ms <= notice.steady_ms + parse_wait_ms + 50)
                    complete = false;
        } else {
            complete = false;
            for (const auto &s : sent)
                if (s.link == link && s.steady_ms >= asked - 2) {
                    // The first datagram sent after the request is what the window decodes, so
                    // that one has to be the layout's answer.
                    complete = s.answer_to.split(' ').contains("//BP");
                    break;
                }
        }
        // Ends the layout waivers that began before the request. A cell moved after it is not
        // covered, as its waiver is newer than the question.
        if (complete)
            clearings.append({notice.steady_ms + parse_wait_ms, {asked, field_bit(f_layout)}});
        else
            waive("layout_reread_incomplete", field_bit(f_layout), notice.steady_ms, QStringLiteral("re-read incomplete"));
    }
}

// Pairs each expected command with one received. Required ones left over and received ones nobody
// expected become differences; the order of the commands is not checked.
void Runner::check_commands()
{
    // A layout notice asks for the layout again; two that come together are
    // read as one text and ask once.
    qint64 last_notice = -1000;
    for (const auto &s : std::as_const(sent)) {
        if (!s.bytes.contains(layout_notice))
            continue;
        expect({"//BP"}, QStringLiteral("layout notice"), s.steady_ms);
        // Within 50 ms of the previous notice the two may be one text to the window, so the second
        // request may come or not.
        if (s.steady_ms - last_notice <= 50)
            expected.last().optional = true;
        last_notice = s.steady_ms;
    }
    // While an apply's error box is open, writing is off.
    for (Expected &e : expected)
        // A text read while the box was open, also one that came just before it.
        if (box_open_at(apply_error, e.due_ms, e.due_ms + 30))
            e.optional = true;

    QList<QPair<QByteArray, qint64>> got;
    for (const auto &r : std::as_const(received))
        got.append({chop_cr(r.bytes), r.steady_ms});
    // A received command serves one expectation, so two clicks need two commands even when the
    // bytes are the same.
    QList<bool> used(got.size(), false);
    QStringList missing;
    // The ones that must come first, then the ones that may.
    for (int pass = 0; pass < 2; ++pass) {
        // With one "//BP" received and two expected, one of them optional, the required one takes
        // it in the first pass and the optional one goes without.
        for (const Expected &e : std::as_const(expected)) {
            if (e.optional != (pass == 1))
                continue;
            // Of the received commands that fit, the one closest to the due moment is taken; on a
            // tie the earlier stays.
            int best = -1;
            for (int i = 0; i < got.size(); ++i) {
                if (used.at(i) || !e.forms.contains(got.at(i).first))
                    continue;
                // The one nearest its moment.
                if (best < 0 || std::abs(got.at(i).second - e.due_ms) < std::abs(got.at(best).second - e.due_ms))
                    best = i;
            }
            if (best >= 0) {
                used[best] = true;
                continue;
            }
            if (!e.optional) {
                missing.append(QStringLiteral("\"%1\" (%2, at %3 ms)")
                                   .arg(printable(e.forms.first()), e.cause).arg(relative(e.due_ms)));
            } else if (e.forms.first() == "//??" || e.forms.first() == "//BP") {
                // Dropped: the reads it asked for do not come.
                waive("writing_off_while_applying", e.forms.first() == "//BP" ? field_bit(f_layout) : parsed_fields,
                      e.due_ms, QStringLiteral("%1 dropped").arg(QString::fromLatin1(e.forms.first())));
            }
        }
    }
    // What no expectation has claimed: the window sent something without cause, or sent it too
    // often.
    QStringList extra;
    for (int i = 0; i < got.size(); ++i)
        if (!used.at(i))
            extra.append(QStringLiteral("\"%1\" at %2 ms").arg(printable(got.at(i).first)).arg(relative(got.at(i).second)));
    if (!missing.isEmpty())
        differences.append(QStringLiteral("commands the steps cause that the switch never got: ") + missing.join(QStringLiteral(", ")));
    if (!extra.isEmpty())
        differences.append(QStringLiteral("commands the switch got that no step caused: ") + extra.join(QStringLiteral(", ")));
}

// Runs after check_commands, which may have waived a dropped query; such a query and an incomplete
// read both permit the parse error box.
void Runner::check_boxes()
{
    for (const Read &read : std::as_const(reads))
        if (!read.complete)
            permitted_boxes.insert(parse_error);
    for (const Waiver &w : std::as_const(waivers))
        if (qstrcmp(w.rule->id, "writing_off_while_applying") == 0)
            permitted_boxes.insert(parse_error);
    // A copy to cross off: each box shown removes one entry, and what remains did not come. The
    // original is still needed to recognise further boxes with the same text.
    QStringList counted = required_boxes;
    QStringList unexpected;
    for (const Modal_driver::Message &m : std::as_const(messages)) {
        if (counted.removeOne(m.text))
            continue;
        // More boxes of a required text than were asked for are accepted; a text that is in
        // neither list is a difference.
        if (permitted_boxes.contains(m.text) || required_boxes.contains(m.text))
            continue;
        unexpected.append(QStringLiteral("\"%1\" at %2 ms").arg(m.text).arg(relative(m.shown_ms)));
    }
    if (!counted.isEmpty())
        differences.append(QStringLiteral("boxes the steps should show that never came: ") + counted.join(QStringLiteral(", ")));
    if (!unexpected.isEmpty())
        differences.append(QStringLiteral("boxes nothing explains: ") + unexpected.join(QStringLiteral(", ")));
}

// Compares the window with the switch field by field. A mismatch passes if a known reading of the
// texts explains it or a waiver is still in force; otherwise it is a difference. It also runs
// after the start, when no steps have left waivers yet.
void Runner::check_fields(const QString &phase)
{
    // The waivers still in force: each is cleared by a complete read whose
    // query set the switch got after it began.
    struct Event
    {
        qint64 at;
        int kind; // 0 grant, 1 clear
        int index;
    };
    // A working copy: waivers found here through crossed or merged texts go into it alone, while
    // those of incomplete reads also go into the member list, which the report prints.
    QList<Waiver> all = waivers;
    for (const Read &read : std::as_const(reads)) {
        if (!read.complete) {
            waive(plan.link == Link::udp ? "udp_first_datagram" : "answers_incomplete", parsed_fields,
                  read.parse_ms, read.why);
            // waive has just put it into the member list, after the copy was made, so it is copied
            // over by hand.
            all.append(waivers.last());
            continue;
        }
        // The parse and the notices in the answers set KM and USB as well.
        clearings.append({read.parse_ms, {read.asked_ms, parsed_fields | field_bit(f_km) | field_bit(f_usb)}});
    }
    // Texts that may have been read together (sent within 150 ms, as a GUI
    // thread busy building a dialog reads them, or while a box kept the window
    // from reading, which only a box opened in the UDP read slot does): the
    // audio boxes take "**A" after "**M", from its first occurrence.
    {
        // line tells the notices written out as a sentence from the short ones with two asterisks;
        // each kind is searched for separately and the results are joined.
        struct Key
        {
            const char *text;
            Fields fields;
            bool line;
        };
        static const QList<Key> keys{{"**C", field_bit(f_km), false},
                                     {"Current KM Control: ", field_bit(f_km), true},
                                     {"**U", field_bit(f_usb), false},
                                     {"Current USB Control: ", field_bit(f_usb), true},
                                     {"**M", field_bit(f_km) | field_bit(f_usb) | field_bit(f_audio), false},
                                     {"**A", field_bit(f_audio), false}};
        const auto fields_of = [](const QByteArray &text, bool line) {
            Fields fields = 0;
            // "**CE" contains "**C" but concerns another setting, so a text with it is not counted
            // as a KM notice.
            for (const Key &key : keys)
                if (key.line == line && text.contains(key.text) && !(qstrcmp(key.text, "**C") == 0 && text.contains("**CE")))
                    fields |= key.fields;
            return fields;
        };
        const auto same_setting = [&fields_of](const QByteArray &a, const QByteArray &b) {
            return (fields_of(a, false) | fields_of(a, true)) & (fields_of(b, false) | fields_of(b, true));
        };
        // Neighbours in sending order are compared, pair by pair; the waiver begins at the second
        // text, which is the one read along with the first.
        for (qsizetype i = 1; i < sent.size(); ++i) {
            const auto &a = sent.at(i - 1);
            const auto &b = sent.at(i);
            const bool behind_a_box = plan.link == Link::udp && [&] {
                for (const Modal_driver::Message &m : std::as_const(messages))
                    if (m.shown_ms <= a.steady_ms && (m.hidden_ms < 0 || m.hidden_ms >= b.steady_ms))
                        return true;
                return false;
            }();
            // Two notices further apart while the GUI thread was busy; an
            // answer and a notice only as close as the link merges them.
            const bool notices = a.answer_to.isEmpty() && b.answer_to.isEmpty();
            const bool together = b.steady_ms - a.steady_ms <= (notices ? 150 : 50) || behind_a_box;
            if (!together)
                continue;
            if (const Fields fields = same_setting(a.bytes, b.bytes) & field_bit(f_audio))
                all.append({&rule("audio_texts_together"), fields, b.steady_ms,
                            QStringLiteral("\"%1\" and \"%2\" read together").arg(printable(a.bytes), printable(b.bytes))});
        }
    }
    // A notice and a command of the same setting that crossed on the wire:
    // the switch took the command last, the window the notice.
    {
        static const QList<QPair<QByteArray, Fields>> notices{
            {"**C", field_bit(f_km)}, {"Current KM Control: ", field_bit(f_km)}, {"**U", field_bit(f_usb)},
            {"Current USB Control", field_bit(f_usb)}, {"**M", field_bit(f_km) | field_bit(f_usb) | field_bit(f_audio)},
            {"**A", field_bit(f_audio)}};
        static const QList<QPair<QByteArray, Fields>> commands{
            {"//c", field_bit(f_km)}, {"//u", field_bit(f_usb)}, {"//a", field_bit(f_audio)}};
        for (const auto &s : std::as_const(sent)) {
            // Answers are left out: just what the switch says unasked can cross a command of the
            // user.
            if (!s.answer_to.isEmpty())
                continue;
            Fields told = 0;
            for (const auto &key : notices)
                if (s.bytes.contains(key.first))
                    told |= key.second;
            for (const auto &r : std::as_const(received)) {
                // A "**C" notice sent at 500 and a "//c1" received at 560 count as crossed: the
                // switch holds 1 while the window may show the notice's channel. More than 100 ms
                // apart they do not.
                if (r.steady_ms < s.steady_ms || r.steady_ms > s.steady_ms + 100)
                    continue;
                for (const auto &command : commands)
                    if (r.bytes.startsWith(command.first) && (told & command.second))
                        all.append({&rule("crossed_on_the_wire"), command.second, r.steady_ms,
                                    QStringLiteral("\"%1\" crossed \"%2\"").arg(printable(s.bytes), printable(r.bytes))});
            }
        }
        // The answer to "//QA" reads the audio routing again.
        for (const auto &s : std::as_const(sent))
            if (s.answer_to.split(' ').contains("//QA"))
                clearings.append({s.steady_ms, {s.steady_ms, field_bit(f_audio)}});
    }
    // A USB line without its colon is no notice.
    if (!plan.usb_key_colon)
        for (const auto &s : std::as_const(sent))
            if (s.answer_to.isEmpty() && s.bytes.contains("Current USB Control "))
                all.append({&rule("usb_line_without_colon"), field_bit(f_usb), s.steady_ms, QStringLiteral("USB line")});

    if (options.verbose)
        for (const Waiver &w : std::as_const(all))
            std::printf("    waiver %s from %lld: %s\n", w.rule->id, static_cast<long long>(relative(w.from_ms)),
                        qPrintable(w.why));
    Fields waived = 0;
    QStringList waived_by[field_count];
    for (const Waiver &w : std::as_const(all)) {
        bool cleared = false;
        // Three conditions: the clearing comes no earlier than the waiver, its question was put
        // after the waiver began, and it covers each field of the waiver. A clearing of the layout
        // alone thus does not end a waiver that covers more.
        for (const auto &clearing : std::as_const(clearings))
            if (!w.lasting && clearing.first >= w.from_ms && clearing.second.first > w.from_ms
                && (clearing.second.second & w.fields) == w.fields)
                cleared = true;
        if (cleared)
            continue;
        // Spreads the waiver over its fields and keeps the rule names for each, since one field
        // can be waived by several rules.
        for (int f = 0; f < field_count; ++f)
            if (w.fields & field_bit(Field(f))) {
                waived |= field_bit(Field(f));
                waived_by[f].append(QLatin1String(w.rule->id));
            }
    }

    const Snapshot shown = window_snapshot(*window, quor);
    const Snapshot held = switch_snapshot(simulator->state(), quor);
    for (int f = 0; f < field_count; ++f) {
        const Field field = Field(f);
        // The colours are compared with an extra entry at the end of the window's own snapshot,
        // because the switch holds no colours.
        const QString expected = field == f_layout_colours ? shown[field_count] : held[f];
        if (shown[f] == expected)
            continue;
        // With "\r\n" line ends a value may be shown differently for that reason alone; the
        // mismatch is then allowed under its own name.
        if (plan.line_end == "\r\n" && crlf_reading(field, shown[f], expected)) {
            outcome.allowed.append(QLatin1String("crlf_values"));
            continue;
        }
        if (field == f_audio && quor) {
            // The boxes read the text after "**A" to the end of what came with it.
            qsizetype last = -1;
            for (qsizetype i = 0; i < sent.size(); ++i)
                if (sent.at(i).link == link_number()
                    && (sent.at(i).bytes.contains("**A") || sent.at(i).bytes.contains("//A") || sent.at(i).bytes.contains("**M")))
                    last = i;
            qint64 last_user = -1;
            for (const Change &change : std::as_const(changes))
                if (change.fields & field_bit(f_audio))
                    last_user = std::max(last_user, change.at_ms);
            // Holds only if the last audio text came after the user's last audio change; otherwise
            // the boxes show the user's choice and the text explains nothing.
            if (last >= 0 && sent.at(last).steady_ms > last_user) {
                QList<QByteArray> writes;
                // The chunk may have begun several texts before (datagrams read together).
                for (qsizetype i = std::max<qsizetype>(0, last - 9); i < sent.size() && i <= last + 3; ++i)
                    if (sent.at(i).link == link_number())
                        writes.append(sent.at(i).bytes);
                if (audio_outcomes(writes, audio_from_routing(simulator->state().audio)).contains(shown[f])) {
                    outcome.allowed.append(QLatin1String("audio_text_to_end"));
                    continue;
                }
            }
        }
        if (waived & field_bit(field)) {
            bool intended = false;
            for (const QString &id : std::as_const(waived_by[f]))
                if (rule(id.toLatin1().constData()).intended)
                    intended = true;
            // One intended rule is enough to accept the field, even when others that are not
            // intended cover it too.
            if (intended) {
                for (const QString &id : std::as_const(waived_by[f]))
                    if (rule(id.toLatin1().constData()).intended && !outcome.allowed.contains(id))
                        outcome.allowed.append(id);
                continue;
            }
            // Outside strict mode a rule that is not intended still lets the sequence pass, but
            // the field is noted with the rules that could explain it. In strict mode control
            // falls through to the difference below.
            if (!options.strict) {
                QStringList candidates;
                for (const QString &id : std::as_const(waived_by[f]))
                    if (!candidates.contains(id))
                        candidates.append(id);
                outcome.noted.append(QStringLiteral("%1 (%2)").arg(candidates.join(u','), field_name(field)));
                continue;
            }
        }
        differences.append(QStringLiteral("%1: %2 shows \"%3\", the switch holds \"%4\"")
                               .arg(phase, field_name(field), printable(shown[f].toUtf8()), printable(expected.toUtf8())));
    }
}

// Puts together what a reader needs to follow a failure: the command to repeat it, the plan, and
// the timed records of both sides. It is made while the window still exists and uses the lists as
// they stand.
QString Runner::report() const
{
    QString text;
    text += QStringLiteral("=== walk sequence %1 of seed %2: %3 difference(s), %4 s into the run\n")
                .arg(plan.index).arg(plan.seed).arg(differences.size())
                .arg((now() - options.began_ms) / 1000.0, 0, 'f', 1);
    // From the worktree; the UDP switch binds port 23 in a namespace of its own.
    text += QStringLiteral("rerun: QT_QPA_PLATFORM=offscreen BRISALON_LOG_FILE=/tmp/walk.log BRISALON_SERIAL_PORTS= "
                           "BRISALON_BROADCAST_ADDRESS=127.0.0.1 %1%2\n")
                .arg(plan.link == Link::udp ? QStringLiteral("unshare -n sh tests/support/with_loopback.sh ") : QString(),
                     rerun_command(options, plan));
    text += describe(plan);
    text += QStringLiteral("what happened (ms after the first step):\n");
    // Times are padded to six places so that the entries of the different lists can be compared by
    // eye.
    for (const Step_record &r : records)
        text += QStringLiteral("  %1 %2\n").arg(relative(r.began_ms), 6).arg(r.text);
    text += QStringLiteral("the switch sent:\n");
    // An unasked text says so. An answer names its commands, and its piece number unless it came
    // whole in piece 0.
    for (const auto &s : sent)
        text += QStringLiteral("  %1 %2%3\n")
                    .arg(relative(s.steady_ms), 6)
                    .arg(s.answer_to.isEmpty() ? QStringLiteral("unasked ")
                                               : QStringLiteral("answer to %1%2 ").arg(QString::fromLatin1(s.answer_to),
                                                                                      s.last_piece && s.piece == 0 ? QString() : QStringLiteral(" piece %1").arg(s.piece)))
                    .arg(printable(s.bytes));
    text += QStringLiteral("the switch got:\n");
    for (const auto &r : received)
        text += QStringLiteral("  %1 %2\n").arg(relative(r.steady_ms), 6).arg(printable(r.bytes));
    text += QStringLiteral("boxes:\n");
    for (const auto &m : messages)
        text += QStringLiteral("  %1 to %2 \"%3\"\n").arg(relative(m.shown_ms), 6).arg(m.hidden_ms < 0 ? QStringLiteral("open") : QString::number(relative(m.hidden_ms))).arg(m.text);
    text += QStringLiteral("reads:\n");
    for (const Read &read : reads)
        text += QStringLiteral("  asked %1, parsed %2: %3\n")
                    .arg(relative(read.asked_ms)).arg(relative(read.parse_ms))
                    .arg(read.complete ? QStringLiteral("complete") : read.why);
    text += QStringLiteral("waivers:\n");
    // Lists the member waivers, including those that a later read has cleared; the verbose option
    // also prints those found within check_fields.
    for (const Waiver &w : waivers)
        text += QStringLiteral("  from %1 %2 (%3)\n").arg(relative(w.from_ms)).arg(QLatin1String(w.rule->id), w.why);
    text += QStringLiteral("differences:\n");
    for (const QString &d : differences)
        text += QStringLiteral("  ") + d + u'\n';
    return text;
}

} // namespace

// A fresh runner for each call, so no window, simulator or expectation is carried from one
// sequence to the next.
Outcome run_sequence(const Plan &plan, const Options &options)
{
    Runner runner(plan, options);
    return runner.run();
}

} // namespace walk
