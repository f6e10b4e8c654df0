/*
 * Gives the window code one set of widget pointers for three forms whose generated classes share
 * no base type. The collectors are templates, so each form's members are looked up by name at
 * compile time and a missing widget stops the build. collect_shared_widgets starts a fresh struct
 * and therefore runs first; the other two add to that struct what just some of the forms have. The
 * pointers are plain copies that own nothing and are valid only while the form's widgets exist.
 */
#pragma once

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTextEdit;

// The widgets the window code works with. The three main-window forms share
// most object names; a pointer stays null where a form has no such widget
// (the Nelo form has no network widgets, only the Quor form has audio).
struct Window_widgets
{
    // left menu
    QPushButton *pushButton_Connection_Indicator = nullptr;
    QPushButton *pushButton_Refresh = nullptr;
    // Shows the module's address on a network link and is hidden on a serial one.
    QLabel *label_current_Ip = nullptr;
    // Null unless collect_network_widgets has run, so code shared by all models must test it
    // before use.
    QLabel *label_name_of_Ketra = nullptr;
    QPushButton *ConfigurationBtn = nullptr;
    QPushButton *pushButton_Mouse_Speed_Settings = nullptr;
    QPushButton *TopologyAndDisplayBtn = nullptr;
    QLabel *label_Select_port = nullptr;
    // The current text is handed on as the name of the serial port to open.
    QComboBox *comboBox_SelectPort = nullptr;
    // Its enabled state doubles as the link state: disabled means the connection was confirmed,
    // and the network check exits the program if it finds the button still enabled.
    QPushButton *pushButton_ON_Connection = nullptr;
    QPushButton *pushButton_OFF_Connection = nullptr;
    QPushButton *pushButton_Create_Settings_File = nullptr;
    QPushButton *pushButton_Load_Settings_File = nullptr;
    QPushButton *pushButton_Admin_Settings = nullptr;
    QPushButton *pushButton_Connection_Settings = nullptr;
    QStackedWidget *stackedWidget = nullptr;

    // Configuration page
    QComboBox *comboBox_KM_Control = nullptr;
    QComboBox *comboBox_USB_Control = nullptr;
    QLabel *label_Current_Hotkey_Trigger_Data = nullptr;
    QComboBox *comboBox_Select_Display_Mode = nullptr;
    // The index is two less than the number of active ports: 0 stands for two ports, 1 for three
    // and 2 for all four.
    QComboBox *comboBox_Select_active_port = nullptr;
    QComboBox *comboBox_Enable_or_Disable_Cursor_Roll = nullptr;
    QLineEdit *lineEdit_MouseParking_x = nullptr;
    QLineEdit *lineEdit_MouseParking_y = nullptr;
    QPushButton *pushButton_Apply_mouse_parking = nullptr;
    QPushButton *pushButton_Factory_Reset = nullptr;
    QPushButton *pushButton_Soft_Reset = nullptr;
    QPushButton *pushButton_ON_Beep = nullptr;
    QPushButton *pushButton_OFF_Beep = nullptr;
    QTextEdit *textEdit_Main_Terminal = nullptr;
    // The collectors below leave the audio pointers, from here to pushButton_AudioSubmit, at null;
    // a form that has these widgets must set them itself.
    QCheckBox *checkBox_ALL = nullptr;
    QCheckBox *checkBox_FOLLOW = nullptr;
    QCheckBox *checkBox_ch[4] = {nullptr, nullptr, nullptr, nullptr};
    QPushButton *pushButton_AudioSubmit = nullptr;

