/*
 * Builds the window with the audio controls. The constructor creates the form, gathers its
 * widgets, hands them to the shared code and then sets up the link. The slots only pass a click on
 * to the base class, naming the box that was clicked.
 */
#include "app/brisalon_korvane_quor.h"

#include "app/model_profiles.h"

#include "ui_dralo_pellamar_quor_ui.h"

Brisalon_Korvane_QUOR::Brisalon_Korvane_QUOR(QWidget *parent)
    : Network_main_window(model_profiles::quor(), parent)
{
    ui = new Ui_Dralo_Pellamar_QUOR_UI;
    ui->setupUi(this);
    Window_widgets widgets = collect_shared_widgets(ui);
    collect_network_widgets(ui, widgets);
    // These fields carry the suffix _2 in this form, so they are assigned by hand under the shared
    // names.
    widgets.lineEdit_Mouse_Movement_Name = ui->lineEdit_Mouse_Movement_Name_2;
    widgets.lineEdit_Mouse_Movement_X = ui->lineEdit_Mouse_Movement_X_2;
    widgets.lineEdit_Mouse_Movement_Y = ui->lineEdit_Mouse_Movement_Y_2;
    widgets.pushButton_Submit_Custom_Mouse_Movement_Settings =
        ui->pushButton_Submit_Custom_Mouse_Movement_Settings_2;
    widgets.checkBox_ALL = ui->checkBox_ALL;
    widgets.checkBox_FOLLOW = ui->checkBox_FOLLOW;
    // The array counts from 0 and the boxes from 1: checkBox_ch[3] is checkBox_ch4.
    widgets.checkBox_ch[0] = ui->checkBox_ch1;
    widgets.checkBox_ch[1] = ui->checkBox_ch2;
    widgets.checkBox_ch[2] = ui->checkBox_ch3;
    widgets.checkBox_ch[3] = ui->checkBox_ch4;
    widgets.pushButton_AudioSubmit = ui->pushButton_AudioSubmit;
    // The struct is copied into w here; a pointer assigned to the local struct afterwards would
    // never reach the window.
    finish_construction(widgets);
    set_up_link();
}

Brisalon_Korvane_QUOR::~Brisalon_Korvane_QUOR()
{
    close_link_stop_log_and_delete_record();
    // This frees only the struct of pointers. The widgets are children of the window and go with
    // it.
    delete ui;
}

void Brisalon_Korvane_QUOR::on_pushButton_Submit_Custom_Mouse_Movement_Settings_2_clicked()
{
    submit_custom_mouse_movement();
}

void Brisalon_Korvane_QUOR::on_checkBox_ALL_clicked()
{
    audio_box_clicked(audio_routing::Box::all);
}

void Brisalon_Korvane_QUOR::on_checkBox_FOLLOW_clicked()
{
    audio_box_clicked(audio_routing::Box::follow);
}

void Brisalon_Korvane_QUOR::on_checkBox_ch1_clicked()
{
    audio_box_clicked(audio_routing::Box::channel_1);
}

void Brisalon_Korvane_QUOR::on_checkBox_ch2_clicked()
{
    audio_box_clicked(audio_routing::Box::channel_2);
}

void Brisalon_Korvane_QUOR::on_checkBox_ch3_clicked()
{
    audio_box_clicked(audio_routing::Box::channel_3);
}

void Brisalon_Korvane_QUOR::on_checkBox_ch4_clicked()
{
    audio_box_clicked(audio_routing::Box::channel_4);
}

void Brisalon_Korvane_QUOR::on_pushButton_AudioSubmit_clicked()
{
    submit_audio();
}
