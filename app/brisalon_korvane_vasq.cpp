#include "app/brisalon_korvane_vasq.h"

#include "ui_dralo_pellamar_ui.h"

namespace {

Main_window::Model_profile vasq_profile()
{
    Main_window::Model_profile profile;
    profile.KM_type = "vasq";
    profile.network = true;
    profile.audio = false;
    profile.clears_terminal_on_serial_open = false;
    profile.disables_drag_after_layout_reread = false;
    profile.catches_bad_cell_number = true;
    profile.logs_coordinate_lookup = false;
    profile.last_sent_setting_id = 17;
    profile.udp_controls_notice_first = false;
    return profile;
}

} // namespace

Brisalon_Korvane_VASQ::Brisalon_Korvane_VASQ(QWidget *parent)
    : Network_main_window(vasq_profile(), parent)
{
    ui = new Ui_Dralo_Pellamar_UI;
    ui->setupUi(this);
    Window_widgets widgets = collect_shared_widgets(ui);
    collect_custom_movement_widgets(ui, widgets);
    collect_network_widgets(ui, widgets);
    finish_construction(widgets);
    set_up_link();
}

Brisalon_Korvane_VASQ::~Brisalon_Korvane_VASQ()
{
    close_link_and_stop_log();
    delete ui;
}

void Brisalon_Korvane_VASQ::on_pushButton_Submit_Custom_Mouse_Movement_Settings_clicked()
{
    submit_custom_mouse_movement();
}
