// What the switch sends: the serial receive buffer with its 1000 ms parse
// timer, the UDP path, the terminal and the unasked notices.

#include "app/main_window.h"

#include "app/messages.h"
#include "switch/reply_lookup.h"

#include <QComboBox>
#include <QScopedValueRollback>
#include <QSerialPort>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// A chunk is cut at its first NUL byte and read as UTF-8.
QString decode_chunk(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

const QByteArray layout_saved_notice("Saving horizontal dimension as");
const QByteArray no_KM_notice("**CE");

// How far the notices in text count as read: every complete line, and the
// unfinished last line too once a notice in it was taken. A key whose value
// has not come yet is read with the next chunk.
qsizetype notices_read_up_to(const QByteArray &text)
{
    const qsizetype complete = text.lastIndexOf('\n') + 1;
    for (const char *key : {"**M", "**C", "**U", "Current KM Control: ", "Current USB Control: "}) {
        const qsizetype at = text.indexOf(key);
        if (at >= complete && !reply::raw_value_after_key(key, text).isEmpty())
            return text.size();
    }
    return complete;
}

// A notice's last occurrence in a text with a value, and that value; at -1
// when the text holds none (a value of "0" is no channel).
struct Notice
{
    qsizetype at = -1;
    QByteArray value;
};

Notice last_notice(const QByteArray &key, const QByteArray &text)
{
    Notice notice;
    const qsizetype at = reply::last_valued_key_at(key, text);
    if (at >= 0) {
        notice.value = reply::value_after_key(key, text.mid(at));
        if (notice.value != "0")
            notice.at = at;
    }
    return notice;
}

const QByteArray controls_notice("**M");
const QByteArray hotkey_answer_key("Current Hotkey Trigger: ");

// The layout answer starts at "//FF": a datagram that holds the answer to
// "//rl" before it has custom names, which may hold "01B" and the like.
QByteArray layout_answer_in(const QByteArray &text)
{
    const qsizetype at = text.indexOf("//FF");
    return at < 0 ? text : text.mid(at);
}

} // namespace

void Main_window::append_to_terminal(const QString &chunk)
{
    // Appending at the end shows what re-setting the whole terminal to its
    // text and the chunk would show, at a cost that does not grow with the
    // terminal. A re-set reads the old text back as plain text, which turns
    // line separators into line ends and no-break spaces into blanks; the
    // previous chunk is given the same treatment here.
    QTextDocument *document = w.textEdit_Main_Terminal->document();
    if (terminal_tail_start >= 0 && terminal_tail_start < document->characterCount()) {
        QTextCursor tail(document);
        tail.setPosition(terminal_tail_start);
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        QString text = tail.selectedText();
        text.replace(QChar::LineSeparator, u'\n').replace(QChar::Nbsp, u' ');
        tail.insertText(text);
    }
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const bool needs_plain_text_treatment =
        chunk.contains(QChar::LineSeparator) || chunk.contains(QChar::Nbsp);
    terminal_tail_start = needs_plain_text_treatment ? cursor.position() : -1;
    cursor.insertText(chunk);
    scroll_Cursor_to_the_end();
    QTimer::singleShot(100, this, &Main_window::scroll_Cursor_to_the_end);
}

void Main_window::clear_terminal()
{
    w.textEdit_Main_Terminal->clear();
    terminal_tail_start = -1;
}

void Main_window::scroll_Cursor_to_the_end()
{
    QTextCursor cursor = w.textEdit_Main_Terminal->textCursor();
    cursor.movePosition(QTextCursor::End, QTextCursor::MoveAnchor);
    w.textEdit_Main_Terminal->setTextCursor(cursor);
    w.textEdit_Main_Terminal->ensureCursorVisible();
}

void Main_window::serialRecieve()
{
    // The serial path's boxes open from its timers, not from this slot, so
    // the port's readyRead goes on while they are open.
    if (serial_port)
        take_serial_chunk(serial_port->readAll());
}

