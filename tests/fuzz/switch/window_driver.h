#pragma once

// The three main windows, driven by a fuzz input: the serial and UDP receive
// steps, the parse of the three answers, the notices, the layout re-read, the
// settings apply routine and a whole settings-file load. One window of each
// model lives for the whole run; each input starts from a reset of the state
// it touches.

#include "app/brisalon_korvane_nelo.h"
#include "app/brisalon_korvane_quor.h"
#include "app/brisalon_korvane_vasq.h"
#include "tests/fuzz/switch/fuzz_check.h"
#include "tests/fuzz/switch/fuzz_input.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include <cstdlib>

namespace fuzz_windows {

// Error paths show a modal box with exec(), the Vasq and Quor constructors
// run the connection-method dialog, and a load runs a file dialog: each is
// answered as soon as its own event loop runs, or the fuzzer would block.
class Dialog_answerer : public QObject
{
public:
    QString file_to_load;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && qobject_cast<QDialog *>(widget)) {
                QPointer<QDialog> dialog(static_cast<QDialog *>(widget));
                QTimer::singleShot(0, this, [this, dialog] { answer(dialog); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void answer(const QPointer<QDialog> &dialog)
    {
        if (!dialog || !dialog->isVisible())
            return;
        if (auto *box = qobject_cast<QMessageBox *>(dialog.data())) {
            box->done(QMessageBox::Ok);
        } else if (auto *files = qobject_cast<QFileDialog *>(dialog.data())) {
            files->selectFile(file_to_load);
            static_cast<QDialog *>(files)->accept();
        } else {
            // The connection-method dialog: closed, so no link is set up.
            dialog->close();
        }
    }
};

enum class Mode { serial_chunks, parse_answers, udp_chunks, notices, settings_lines, settings_load };

struct Window_driver
{
    virtual ~Window_driver() = default;
    virtual void run(FuzzedDataProvider &input, Mode mode) = 0;
};

inline Dialog_answerer *answerer = nullptr;
inline QString settings_path;

template <class Window>
struct Fuzz_window : Window, Window_driver
{
    void run(FuzzedDataProvider &input, Mode mode) override
    {
        reset(input);
        switch (mode) {
        case Mode::serial_chunks:
            serial_chunks(input);
            break;
        case Mode::parse_answers:
            this->information_data = consume_reply(input, protocol_keys(), 1024);
            this->initial_data = consume_reply(input, protocol_keys(), 1024);
            this->layout_data = consume_reply(input, protocol_keys(), 1024);
            this->set_all_data_from_Dralo();
            break;
        case Mode::udp_chunks:
            // The Nelo window has no UDP link.
            if (this->profile.network)
                udp_chunks(input);
            else
                serial_chunks(input);
            break;
        case Mode::notices:
            notices(input);
            break;
        case Mode::settings_lines:
            settings_lines(input);
            break;
        case Mode::settings_load:
            settings_load(input);
            break;
        }
        read_back();
        QCoreApplication::processEvents();
    }

    // What the last input left behind must not decide what this one does.
    void reset(FuzzedDataProvider &input)
    {
        Window_widgets &w = this->w;
        this->send_on_change = false;
        this->write_enabled = true;
        for (QComboBox *combo_box : std::as_const(this->resolution_comboboxes))
            while (combo_box->count() > 9)
                combo_box->removeItem(combo_box->count() - 1);
        for (QLabel *label : std::as_const(this->custom_labels))
            label->clear();
        w.textEdit_Main_Terminal->clear();
        this->buff.clear();
        this->information_data.clear();
        this->initial_data.clear();
        this->layout_data.clear();
        this->information_requested = false;
        this->layout_requested = false;
        this->layout_saved = false;
        this->notice_applied = false;
        this->initial_requested = false;
        this->connected = input.ConsumeBool();
        w.tableWidget->clear();
        this->cells.clear();
        this->set_default_layout();
        const int active_ports = input.ConsumeIntegralInRange(0, 2);
        w.comboBox_Select_active_port->setCurrentIndex(active_ports);
        this->set_active_ports_on_layout(active_ports);
        w.comboBox_number_of_setting->setCurrentIndex(input.ConsumeIntegralInRange(0, 3));
        this->send_on_change = input.ConsumeBool();
    }

    // Chunks as serialRecieve takes them, then the parse its 1000 ms timer runs.
    void serial_chunks(FuzzedDataProvider &input)
    {
        this->initial_requested = input.ConsumeBool();
        this->information_requested = input.ConsumeBool();
        const bool parse = this->information_requested;
        const int chunks = input.ConsumeIntegralInRange(1, 4);
        for (int i = 0; i < chunks && input.remaining_bytes() > 0; ++i)
            this->take_serial_chunk(consume_reply(input, protocol_keys(), 1200));
        if (parse)
            this->get_data_from_Dralo_by_serial_port();
        if (input.ConsumeBool())
            this->set_current_layout_from_buff();
    }

    void udp_chunks(FuzzedDataProvider &input)
    {
        const int chunks = input.ConsumeIntegralInRange(1, 4);
        for (int i = 0; i < chunks && input.remaining_bytes() > 0; ++i) {
            if (input.ConsumeBool()) {
                // A query set went out before this datagram.
                this->information_requested = true;
                this->layout_requested = true;
            }
            this->layout_saved = this->layout_saved || input.ConsumeBool();
            this->take_udp_chunk(consume_reply(input, protocol_keys(), 1200));
        }
    }

    // The notice handlers on one text, then the layout re-read on the next.
    void notices(FuzzedDataProvider &input)
    {
        const QByteArray text = consume_reply(input, protocol_keys(), 1200);
        this->check_layout_saved(text);
        this->set_controls_from_buffer(text);
        this->set_KM_control_from_buffer(text);
        this->set_USB_control_from_buffer(text);
        if (this->profile.audio)
            this->set_audio_from_buffer(text);
        this->buff = QString::fromUtf8(consume_reply(input, protocol_keys(), 1200));
        this->set_current_layout_from_buff();
    }

    void settings_lines(FuzzedDataProvider &input)
    {
        // The labels a file or the switch set before decide what id 2 refills.
        for (QLabel *label : std::as_const(this->custom_labels))
            if (input.ConsumeBool())
                this->set_label_text(consume_text(input, 64), label);
        const int lines = input.ConsumeIntegralInRange(1, 8);
        for (int i = 0; i < lines && input.remaining_bytes() > 0; ++i) {
            const int id = input.ConsumeIntegralInRange(-1, 22);
            this->apply_and_send_settings_line(id, consume_reply(input, file_keys(), 256));
            // Writing and sending are on again after every value, failed or not.
            FUZZ_CHECK(this->write_enabled && this->send_on_change);
        }
        this->on_comboBox_number_of_setting_currentIndexChanged(input.ConsumeIntegralInRange(0, 3));
    }

    // A whole load: part 1 reads the chosen file, part 2 runs as the 2000 ms
    // timer would run it.
    void settings_load(FuzzedDataProvider &input)
    {
        if (input.ConsumeBool())
            this->initial_data = consume_reply(input, protocol_keys(), 512);
        QFile file(settings_path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray text =
            input.ConsumeBool() ? remaining_text(input) : consume_lines(input, file_keys(), 30);
        file.write(text);
        file.close();
        this->remove_custom_mouse_settings(9, 12);
        this->settings_file.load_settings_file(*this, 1);
        // A text without any of the keys is refused as no settings file.
        FUZZ_CHECK(this->settings_file.is_loaded() == Settings_file::holds_a_key(text));
        this->settings_file.load_settings_file(*this, 2);
        if (this->settings_file.is_loaded())
            FUZZ_CHECK(this->write_enabled && this->send_on_change);
    }

    // What a settings file written now would hold, and what Submit and the
    // next parse rely on: four cells on the grid, four resolution combo boxes
    // with the same items.
    void read_back()
    {
        FUZZ_CHECK(this->cells.size() == 4);
        for (const Grid_cell &cell : std::as_const(this->cells))
            FUZZ_CHECK(cell.inside_grid());
        for (QComboBox *combo_box : std::as_const(this->resolution_comboboxes))
            FUZZ_CHECK(combo_box->count() == this->resolution_comboboxes.at(0)->count());
        for (int n = 0; n <= 5; ++n) {
            const QString command = this->get_custom_mouse_movement_command(n);
            FUZZ_CHECK(command.isEmpty() || command.startsWith(QStringLiteral("//MM C")));
        }
        FUZZ_CHECK(this->get_topology_command().startsWith(QStringLiteral("//")));
        this->get_KM_control_command();
        this->get_USB_control_command();
        this->get_active_port_command();
        this->get_cursor_roll_command();
        this->get_mouse_parking_command();
        this->get_resolution_command_1();
        this->get_resolution_command_4();
        this->get_coordinates_channel_1();
        this->get_coordinates_channel_3();
        this->get_coordinates_channel_4();
        this->get_beep_command();
        this->get_display_mode_command();
        this->get_audio_command();
        this->get_audio_checked_state();
    }
};

inline Window_driver *windows[3] = {nullptr, nullptr, nullptr};

inline void set_default_environment(const char *name, const QByteArray &value)
{
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

inline QtMessageHandler qt_handler = nullptr;

inline void drop_offscreen_notes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The offscreen platform says so for every dialog it shows.
    if (text.contains(QLatin1String("propagateSizeHints")))
        return;
    qt_handler(type, context, text);
}

// The QApplication and the three windows, kept to the end of the process.
inline void start(char *argv0)
{
    // Run by hand, the target still writes no real log and opens no port.
    const QFileInfo program(QString::fromLocal8Bit(argv0));
    const QDir here(program.absolutePath());
    set_default_environment("QT_QPA_PLATFORM", "offscreen");
    set_default_environment("BRISALON_LOG_FILE",
                            here.filePath(program.fileName() + QStringLiteral(".log")).toLocal8Bit());
    set_default_environment("BRISALON_SERIAL_PORTS",
                            here.filePath(QStringLiteral("no_such_port")).toLocal8Bit());
    set_default_environment("BRISALON_BROADCAST_ADDRESS", "127.0.0.1");
    // The file dialog keeps its history in Qt's own settings file.
    set_default_environment("XDG_CONFIG_HOME", here.absolutePath().toLocal8Bit());
    // One file per process: fork mode runs several of them side by side.
    settings_path = here.filePath(QStringLiteral("%1_settings_%2.txt")
                                      .arg(program.fileName())
                                      .arg(QCoreApplication::applicationPid()));
    std::atexit([] { QFile::remove(settings_path); });

    static int qt_argc = 1;
    static char *qt_argv[] = {argv0, nullptr};
    qt_handler = qInstallMessageHandler(drop_offscreen_notes);
    new QApplication(qt_argc, qt_argv);
    answerer = new Dialog_answerer;
    answerer->file_to_load = settings_path;
    qApp->installEventFilter(answerer);
    windows[0] = new Fuzz_window<Brisalon_Korvane_NELO>;
    windows[1] = new Fuzz_window<Brisalon_Korvane_VASQ>;
    windows[2] = new Fuzz_window<Brisalon_Korvane_QUOR>;
}

} // namespace fuzz_windows
