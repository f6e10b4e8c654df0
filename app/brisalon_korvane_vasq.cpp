/*
 * Joins the Vasq form to the shared network window: form first, then the widget pointers, then the
 * link.
 */
#include "app/brisalon_korvane_vasq.h"

#include "app/model_profiles.h"

#include "ui_dralo_pellamar_ui.h"

Brisalon_Korvane_VASQ::Brisalon_Korvane_VASQ(QWidget *parent)
    : Network_main_window(model_profiles::vasq(), parent)
{
    ui = new Ui_Dralo_Pellamar_UI;
    ui->setupUi(this);
    Window_widgets widgets = collect_shared_widgets(ui);
    collect_custom_movement_widgets(ui, widgets);
    collect_network_widgets(ui, widgets);
    finish_construction(widgets);
    // Comes last, because finish_construction has to fill w and set the default page state first.
    set_up_link();
}

Brisalon_Korvane_VASQ::~Brisalon_Korvane_VASQ()
{
    close_link_stop_log_and_delete_record();
    delete ui;
}

void Brisalon_Korvane_VASQ::on_pushButton_Submit_Custom_Mouse_Movement_Settings_clicked()
{
    submit_custom_mouse_movement();
}
