// The switch link of the main windows: opening and closing the serial port,
// the connection indicator, the link-dependent controls, the link
// confirmation and the command writer.

#include "app/main_window.h"

#include "app/log.h"
#include "app/messages.h"
#include "app/platform.h"
#include "switch/command_text.h"

#include <QComboBox>
#include <QPushButton>
#include <QSerialPort>
#include <QTextEdit>
#include <QUdpSocket>

#include <exception>

namespace {

// Opens, replaces and closes the serial port, and writes commands to it or to the socket,
// whichever is_TCP_IP selects. The open counts decide whether writeCommand sends anything, so the
// code that closes a link keeps its count in step. An open port is not yet a confirmed link:
// check_connection_reply waits for a known answer, then sets connected, turns the indicator green
// and enables the page controls. A lost port, the Off button and a newly chosen port turn all of
// that back.
const char *const connected_indicator_style =
    "background-color: green; border-radius: 10px; height: 20px; width: 20px;";
const char *const disconnected_indicator_style =
    "background-color: red; border-radius: 10px; height: 20px; width: 20px;";

// Commands still buffered would be lost with the port.
void close_port_after_writes(QSerialPort *port)
{
    if (port->isOpen())
        port->flush();
    port->close();
}

} // namespace

void Main_window::connect_to_serial_port(const QByteArray &port_name)
{
    try {
        if (profile.clears_terminal_on_serial_open)
            clear_terminal();
        if (serial_port) {
            if (serial_port->isOpen()) {
                close_port_after_writes(serial_port);
                // Lowered only for a port that is still open: serial_port_error has already set
                // the count to 0 for one it closed.
                --serial_open_count;
            }
            delete serial_port;
            serial_port = nullptr;
        }
        close_socket();
        // Created without a parent, so Qt does not free it; it has to be deleted before the
        // pointer is replaced or cleared.
        serial_port = new QSerialPort(QString::fromUtf8(port_name));
        serial_port->setBaudRate(QSerialPort::Baud115200, QSerialPort::AllDirections);
        serial_port->setDataBits(QSerialPort::Data8);
        serial_port->setParity(QSerialPort::NoParity);
        serial_port->setStopBits(QSerialPort::OneStop);
        serial_port->setFlowControl(QSerialPort::NoFlowControl);
        // A port that does not open is not reported: the switch simply never
        // confirms the link.
        if (serial_port->open(QIODevice::ReadWrite))
            serial_open_count = 1;
        // Connected after the attempt to open, so an error raised by open() itself does not reach
        // serial_port_error.
        connect(serial_port, &QSerialPort::readyRead, this, &Main_window::serialRecieve);
        connect(serial_port, &QSerialPort::errorOccurred, this, &Main_window::serial_port_error);
    } catch (const std::exception &) {
        report_error("Connection to serial port error");
    }
}

void Main_window::serial_port_error(int error)
{
    // An adapter that is pulled out leaves a port whose reads fail for ever;
    // left open it would keep the program busy with nothing but errors.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError
        && error != QSerialPort::WriteError)
        return;
    // An error that arrives after the port was closed stops here, so one loss is logged and shown
    // once.
    if (!serial_port || !serial_port->isOpen())
        return;
    // Read before close(), which resets the device's error string.
    write_log("Serial port lost: " + serial_port->errorString().toUtf8());
    // Closed but not deleted, because this slot runs from a signal of that very object. The closed
    // port stays in serial_port until the next connect or close deletes it.
    serial_port->close();
    serial_open_count = 0;
    set_disconnected_indicator();
    disable_buttons();
    disable_comboboxes();
}

void Main_window::close_serial_port()
{
    if (!serial_port)
        return;
    try {
        disable_buttons();
        disable_comboboxes();
        if (serial_port->isOpen())
            --serial_open_count;
        close_port_after_writes(serial_port);
        delete serial_port;
        serial_port = nullptr;
    } catch (const std::exception &) {
        report_error("Close serial error");
    }
}

void Main_window::close_socket()
{
    if (!socket)
        return;
    try {
        disable_buttons();
        disable_comboboxes();
        // The check keeps the count from going below 0 when the socket was never counted as open.
        if (socket_open_count > 0)
            --socket_open_count;
        socket->close();
        delete socket;
        socket = nullptr;
    } catch (const std::exception &) {
        report_error("Close socket error");
    }
}

// Leaves the page controls and the indicator to the caller, which resets them whether or not there
// was a port to close.
void Main_window::close_link_for_off()
{
    if (serial_port) {
        if (serial_port->isOpen())
            --serial_open_count;
        close_port_after_writes(serial_port);
        delete serial_port;
        serial_port = nullptr;
    }
}

void Main_window::on_pushButton_ON_Connection_clicked()
{
    if (is_TCP_IP())
        open_network_link();
    else
        connect_to_serial_port(w.comboBox_SelectPort->currentText().toUtf8());
    // Runs even when the link did not open. writeCommand then drops the queries, and with no
    // answer the link stays unconfirmed.
    refresh_UI();
}

void Main_window::on_pushButton_OFF_Connection_clicked()
{
    close_link_for_off();
    // Also after a refresh the switch did not answer: with the link closed,
    // On must be usable again.
    set_disconnected_indicator();
    disable_buttons();
    disable_comboboxes();
}

void Main_window::on_comboBox_SelectPort_currentIndexChanged()
{
    send_on_change = false;
    disable_buttons();
    disable_comboboxes();
    // Also clears connected, so the first answer from the new port has to pass the check in
    // check_connection_reply instead of being accepted at once.
    set_disconnected_indicator();
    clear_buff();
    remove_custom_mouse_settings(9, 12);
    connect_to_serial_port(w.comboBox_SelectPort->currentText().toUtf8());
    send_query_set();
    send_on_change = true;
}

