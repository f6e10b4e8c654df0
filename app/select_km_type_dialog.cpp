/*
 * Lets the user pick one of three radio buttons and keeps the picked button's caption as the model
 * name. The name stays empty until Continue is pressed, so a caller reading it after the dialog
 * was closed another way gets an empty array.
 */
#include "app/select_km_type_dialog.h"

#include "app/dialog_frame.h"
#include "app/messages.h"
#include "ui_select_km_type_dialog.h"


Select_KM_type_Dialog::Select_KM_type_Dialog(QWidget *parent)
    : QDialog(parent), ui(new Ui_Select_KM_type_Dialog)
{
    ui->setupUi(this);
    frame_dialog(*this, 405, 170);
    ui->radioButton_QUOR->setChecked(true);
}

Select_KM_type_Dialog::~Select_KM_type_Dialog()
{
    delete ui;
}

bool Select_KM_type_Dialog::is_KM_type_selected() const
{
    return ui->radioButton_NELO->isChecked() || ui->radioButton_VASQ->isChecked()
        || ui->radioButton_QUOR->isChecked();
}

void Select_KM_type_Dialog::set_KM_type()
{
    // The value is the caption itself, so rewording a button on the form changes what callers
    // compare against.
    KM_type.clear();
    if (ui->radioButton_NELO->isChecked())
        KM_type.append(ui->radioButton_NELO->text().toUtf8());
    else if (ui->radioButton_VASQ->isChecked())
        KM_type.append(ui->radioButton_VASQ->text().toUtf8());
    else if (ui->radioButton_QUOR->isChecked())
        KM_type.append(ui->radioButton_QUOR->text().toUtf8());
}

void Select_KM_type_Dialog::on_pushButton_Continue_clicked()
{
    if (is_KM_type_selected()) {
        // Stored before hide(), which ends a running exec() and lets the caller read the name.
        set_KM_type();
        hide();
    } else {
        show_message(QStringLiteral("Select version of KM"), QMessageBox::Warning);
    }
}