void Main_window::take_serial_chunk(const QByteArray &bytes)
{
    const QString chunk = decode_chunk(bytes);
    const QByteArray chunk_text = chunk.toUtf8();
    check_connection_reply(chunk_text);
    // Tested before the append: the buffer may pass 1000 characters by one chunk.
    if (buff.size() > 1000)
        clear_buff();
    buff += chunk;
    serial_received += chunk_text.size();
    // Notices already applied are not read again, so the latest one wins.
    // They are read before the layout notice empties the buffer.
    const QByteArray notice_text = buff.mid(notice_start).toUtf8();
    answer_lines_from = information_requested || query_parses_pending > 0
        ? buff.left(notice_start).toUtf8().size() : -1;
    set_controls_from_buffer(notice_text);
    set_KM_control_from_buffer(notice_text);
    set_USB_control_from_buffer(notice_text);
    answer_lines_from = -1;
    const bool buffer_emptied = check_layout_saved(buff.toUtf8());
    append_to_terminal(chunk);
    if (information_requested) {
        information_requested = false;
        ++serial_parses_pending;
        ++query_parses_pending;
        const int armed_for = query_sets_sent;
        QTimer::singleShot(1000, Qt::PreciseTimer, this, [this, armed_for] {
            // A newer query set has a parse of its own: this one would clear
            // its flag and read the buffer the newer set emptied, and the
            // newer answers would then never be parsed.
            if (armed_for != query_sets_sent) {
                if (serial_parses_pending > 0)
                    --serial_parses_pending;
                if (query_parses_pending > 0)
                    --query_parses_pending;
                return;
            }
            get_data_from_Dralo_by_serial_port();
        });
    }
    if (layout_saved) {
        layout_saved = false;
        notice_applied = false;
        ++serial_parses_pending;
        QTimer::singleShot(1000, Qt::PreciseTimer,
                           this, &Main_window::set_current_layout_from_buff);
    }
    if (profile.audio)
        set_audio_from_buffer(chunk_text);
    // While the answers to a query set or a layout re-read are awaited the
    // buffer is kept whole for their parse, and the notices read so far are
    // not read again. A "**CE" text is read too, so that a KM notice after it
    // is not hidden by it.
    const bool buffer_awaited = information_requested || serial_parses_pending > 0;
    if (buffer_emptied) {
        // What this text held is read; the buffer starts after it.
    } else if (notice_applied && !buffer_awaited) {
        clear_buff();
    } else if (notice_applied || notice_text.contains(no_KM_notice)) {
        notice_start += QString::fromUtf8(notice_text.left(notices_read_up_to(notice_text))).size();
    }
    notice_applied = false;
}

void Main_window::clear_buff()
{
    buff.clear();
    notice_start = 0;
    buff_begins_at = serial_received;
}

void Main_window::onReadyRead()
{
    // A datagram left pending gets no readyRead of its own: one that came
    // while a box opened from this slot was open would block the socket for
    // good. Everything pending is read, then and after each text taken.
    QUdpSocket *const reading = socket;
    while (reading && socket == reading && reading->hasPendingDatagrams()) {
        QList<QString> chunks;
        while (reading->hasPendingDatagrams()) {
            const QByteArray bytes = reading->receiveDatagram().data();
            // Nothing read is no answer.
            if (!bytes.isEmpty())
                chunks.append(decode_chunk(bytes));
        }
        if (chunks.isEmpty())
            continue;
        if (information_requested || layout_requested) {
            // Answers that came as several datagrams are taken together.
            take_udp_chunks(chunks);
        } else {
            for (const QString &chunk : std::as_const(chunks))
                if (socket == reading)
                    take_udp_chunks({chunk});
        }
    }
}

void Main_window::take_udp_chunk(const QByteArray &bytes)
{
    take_udp_chunks({decode_chunk(bytes)});
}

