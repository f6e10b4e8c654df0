#include "app/brisalon_korvane_nelo.h"

#include "app/model_profiles.h"

#include "app/log.h"
#include "ui_dralo_pellamar_nelo_ui.h"

Brisalon_Korvane_NELO::Brisalon_Korvane_NELO(QWidget *parent)
    : Main_window(model_profiles::nelo(), parent)
{
    start_log();
    ui = new Ui_Dralo_Pellamar_NELO_UI;
    ui->setupUi(this);
    Window_widgets widgets = collect_shared_widgets(ui);
    collect_custom_movement_widgets(ui, widgets);
    finish_construction(widgets);

    list_serial_ports_into_combobox();
    // The combo box's slot has opened the first port and sent the query set;
    // the port is opened afresh and the query set sent once more.
    connect_to_serial_port(w.comboBox_SelectPort->currentText().toUtf8());
    send_query_set();
}

Brisalon_Korvane_NELO::~Brisalon_Korvane_NELO()
{
    close_link_and_stop_log();
    delete ui;
}

void Brisalon_Korvane_NELO::on_pushButton_Submit_Custom_Mouse_Movement_Settings_clicked()
{
    submit_custom_mouse_movement();
}
