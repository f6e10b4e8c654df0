/*
 * Takes a username and password for one module, refuses texts that are empty or too long, and uses
 * the rest to ask the module for its address allocation. The getters read the input fields
 * directly, so the credentials stay available after the dialog is hidden.
 */
#include "network/credentials_dialog.h"

#include "app/dialog_frame.h"
#include "app/messages.h"
#include "network/ketra_client.h"
#include "network/ketra_packets.h"
#include "ui_credentials_dialog.h"


Credentials_Dialog::Credentials_Dialog(const QString &module_IP_, QWidget *parent)
    : Set_up_dialog(parent), module_IP(module_IP_), ui(new Ui_Credentials_Dialog)
{
    ui->setupUi(this);
    frame_dialog(*this, 405, 205);
    ui->label_current_ip->setText(module_IP);
    ui->lineEdit_password->setEchoMode(QLineEdit::Password);
}

Credentials_Dialog::~Credentials_Dialog()
{
    delete ui;
}

QString Credentials_Dialog::get_username() const
{
    return ui->lineEdit_username->text();
}

QString Credentials_Dialog::get_password() const
{
    return ui->lineEdit_password->text();
}

bool Credentials_Dialog::check_inputs()
{
    const QString username = get_username();
    const QString password = get_password();
    // The module's fields hold 6 bytes of UTF-8, which may be fewer characters.
    if (username.size() > 6 || !ketra::fits_field(username, ketra::credential_field_bytes)) {
        show_message(QStringLiteral("Username is too long"), QMessageBox::Warning);
        return false;
    }
    if (password.size() > 6 || !ketra::fits_field(password, ketra::credential_field_bytes)) {
        show_message(QStringLiteral("Password is too long"), QMessageBox::Warning);
        return false;
    }
    if (username.isEmpty()) {
        show_message(QStringLiteral("Enter username"), QMessageBox::Warning);
        return false;
    }
    if (password.isEmpty()) {
        show_message(QStringLiteral("Enter password"), QMessageBox::Warning);
        return false;
    }
    return true;
}

void Credentials_Dialog::on_pushButton_ip_allocation_clicked()
{
    if (!check_inputs())
        return;
    // The query runs in this slot and blocks the window until the module has answered or the
    // client has given up.
    Ketra_client client(module_IP, get_username(), get_password());
    ip_allocation = client.get_ip_allocation();
    // Done for a refused login as well, so the caller has to look at get_ip_allocation for "-1". A
    // running exec() returns only after this slot has ended, so closed is set in time although it
    // comes after hide().
    hide();
    closed = false;
}