void Main_window::take_udp_chunks(const QList<QString> &chunks)
{
    const QScopedValueRollback<bool> handling(handling_datagrams, true);
    QString joined;
    for (const QString &chunk : chunks)
        joined += chunk;
    const QByteArray text = joined.toUtf8();
    std::optional<Page_state> answered_from;
    if (check_connection_reply(text))
        append_to_terminal(joined);
    if (information_requested) {
        information_data = text;
        information_requested = false;
    }
    if (layout_requested) {
        layout_data = layout_answer_in(text);
        layout_requested = false;
        if (layout_saved) {
            layout_saved = false;
            reread_layout_reporting_errors();
        } else {
            answered_from = page_state();
            set_all_data_from_Dralo();
        }
    }
    // Each datagram's notices in turn, so that the switch's latest word wins.
    for (const QString &chunk : chunks) {
        const QByteArray notices = chunk.toUtf8();
        if (profile.udp_controls_notice_first) {
            set_controls_from_buffer(notices);
            check_layout_saved(notices);
            set_KM_control_from_buffer(notices);
            set_USB_control_from_buffer(notices);
        } else {
            check_layout_saved(notices);
            set_KM_control_from_buffer(notices);
            set_USB_control_from_buffer(notices);
            set_controls_from_buffer(notices);
        }
        if (profile.audio)
            set_audio_from_buffer(notices);
    }
    // The answers and any notice in their datagrams left the switch before it
    // took what the window sent after the query set.
    if (answered_from)
        restore_page_state(*answered_from, changed_since_query);
}

void Main_window::get_data_from_Dralo_by_serial_port()
{
    const QByteArray buffer_text = buff.toUtf8();
    information_data = buffer_text;
    information_requested = false;
    initial_data = buffer_text;
    layout_requested = false;
    layout_data = get_value_after_key("//FF", buffer_text);
    if (serial_parses_pending > 0)
        --serial_parses_pending;
    if (query_parses_pending > 0)
        --query_parses_pending;
    const qint64 answers_at = buff_begins_at;
    const Page_state before = page_state();
    set_all_data_from_Dralo([&] {
        restore_page_state(before,
                           changed_since_query | notices_after_answers(buffer_text, answers_at));
    });
    initial_requested = false;
    if (notice_applied) {
        clear_buff();
        notice_applied = false;
    }
}

void Main_window::set_all_data_from_Dralo(const std::function<void()> &after_parse)
{
    send_on_change = false;
    try {
        set_information_from_Dralo();
        set_initial_data_from_Dralo();
        set_layout_from_Dralo();
        if (after_parse)
            after_parse();
        clear_buff();
        send_on_change = true;
    } catch (const std::exception &) {
        // Before the box: what comes while it is open is newer than the parse.
        if (after_parse)
            after_parse();
        show_parse_error([this] {
            write_enabled = true;
            send_on_change = true;
            refresh_enabled = true;
        });
    }
}

void Main_window::show_parse_error(const std::function<void()> &after_box)
{
    const auto report = [this, after_box] {
        report_error("Setting data from Dralo error");
        if (after_box)
            after_box();
    };
    // Opened in the UDP read slot the box would hold the socket's readyRead
    // until it closed: what came meanwhile would be read only after what the
    // window sent meanwhile. Shown once the slot has returned.
    if (handling_datagrams)
        QTimer::singleShot(0, this, report);
    else
        report();
}

unsigned Main_window::notices_after_answers(const QByteArray &answers, qint64 answers_at) const
{
    // A notice the switch sent after the answer the parse reads is its latest
    // word; one sent before it is overruled by the answer.
    const auto after = [&](qint64 notice_at, const QByteArray &key) {
        const qsizetype key_at = answers.indexOf(key);
        return key_at >= 0 && notice_at > answers_at + key_at;
    };
    return (after(km_notice_at, reply::km_answer_key) ? km_setting : 0u)
        | (after(usb_notice_at, reply::usb_answer_key) ? usb_setting : 0u);
}

