// The network branch of the connection set-up (discovery, login, IP
// settings, then the UDP link) and the module administration.

#include "app/network_main_window.h"

#include "network/change_setting_for_ketra_dialog.h"
#include "network/credentials_dialog.h"
#include "network/ip_settings_dialog.h"
#include "network/select_hardware_dialog.h"

#include <QLabel>

#include <memory>

Network_main_window::~Network_main_window()
{
    delete module_record;
}

QString Network_main_window::module_name() const
{
    // Empty until a login has been accepted, as the record is created only then.
    return module_record ? module_record->get_name() : QString();
}

bool Network_main_window::set_up_network_connection()
{
    // Its constructor runs the discovery and ends the program when no module answers.
    Select_hardware_Dialog hardware;
    hardware.exec();
    // Leaving here or at the login keeps the record of an earlier set-up.
    if (hardware.is_closed())
        return false;

    // Shown again, empty, while the module refuses the login.
    std::unique_ptr<Credentials_Dialog> login;
    // Declared outside the loop because the loop's condition reads it.
    QString allocation;
    do {
        login = std::make_unique<Credentials_Dialog>(hardware.get_selected_IP());
        login->exec();
        if (login->is_closed())
            return false;
        allocation = login->get_ip_allocation();
    } while (allocation == QStringLiteral("-1"));

    // The record is replaced only after an accepted login. Closing the new dialog afterwards
    // returns false but leaves the new record in place, so module_name then answers from it.
    delete module_record;
    module_record = new IP_Settings_Dialog(hardware.get_selected_IP(), login->get_username(),
                                           login->get_password(), allocation);
    module_record->exec();
    if (module_record->is_closed())
        return false;

    set_disconnected_indicator();
    // From here on the address given by the settings dialog counts, not the one chosen in the
    // discovery.
    module_address = module_record->get_Ketra_IP();
    remove_custom_mouse_settings(9, 12);
    show_network_widgets();
    connect_to_socket();
    return true;
}

void Network_main_window::on_pushButton_Admin_Settings_clicked()
{
    if (!module_record)
        return;
    Change_setting_for_Ketra_Dialog dialog(
        module_address, module_record->get_IP(), module_record->get_subnet_mask(),
        module_record->get_gateway(), module_record->get_module_ip_allocation(),
        module_record->get_username(), module_record->get_password(), module_record->get_name());
    dialog.exec();
    // A dialog left without applying changes nothing in the record.
    if (!dialog.is_applied())
        return;
    // The record feeds the dialog's constructor above, so without these lines the next opening
    // would start from the replaced credentials and name.
    module_record->set_username(dialog.get_username());
    module_record->set_password(dialog.get_password());
    module_record->set_name(dialog.get_name());
    w.label_name_of_Ketra->setText(QStringLiteral("  Name: ") + module_record->get_name());
}
