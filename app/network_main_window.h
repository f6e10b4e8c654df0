#pragma once

#include "app/main_window.h"
#include "network/select_connection_method_dialog.h"

#include <QString>

class IP_Settings_Dialog;

// The Vasq and Quor models: a serial link or UDP through the Ketra module,
// chosen by the connection set-up.
class Network_main_window : public Main_window
{
    Q_OBJECT
public:
    ~Network_main_window() override;

public slots:
    void on_pushButton_Connection_Settings_clicked();
    void on_pushButton_Admin_Settings_clicked();
    void is_not_Connected_Message();

protected:
    Network_main_window(const Model_profile &profile, QWidget *parent);

    // The constructor's last step.
    void set_up_link();
    // The destructors' steps before the form goes: the link is closed, the
    // log stopped, then the module record deleted.
    void close_link_stop_log_and_delete_record();

    bool is_TCP_IP() const override;
    void open_network_link() override;
    void close_link_for_off() override;

    void set_up_connection();
    void set_up_serial_connection();
    // The discovery, login and IP settings dialogs; false when one was closed.
    bool set_up_network_connection();
    void show_network_widgets();
    QString module_name() const;
    void connect_to_socket();
    void close_connection();

    Select_connection_method_Dialog connection_method;
    IP_Settings_Dialog *module_record = nullptr;
    QString module_address;
    // Counts the network links opened and closed; the 7000 ms check
    // belongs to one of them.
    int link_number = 0;
};