void Main_window::list_serial_ports_into_combobox()
{
    available_ports = platform::available_serial_ports();
    if (available_ports.isEmpty())
        fatal_exit(this, QStringLiteral("No available port"));
    // Clearing a filled list and adding the first name each run the port
    // slot; the second opens that port and sends the query set.
    w.comboBox_SelectPort->clear();
    // Names after the first leave the current index at 0, so they do not run the port slot and
    // only the first port is opened.
    for (const QString &name : std::as_const(available_ports))
        w.comboBox_SelectPort->addItem(name);
}

// Leaves connected alone, unlike set_disconnected_indicator; check_connection_reply sets it just
// before the call.
void Main_window::set_connected_indicator()
{
    w.pushButton_Connection_Indicator->setStyleSheet(QString::fromLatin1(connected_indicator_style));
    w.pushButton_ON_Connection->setEnabled(false);
    w.pushButton_OFF_Connection->setEnabled(true);
}

void Main_window::set_disconnected_indicator()
{
    connected = false;
    w.pushButton_Connection_Indicator->setStyleSheet(
        QString::fromLatin1(disconnected_indicator_style));
    w.pushButton_ON_Connection->setEnabled(true);
    w.pushButton_OFF_Connection->setEnabled(false);
}

void Main_window::set_button_group_enabled(bool enabled)
{
    // The casts give the list a single element type. A null pointer is skipped, so a window may
    // lack some of these buttons. On and Off are not in the list: the indicator methods switch
    // them, and they stay usable while the page is disabled.
    for (QWidget *button : {static_cast<QWidget *>(w.pushButton_Create_Settings_File),
                            static_cast<QWidget *>(w.pushButton_Load_Settings_File),
                            static_cast<QWidget *>(w.pushButton_Refresh),
                            static_cast<QWidget *>(w.pushButtonSubmit),
                            static_cast<QWidget *>(w.pushButton_AudioSubmit),
                            static_cast<QWidget *>(w.pushButton_Submit_Custom_Mouse_Movement_Settings),
                            static_cast<QWidget *>(w.pushButton_Apply_mouse_parking),
                            static_cast<QWidget *>(w.pushButton_Factory_Reset),
                            static_cast<QWidget *>(w.pushButton_Soft_Reset),
                            static_cast<QWidget *>(w.pushButton_ON_Beep),
                            static_cast<QWidget *>(w.pushButton_OFF_Beep),
                            static_cast<QWidget *>(w.pushButton_Mouse_Speed_Settings),
                            static_cast<QWidget *>(w.TopologyAndDisplayBtn),
                            static_cast<QWidget *>(w.pushButton_Admin_Settings)})
        if (button)
            button->setEnabled(enabled);
}

// There is no null check here, so the window must have all nine boxes. The port box is left out,
// so another port can be chosen while the link is down.
void Main_window::set_combobox_group_enabled(bool enabled)
{
    for (QComboBox *combo_box : {w.comboBox_KM_Control, w.comboBox_USB_Control,
                                 w.comboBox_Select_Display_Mode, w.comboBox_Select_active_port,
                                 w.comboBox_Enable_or_Disable_Cursor_Roll,
                                 w.comboBox_mouse_movement_resolution_setting[0],
                                 w.comboBox_mouse_movement_resolution_setting[1],
                                 w.comboBox_mouse_movement_resolution_setting[2],
                                 w.comboBox_mouse_movement_resolution_setting[3]})
        combo_box->setEnabled(enabled);
}

void Main_window::disable_buttons()
{
    set_button_group_enabled(false);
}

void Main_window::enable_buttons()
{
    set_button_group_enabled(true);
}

void Main_window::disable_comboboxes()
{
    set_combobox_group_enabled(false);
}

void Main_window::enable_comboboxes()
{
    set_combobox_group_enabled(true);
}

bool Main_window::check_connection_reply(const QByteArray &text)
{
    if (connected)
        return true;
    // The comparison is case-sensitive: the query's own "//rl" does not confirm the link, "//RL"
    // does. Until a text matches, nothing changes and the caller gets false.
    if (!text.contains("//RL") && !text.contains("KM"))
        return false;
    connected = true;
    set_connected_indicator();
    enable_buttons();
    enable_comboboxes();
    // Keeps only the text that confirmed the link; later ones return above.
    initial_data = text;
    return true;
}

void Main_window::writeCommand(QByteArray &command)
{
    // Without an open link, or with write_enabled off, the command is dropped without a message.
    if (!((serial_open_count >= 1 || socket_open_count >= 1) && write_enabled))
        return;
    try {
        // The carriage return is appended to the caller's own array: "//rl" comes back as five
        // bytes ending in 0D. Passing the same array twice would add a second one.
        const QByteArray bytes = command_text::command_to_bytes(command, &report_error);
        QIODevice *target = is_TCP_IP() ? static_cast<QIODevice *>(socket)
                                        : static_cast<QIODevice *>(serial_port);
        // Empty bytes mean that the conversion failed, which report_error has already been told.
        if (target && !bytes.isEmpty())
            target->write(bytes);
    } catch (const std::exception &) {
        report_error("Write data error");
    }
}

void Main_window::write_text(const QString &command)
{
    // A local copy takes the carriage return, so the caller's text stays as it was.
    QByteArray bytes = command.toUtf8();
    writeCommand(bytes);
}
