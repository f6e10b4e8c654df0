/*
 * Puts a serial port or a UDP socket under the main window, as chosen in the connection dialog.
 * The set-up opens the chosen link and then sends the query set; a dialog closed on the way ends
 * it before that query. A socket opened through open_network_link is judged again after 7000 ms,
 * and an On button still enabled by then ends the program. link_number ties that check to its own
 * link, so it has to change whenever a network link is opened or switched off.
 */
#include "app/network_main_window.h"

#include "app/log.h"
#include "app/messages.h"
#include "network/ip_settings_dialog.h"

#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QUdpSocket>

#include <exception>

Network_main_window::Network_main_window(const Model_profile &profile, QWidget *parent)
    : Main_window(profile, parent)
{
}

void Network_main_window::set_up_link()
{
    set_up_connection();
    // Already confirmed during the set-up: read everything once more.
    if (!w.pushButton_ON_Connection->isEnabled())
        send_query_set();
}

void Network_main_window::close_link_stop_log_and_delete_record()
{
    close_link_and_stop_log();
    delete module_record;
    // With the pointer back at null a second call deletes nothing.
    module_record = nullptr;
}

bool Network_main_window::is_TCP_IP() const
{
    return connection_method.is_TCP_IP();
}

void Network_main_window::on_pushButton_Connection_Settings_clicked()
{
    set_up_connection();
}

void Network_main_window::set_up_connection()
{
    connection_method.exec();
    if (connection_method.is_closed())
        return;
    if (connection_method.is_RS232()) {
        set_up_serial_connection();
    } else if (connection_method.is_TCP_IP()) {
        if (!set_up_network_connection())
            return;
    }
    send_query_set();
}

void Network_main_window::set_up_serial_connection()
{
    list_serial_ports_into_combobox();
    remove_custom_mouse_settings(9, 12);
    w.comboBox_SelectPort->show();
    w.label_Select_port->show();
    w.label_current_Ip->hide();
    w.label_name_of_Ketra->hide();
    w.pushButton_Admin_Settings->hide();
    set_disconnected_indicator();
    // This step comes last because it opens the entry the combo box shows once the port list has
    // been filled.
    connect_to_serial_port(w.comboBox_SelectPort->currentText().toUtf8());
}

void Network_main_window::show_network_widgets()
{
    w.label_Select_port->hide();
    w.comboBox_SelectPort->hide();
    w.label_current_Ip->show();
    w.label_name_of_Ketra->show();
    w.pushButton_Admin_Settings->show();
}

void Network_main_window::connect_to_socket()
{
    // A check armed for an earlier link does not judge this one.
    ++link_number;
    try {
        clear_terminal();
        if (socket_open_count > 0) {
            clear_terminal();
            socket->close();
            delete socket;
            // The timed check and link_device go by this pointer, so it must not keep the address
            // of the deleted socket if a later step throws.
            socket = nullptr;
            set_disconnected_indicator();
            --socket_open_count;
        }
        close_serial_port();
        socket = new QUdpSocket;
        socket->connectToHost(QHostAddress(module_address), 23, QIODevice::ReadWrite);
        w.label_current_Ip->setText(QStringLiteral("  IP: ") + module_address);
        w.label_name_of_Ketra->setText(QStringLiteral("  Name: ")
                                       + module_name());
        connect(socket, &QUdpSocket::readyRead, this, &Main_window::onReadyRead);
    } catch (const std::exception &) {
        report_error("Connection to socket error");
        return;
    }
    // Connecting a UDP socket exchanges no packets, so success here does not show that a device
    // answers; the check in open_network_link covers that. fatal_exit does not return, so the
    // count becomes 1 only for a connected socket.
    if (!socket->waitForConnected(3000))
        fatal_exit(this, QStringLiteral("No connection"));
    socket_open_count = 1;
}

void Network_main_window::close_connection()
{
    if (!is_TCP_IP() && serial_port)
        close_serial_port();
    else if (is_TCP_IP() && socket)
        close_socket();
}

void Network_main_window::open_network_link()
{
    connect_to_socket();
    const int armed_for = link_number;
    QTimer::singleShot(7000, Qt::PreciseTimer, this, [this, armed_for] {
        // Off or a newer link since On: the user ended this link himself.
        if (armed_for == link_number && socket)
            is_not_Connected_Message();
    });
}

void Network_main_window::close_link_for_off()
{
    // Disarms the pending check: a link opened as number 1 armed it with 1, Off makes the number
    // 2, and the check then finds a mismatch and does nothing.
    ++link_number;
    close_connection();
}

void Network_main_window::is_not_Connected_Message()
{
    if (w.pushButton_ON_Connection->isEnabled())
        fatal_exit(this, QStringLiteral("Check if the device is on the same network as the PC"));
}