void Main_window::set_current_layout_from_buff()
{
    if (serial_parses_pending > 0)
        --serial_parses_pending;
    layout_data = buff.toUtf8();
    layout_requested = false;
    reread_layout_reporting_errors();
    if (profile.disables_drag_after_layout_reread)
        disable_drag();
}

void Main_window::reread_layout_reporting_errors()
{
    // A layout answer that cannot be decoded leaves the grid as it was and is
    // reported like a failed full parse.
    const Page_state before = page_state();
    try {
        set_layout_from_Dralo();
        restore_page_state(before, changed_since_query & layout_setting);
    } catch (const std::exception &) {
        show_parse_error();
    }
}

bool Main_window::check_layout_saved(const QByteArray &text)
{
    if (!text.contains(layout_saved_notice))
        return false;
    layout_saved = true;
    clear_buff();
    // The layout read again holds what was submitted before.
    forget_page_changes(layout_setting);
    send_current_layout_command();
    return true;
}

void Main_window::set_controls_from_buffer(const QByteArray &text)
{
    const Notice controls = last_notice(controls_notice, text);
    if (controls.at < 0)
        return;
    // A channel's own notice or line said later in the same text wins.
    const auto latest_channel = [&](const QByteArray &notice_key, const QByteArray &line_key) {
        return std::max(last_notice(notice_key, text).at, last_notice(line_key, text).at);
    };
    const qsizetype km_at = text.contains(no_KM_notice) ? -1 : latest_channel("**C", "Current KM Control: ");
    const qsizetype usb_at = latest_channel("**U", "Current USB Control: ");
    send_on_change = false;
    if (controls.at > usb_at) {
        set_combobox_from_string(w.comboBox_USB_Control, controls.value);
        usb_notice_at = serial_received;
    }
    if (controls.at > km_at) {
        set_combobox_from_string(w.comboBox_KM_Control, controls.value);
        km_notice_at = serial_received;
    }
    if (profile.audio)
        set_audio_from_text(controls.value);
    send_on_change = true;
    notice_applied = true;
}

void Main_window::apply_channel_notice(QComboBox *combo_box, const QByteArray &text,
                                       const QByteArray &notice_key, const QByteArray &line_key)
{
    // Of the channel's notice, its line and "**M" in one text, the one the
    // switch said last wins; each is read from its last occurrence.
    const Notice notice = last_notice(notice_key, text);
    Notice line = last_notice(line_key, text);
    // The answer to "//??" holds the line too. It was built before the switch
    // took what the window sent after the query set, and does not undo that.
    // That answer begins with the hotkey line; a line before it, or with no
    // answer, is a notice.
    const unsigned setting = combo_box == w.comboBox_KM_Control ? km_setting : usb_setting;
    if (line.at >= 0 && answer_lines_from >= 0 && (changed_since_query & setting)) {
        const QByteArray buffer = buff.toUtf8();
        const qsizetype answer_at = buffer.indexOf(hotkey_answer_key);
        if (answer_at >= 0 && answer_lines_from + line.at == buffer.indexOf(line_key, answer_at))
            line = Notice{};
    }
    const Notice &latest = line.at > notice.at ? line : notice;
    if (latest.at < 0 || latest.at < last_notice(controls_notice, text).at)
        return;
    send_on_change = false;
    set_combobox_from_string(combo_box, latest.value);
    (combo_box == w.comboBox_KM_Control ? km_notice_at : usb_notice_at) = serial_received;
    send_on_change = true;
    notice_applied = true;
}

void Main_window::set_KM_control_from_buffer(const QByteArray &text)
{
    // "**C" also matches the "**CE" text, which is no KM notice: a text that
    // holds it is skipped whole, its "Current KM Control: " line included.
    if (text.contains(no_KM_notice))
        return;
    apply_channel_notice(w.comboBox_KM_Control, text, "**C", "Current KM Control: ");
}

void Main_window::set_USB_control_from_buffer(const QByteArray &text)
{
    apply_channel_notice(w.comboBox_USB_Control, text, "**U", "Current USB Control: ");
}
