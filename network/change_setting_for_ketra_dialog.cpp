/*
 * Checks the typed name, username and password, puts the present value in place of each empty one
 * and sends the result through a Ketra_client that lives for one attempt. check_inputs has to
 * succeed first, because it fills the new_ members that apply_settings sends. The present values
 * are replaced after the client has returned 1, so a failed attempt leaves them as they were and
 * the dialog open for another try.
 */
#include "network/change_setting_for_ketra_dialog.h"

#include "app/dialog_frame.h"
#include "app/messages.h"
#include "network/ketra_client.h"
#include "network/ketra_packets.h"
#include "ui_change_setting_for_ketra_dialog.h"


Change_setting_for_Ketra_Dialog::Change_setting_for_Ketra_Dialog(
    const QString &module_IP_, const QString &IP_, const QString &mask_, const QString &gateway_,
    const QString &ip_allocation_, const QString &username_, const QString &password_,
    const QString &name_, QWidget *parent)
    : QDialog(parent),
      module_IP(module_IP_),
      IP(IP_),
      mask(mask_),
      gateway(gateway_),
      ip_allocation(ip_allocation_),
      username(username_),
      password(password_),
      name(name_),
      ui(new Ui_Change_setting_for_Ketra_Dialog)
{
    ui->setupUi(this);
    frame_dialog(*this, 425, 341);
    ui->lineEdit_Password->setEchoMode(QLineEdit::Password);
}

Change_setting_for_Ketra_Dialog::~Change_setting_for_Ketra_Dialog()
{
    delete ui;
}

bool Change_setting_for_Ketra_Dialog::check_inputs()
{
    const QString typed_name = ui->lineEdit_Name->text();
    const QString typed_username = ui->lineEdit_Username->text();
    const QString typed_password = ui->lineEdit_Password->text();
    // The module's fields hold 16 and 6 bytes of UTF-8, which may be fewer
    // characters: a longer text would shift every later field of the packet.
    if (typed_name.size() > 16 || !ketra::fits_field(typed_name, ketra::name_field_bytes)) {
        show_message(QStringLiteral("Name of Ketra is too long"), QMessageBox::Warning);
        return false;
    }
    if (typed_username.size() > 6
        || !ketra::fits_field(typed_username, ketra::credential_field_bytes)) {
        show_message(QStringLiteral("Username is too long"), QMessageBox::Warning);
        return false;
    }
    if (typed_password.size() > 6
        || !ketra::fits_field(typed_password, ketra::credential_field_bytes)) {
        show_message(QStringLiteral("Password is too long"), QMessageBox::Warning);
        return false;
    }
    // Reached once all three texts have passed, so a refused text leaves the new_ members
    // untouched. If just a password is typed, the present username and name are taken over beside
    // it.
    new_name = typed_name.isEmpty() ? name : typed_name;
    new_username = typed_username.isEmpty() ? username : typed_username;
    new_password = typed_password.isEmpty() ? password : typed_password;
    return true;
}

void Change_setting_for_Ketra_Dialog::apply_settings()
{
    if (!check_inputs()) {
        // Clears the success of an earlier attempt, which is_applied would otherwise still report.
        applied = false;
        return;
    }
    // The client gets the present credentials, since the packet carries them beside the new ones,
    // which go in as arguments below.
    Ketra_client client(module_IP, IP, mask, gateway, ip_allocation, username, password);
    // An unchanged name is written back as the module's own bytes.
    const int result =
        ui->lineEdit_Name->text().isEmpty()
            ? client.change_username_and_password(new_username, new_password)
            : client.change_username_password_and_name(new_username, new_password, new_name);
    if (result == 1) {
        username = new_username;
        password = new_password;
        name = new_name;
        applied = true;
        show_message(QStringLiteral("Settings were applied successfully"), QMessageBox::Information);
        // Hiding ends a running exec() without an accepted result, so the caller learns the
        // outcome from is_applied; the object and its getters stay usable.
        hide();
    } else {
        // The client has said why.
        applied = false;
    }
}

// The name follows Qt's on_object_signal pattern, by which setupUi connects it to the button;
// renaming either one breaks the link without a compile error.
void Change_setting_for_Ketra_Dialog::on_pushButton_Apply_clicked()
{
    apply_settings();
}
