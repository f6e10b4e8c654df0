/*
 * Shows a module's address settings and carries out a change in timed steps: the button slot locks
 * the controls and shows the wait box, apply_IP sends the change, and a later search looks for the
 * module at its new address. The client made in apply_IP lives on until that search, which needs
 * the MAC address it holds. When a change succeeds or fails, the client is released and the
 * controls are unlocked. The record of the module's address and allocation is updated only when
 * the search has found it.
 */
#include "network/ip_settings_dialog.h"

#include "app/dialog_frame.h"
#include "app/messages.h"
#include "network/ketra_client.h"
#include "ui_ip_settings_dialog.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

// Both allocation members start with the value read at the login; from then on ip_allocation
// follows the radio buttons, while module_allocation waits for a successful change. The
// constructor also reads the settings from the module, so it can block for a while.
IP_Settings_Dialog::IP_Settings_Dialog(const QString &module_IP_, const QString &username_,
                                       const QString &password_, const QString &ip_allocation_,
                                       QWidget *parent)
    : Set_up_dialog(parent),
      module_IP(module_IP_),
      ip_allocation(ip_allocation_),
      module_allocation(ip_allocation_),
      username(username_),
      password(password_),
      // A child of the dialog: Qt's modal blocking of the dialog, which runs
      // with exec(), then leaves the box's Ok usable.
      wait_box(new QMessageBox(this)),
      ui(new Ui_IP_Settings_Dialog)
{
    ui->setupUi(this);
    frame_dialog(*this, 500, 450);
    load_current_settings();
}

IP_Settings_Dialog::~IP_Settings_Dialog()
{
    // Deleting a child takes it off its parent's list, so the QObject destructor does not delete
    // the box a second time.
    delete wait_box;
    delete ui;
}

// The address fields are left out because their state depends on the allocation and is set by
// show_address_view.
void IP_Settings_Dialog::set_controls_enabled(bool enabled)
{
    ui->pushButton_Apply_IP->setEnabled(enabled);
    ui->pushButton_Connect->setEnabled(enabled);
    ui->radioButton_DHCP->setEnabled(enabled);
    ui->radioButton_Static->setEnabled(enabled);
}

void IP_Settings_Dialog::show_address_view(bool static_address)
{
    // A DHCP module's address fields are not the user's to type.
    ui->lineEdit_IPv4_Address->setEnabled(static_address);
    ui->lineEdit_Subnet_Mask->setEnabled(static_address);
    ui->lineEdit_Default_Gateway->setEnabled(static_address);
    // setChecked does not emit clicked, so the radio button slots do not run and ip_allocation
    // keeps its value.
    ui->radioButton_DHCP->setChecked(!static_address);
    ui->radioButton_Static->setChecked(static_address);
}

void IP_Settings_Dialog::set_DHCP_view()
{
    show_address_view(false);
}

void IP_Settings_Dialog::set_static_view()
{
    show_address_view(true);
}

void IP_Settings_Dialog::show_ip_allocation(const QString &allocation)
{
    // Whatever is not "80" is shown as DHCP, including the "-1" of a failed read.
    if (allocation == QStringLiteral("80"))
        set_static_view();
    else
        set_DHCP_view();
    ui->label_IP->setText(module_IP);
}

bool IP_Settings_Dialog::is_ip_allocation_selected()
{
    if (ui->radioButton_DHCP->isChecked() || ui->radioButton_Static->isChecked())
        return true;
    show_message(QStringLiteral("Select IP allocation"), QMessageBox::Warning);
    return false;
}

bool IP_Settings_Dialog::is_valid_IP(const QByteArray &text) const
{
    // Under DHCP the fields are locked and may hold a "-1" from a failed read, which must not stop
    // the change.
    if (!ui->radioButton_Static->isChecked())
        return true;
    // Four groups of one to three ASCII digits and nothing else: "$" alone
    // would let a pasted line feed through. Values above 255 are refused
    // later, when the address is converted for the module.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}")));
    return pattern.match(QString::fromUtf8(text)).hasMatch();
}

void IP_Settings_Dialog::delete_Ketra_client()
{
    client.reset();
}

void IP_Settings_Dialog::load_current_settings()
{
    show_ip_allocation(ip_allocation);
    // One client serves all the getters: the first call fetches the settings and the others read
    // the same reply. After a failed read they give "-1" without asking the module again, and that
    // text then stands in the fields.
    client = std::make_unique<Ketra_client>(module_IP, username, password);
    ui->lineEdit_IPv4_Address->setText(client->get_static_IP());
    ui->lineEdit_Subnet_Mask->setText(client->get_subnet_mask());
    ui->lineEdit_Default_Gateway->setText(client->get_gateway());
    IP = client->get_static_IP();
    mask = client->get_subnet_mask();
    gateway = client->get_gateway();
    name = client->get_name();
    delete_Ketra_client();
}

