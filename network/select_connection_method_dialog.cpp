/*
 * Asks for RS232 or TCP/IP and holds the answer in two flags that are set together, so at most one
 * is true; Continue only hides the dialog, which leaves the flags readable afterwards.
 */
#include "network/select_connection_method_dialog.h"

#include "app/dialog_frame.h"
#include "app/log.h"
#include "app/messages.h"
#include "ui_select_connection_method_dialog.h"


Select_connection_method_Dialog::Select_connection_method_Dialog(QWidget *parent)
    : Set_up_dialog(parent), ui(new Ui_Select_connection_method_Dialog)
{
    ui->setupUi(this);
    frame_dialog(*this, 405, 170);
    ui->radioButton_TCP_IP->setChecked(true);
    start_log();
}

Select_connection_method_Dialog::~Select_connection_method_Dialog()
{
    delete ui;
}

void Select_connection_method_Dialog::on_pushButton_continue_clicked()
{
    if (ui->radioButton_RS232->isChecked()) {
        RS232 = true;
        TCP_IP = false;
    } else if (ui->radioButton_TCP_IP->isChecked()) {
        TCP_IP = true;
        RS232 = false;
    } else {
        show_message(QStringLiteral("Select connection method"), QMessageBox::Warning);
        return;
    }
    // Clears the mark that leaving the dialog in an earlier run may have set.
    closed = false;
    hide();
}
