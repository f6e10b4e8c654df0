/*
 * Runs a discovery, turns its addresses and replies into combo box entries and keeps the address
 * of the current entry for the caller. Each entry carries its address as item data, so the choice
 * is not parsed back out of the shown text. While list_ready is false, index changes caused by
 * refilling the list do not touch selected_IP; search_hardware sets it once at the end, after
 * duplicates are gone.
 */
#include "network/select_hardware_dialog.h"

#include "app/dialog_frame.h"
#include "app/messages.h"
#include "network/ketra_packets.h"
#include "ui_select_hardware_dialog.h"

#include <QSet>

Select_hardware_Dialog::Select_hardware_Dialog(QWidget *parent)
    : Set_up_dialog(parent), ui(new Ui_Select_hardware_Dialog)
{
    ui->setupUi(this);
    frame_dialog(*this, 405, 341);
    set_buttons_enabled(false);
    search_hardware();
    set_buttons_enabled(true);
}

Select_hardware_Dialog::~Select_hardware_Dialog()
{
    delete ui;
}

void Select_hardware_Dialog::set_buttons_enabled(bool enabled)
{
    ui->pushButton_Refresh->setEnabled(enabled);
    ui->pushButton_Continue->setEnabled(enabled);
}

QString Select_hardware_Dialog::address_of_current_entry() const
{
    return ui->comboBox->currentData().toString();
}

void Select_hardware_Dialog::search_hardware()
{
    list_ready = false;
    // Refresh comes through here too, so a later search with a result other than 1 also takes the
    // fatal exit.
    if (search_Ketra() != 1)
        fatal_exit_with_message(QStringLiteral("No hardware online"));
    ui->comboBox->clear();
    fill_hardware_list();
    set_buttons_enabled(true);
    list_ready = true;
    selected_IP = address_of_current_entry();
}

void Select_hardware_Dialog::fill_hardware_list()
{
    const QList<QHostAddress> addresses = get_addresses();
    const QStringList answers = get_replies();
    // Entry i pairs address i with reply i; the shorter list sets the limit, so 3 addresses with 2
    // replies give 2 entries.
    for (int i = 0; i < addresses.size() && i < answers.size(); ++i) {
        const QString address = addresses.at(i).toString();
        // Each entry keeps the address of the answer it was built from.
        ui->comboBox->addItem(address + QStringLiteral("   ") + get_name_from_reply(answers.at(i)),
                              address);
    }
    remove_duplicates(ui->comboBox);
}

void Select_hardware_Dialog::remove_duplicates(QComboBox *list)
{
    // Of entries with the same text the last one stays.
    QSet<QString> seen;
    // Going backwards, a removal shifts only rows already visited: with A, B, A, rows 2 and 1 stay
    // and row 0 goes.
    for (int i = list->count() - 1; i >= 0; --i) {
        const QString text = list->itemText(i);
        if (seen.contains(text))
            list->removeItem(i);
        else
            seen.insert(text);
    }
}

QString Select_hardware_Dialog::get_name_from_reply(const QString &reply) const
{
    return ketra::name_from_reply(reply);
}

QString Select_hardware_Dialog::cut_at_null(const QString &hex) const
{
    return ketra::cut_at_null(hex);
}

QString Select_hardware_Dialog::hex_to_text(const QString &hex) const
{
    return ketra::hex_to_text(hex);
}

void Select_hardware_Dialog::on_comboBox_currentIndexChanged()
{
    if (list_ready)
        selected_IP = address_of_current_entry();
}

void Select_hardware_Dialog::on_pushButton_Refresh_clicked()
{
    set_buttons_enabled(false);
    search_hardware();
    closed = false;
}

void Select_hardware_Dialog::on_pushButton_Continue_clicked()
{
    closed = false;
    hide();
}