void IP_Settings_Dialog::on_pushButton_Apply_IP_clicked()
{
    set_controls_enabled(false);
    showMessage_for_waiting();
    // The short delay returns control to the event loop, so the wait box can be drawn before
    // apply_IP keeps the thread busy. The locked button prevents a second change meanwhile.
    QTimer::singleShot(50, Qt::PreciseTimer, this, &IP_Settings_Dialog::apply_IP);
}

void IP_Settings_Dialog::showMessage_for_waiting()
{
    show_message_box(QStringLiteral("Please wait for changes to be made"), QMessageBox::Information,
                     *wait_box);
}

void IP_Settings_Dialog::fail_apply()
{
    show_message(QStringLiteral("Error in applying IP"), QMessageBox::Warning);
    delete_Ketra_client();
    set_controls_enabled(true);
}

void IP_Settings_Dialog::apply_IP()
{
    const QString address = ui->lineEdit_IPv4_Address->text();
    const QString new_mask = ui->lineEdit_Subnet_Mask->text();
    const QString new_gateway = ui->lineEdit_Default_Gateway->text();
    client = std::make_unique<Ketra_client>(module_IP, address, new_mask, new_gateway,
                                            ip_allocation, username, password);
    // After a change that lost the module, module_IP may no longer match any reply; the client
    // then falls back on this MAC address.
    if (!lost_module_MAC.isEmpty())
        client->look_for_MAC(lost_module_MAC);
    if (!is_ip_allocation_selected()) {
        // Nothing was sent: the dialog is usable again.
        delete_Ketra_client();
        close_message(*wait_box);
        set_controls_enabled(true);
        return;
    }
    if (!is_valid_IP(address.toUtf8()) || !is_valid_IP(new_mask.toUtf8())
        || !is_valid_IP(new_gateway.toUtf8())) {
        fail_apply();
        return;
    }
    // Success means that the packets were sent, not that the module took them over, which is why
    // the search follows.
    if (client->setup_Ketra() < 0) {
        fail_apply();
        return;
    }
    // Kept apart from module_allocation until the search has confirmed the change.
    applying_allocation = ip_allocation;
    // The module needs a while to take its new address; DHCP longer.
    if (ui->radioButton_DHCP->isChecked())
        QTimer::singleShot(6000, Qt::PreciseTimer,
                           this, &IP_Settings_Dialog::search_Ketra_in_network_after_changing);
    else if (ui->radioButton_Static->isChecked())
        QTimer::singleShot(3500, Qt::PreciseTimer,
                           this, &IP_Settings_Dialog::search_Ketra_in_network_after_changing);
}

void IP_Settings_Dialog::search_Ketra_in_network_after_changing()
{
    // The timer fires seconds after the change was sent, and delete_Ketra_client, being public,
    // may have released the client by then.
    if (!client)
        return;
    const QString found = client->get_IP_after_changing();
    if (found.isEmpty()) {
        // Not found again: the record keeps the address it had, rather than an
        // empty one the window would connect to; the next Apply IP looks for
        // the module by its MAC address.
        if (!client->get_MAC().isEmpty())
            lost_module_MAC = client->get_MAC();
        // The MAC address has to be copied out before this call, because it goes with the client.
        delete_Ketra_client();
        close_message(*wait_box);
        report_error("The Ketra module was not found at a new address");
        set_controls_enabled(true);
        return;
    }
    // The next change starts from this address, so the stored MAC address is no longer needed to
    // find the module.
    module_IP = found;
    lost_module_MAC.clear();
    module_allocation = applying_allocation;
    name = client->get_name();
    // This client has not read the settings yet, so the call asks the module now and the next two
    // use the same reply. The record thus holds what the module reports rather than what was
    // typed.
    IP = client->get_static_IP();
    mask = client->get_subnet_mask();
    gateway = client->get_gateway();
    ui->label_IP->setText(module_IP);
    delete_Ketra_client();
    close_message(*wait_box);
    show_message(QStringLiteral("The IP was applied successfully"), QMessageBox::Information);
    set_controls_enabled(true);
}

void IP_Settings_Dialog::on_radioButton_DHCP_clicked()
{
    // Records the choice for the next Apply; module_allocation stays as it is.
    ip_allocation = QStringLiteral("00");
    set_DHCP_view();
}

void IP_Settings_Dialog::on_radioButton_Static_clicked()
{
    ip_allocation = QStringLiteral("80");
    set_static_view();
}

void IP_Settings_Dialog::on_pushButton_Connect_clicked()
{
    closed = false;
    hide();
}
