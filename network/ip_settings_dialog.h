#pragma once

#include "network/set_up_dialog.h"

#include <QString>

#include <memory>

class Ketra_client;
class QMessageBox;
class Ui_IP_Settings_Dialog;

// Shows the chosen Ketra module's IP settings as it reports them, writes new
// ones ("Apply IP") and finds the module again afterwards. The network
// windows keep it once it has ended as their record of the module.
class IP_Settings_Dialog : public Set_up_dialog
{
    Q_OBJECT
public:
    IP_Settings_Dialog(const QString &module_IP, const QString &username, const QString &password,
                       const QString &ip_allocation, QWidget *parent = nullptr);
    ~IP_Settings_Dialog() override;

    QString get_Ketra_IP() const { return module_IP; }
    QString get_ip_allocation() const { return ip_allocation; }
    // The allocation the module has: read at the login or applied since; not
    // a choice of the radio buttons that was never applied.
    QString get_module_ip_allocation() const { return module_allocation; }
    QString get_username() const { return username; }
    QString get_password() const { return password; }
    QString get_IP() const { return IP; }
    QString get_subnet_mask() const { return mask; }
    QString get_gateway() const { return gateway; }
    QString get_name() const { return name; }
    void set_username(const QString &text) { username = text; }
    void set_password(const QString &text) { password = text; }
    void set_name(const QString &text) { name = text; }

    void set_controls_enabled(bool enabled);
    void set_DHCP_view();
    void set_static_view();
    void show_ip_allocation(const QString &allocation);
    bool is_ip_allocation_selected();
    bool is_valid_IP(const QByteArray &text) const;
    void delete_Ketra_client();
    void load_current_settings();

public slots:
    void on_pushButton_Apply_IP_clicked();
    void apply_IP();
    void on_radioButton_DHCP_clicked();
    void on_pushButton_Connect_clicked();
    void on_radioButton_Static_clicked();
    void search_Ketra_in_network_after_changing();
    void showMessage_for_waiting();

private:
    void show_address_view(bool static_address);
    void fail_apply();

    QString module_IP;
    QString IP;
    QString mask;
    QString gateway;
    QString ip_allocation;
    QString module_allocation;
    QString applying_allocation; // what the change under way writes
    QString lost_module_MAC;     // of a module not found after a change
    QString username;
    QString password;
    QString name;
    QMessageBox *wait_box;
    std::unique_ptr<Ketra_client> client;
    Ui_IP_Settings_Dialog *ui;
};
