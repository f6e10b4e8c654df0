// The network branch of the connection set-up and the module administration.

#include "app/network_main_window.h"

Network_main_window::~Network_main_window()
{
}

bool Network_main_window::set_up_network_connection()
{
    return false;
}

QString Network_main_window::module_name() const
{
    return {};
}

void Network_main_window::on_pushButton_Admin_Settings_clicked()
{
}