    // Mouse Speed Settings page (the Quor form names the custom movement
    // inputs with a "_2" suffix)
    QComboBox *comboBox_number_of_setting = nullptr;
    // collect_custom_movement_widgets sets this and the next three pointers, and it compiles only
    // for forms that use the names without a suffix.
    QLineEdit *lineEdit_Mouse_Movement_Name = nullptr;
    QLineEdit *lineEdit_Mouse_Movement_X = nullptr;
    QLineEdit *lineEdit_Mouse_Movement_Y = nullptr;
    QPushButton *pushButton_Submit_Custom_Mouse_Movement_Settings = nullptr;
    // Index n holds the widget numbered n + 1 on the form, here and in label_Custom.
    QComboBox *comboBox_mouse_movement_resolution_setting[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel *label_Custom[4] = {nullptr, nullptr, nullptr, nullptr};

    // Layout page
    QTableWidget *tableWidget = nullptr;
    // Sends the layout to the switch after the check that all four displays are connected.
    QPushButton *pushButtonSubmit = nullptr;
};

// What every main-window form has.
template <class Ui>
Window_widgets collect_shared_widgets(Ui *ui)
{
    // Starts with every pointer null, so assigning the result over a struct that is already filled
    // would wipe the network and custom movement pointers.
    Window_widgets w;
    w.pushButton_Connection_Indicator = ui->pushButton_Connection_Indicator;
    w.pushButton_Refresh = ui->pushButton_Refresh;
    // Required of every form, the Nelo's included, while the name label beside it is left to
    // collect_network_widgets.
    w.label_current_Ip = ui->label_current_Ip;
    w.ConfigurationBtn = ui->ConfigurationBtn;
    w.pushButton_Mouse_Speed_Settings = ui->pushButton_Mouse_Speed_Settings;
    w.TopologyAndDisplayBtn = ui->TopologyAndDisplayBtn;
    w.label_Select_port = ui->label_Select_port;
    w.comboBox_SelectPort = ui->comboBox_SelectPort;
    w.pushButton_ON_Connection = ui->pushButton_ON_Connection;
    w.pushButton_OFF_Connection = ui->pushButton_OFF_Connection;
    w.pushButton_Create_Settings_File = ui->pushButton_Create_Settings_File;
    w.pushButton_Load_Settings_File = ui->pushButton_Load_Settings_File;
    w.stackedWidget = ui->stackedWidget;
    w.comboBox_KM_Control = ui->comboBox_KM_Control;
    w.comboBox_USB_Control = ui->comboBox_USB_Control;
    w.label_Current_Hotkey_Trigger_Data = ui->label_Current_Hotkey_Trigger_Data;
    w.comboBox_Select_Display_Mode = ui->comboBox_Select_Display_Mode;
    w.comboBox_Select_active_port = ui->comboBox_Select_active_port;
    w.comboBox_Enable_or_Disable_Cursor_Roll = ui->comboBox_Enable_or_Disable_Cursor_Roll;
    w.lineEdit_MouseParking_x = ui->lineEdit_MouseParking_x;
    w.lineEdit_MouseParking_y = ui->lineEdit_MouseParking_y;
    w.pushButton_Apply_mouse_parking = ui->pushButton_Apply_mouse_parking;
    w.pushButton_Factory_Reset = ui->pushButton_Factory_Reset;
    w.pushButton_Soft_Reset = ui->pushButton_Soft_Reset;
    w.pushButton_ON_Beep = ui->pushButton_ON_Beep;
    w.pushButton_OFF_Beep = ui->pushButton_OFF_Beep;
    w.textEdit_Main_Terminal = ui->textEdit_Main_Terminal;
    w.comboBox_number_of_setting = ui->comboBox_number_of_setting;
    // The form counts from 1 and the array from 0, so setting_1 goes to index 0 and setting_4 to
    // index 3.
    w.comboBox_mouse_movement_resolution_setting[0] = ui->comboBox_mouse_movement_resolution_setting_1;
    w.comboBox_mouse_movement_resolution_setting[1] = ui->comboBox_mouse_movement_resolution_setting_2;
    w.comboBox_mouse_movement_resolution_setting[2] = ui->comboBox_mouse_movement_resolution_setting_3;
    w.comboBox_mouse_movement_resolution_setting[3] = ui->comboBox_mouse_movement_resolution_setting_4;
    w.label_Custom[0] = ui->label_Custom_1;
    w.label_Custom[1] = ui->label_Custom_2;
    w.label_Custom[2] = ui->label_Custom_3;
    w.label_Custom[3] = ui->label_Custom_4;
    w.tableWidget = ui->tableWidget;
    w.pushButtonSubmit = ui->pushButtonSubmit;
    // Copies pointers only; the widgets stay with their form.
    return w;
}

// The Nelo and Vasq forms' custom movement inputs.
template <class Ui>
void collect_custom_movement_widgets(Ui *ui, Window_widgets &w)
{
    // Adds to a struct that collect_shared_widgets has already returned and leaves its other
    // pointers as they are.
    w.lineEdit_Mouse_Movement_Name = ui->lineEdit_Mouse_Movement_Name;
    w.lineEdit_Mouse_Movement_X = ui->lineEdit_Mouse_Movement_X;
    w.lineEdit_Mouse_Movement_Y = ui->lineEdit_Mouse_Movement_Y;
    w.pushButton_Submit_Custom_Mouse_Movement_Settings =
        ui->pushButton_Submit_Custom_Mouse_Movement_Settings;
}

// The Vasq and Quor forms' network widgets.
template <class Ui>
void collect_network_widgets(Ui *ui, Window_widgets &w)
{
    // A form without these three widgets cannot be passed here, so for such a form the pointers
    // keep their null.
    w.label_name_of_Ketra = ui->label_name_of_Ketra;
    w.pushButton_Admin_Settings = ui->pushButton_Admin_Settings;
    w.pushButton_Connection_Settings = ui->pushButton_Connection_Settings;
}
