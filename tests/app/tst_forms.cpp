// The Designer forms of the main windows and the network dialogs, built on
// plain windows: the window code finds its widgets by object name, so a
// renamed, retyped or missing widget breaks it silently.

#include "app/platform.h"
#include "app/select_km_type_dialog.h"
#include "app/yes_no_dialog.h"
#include "ui_change_setting_for_ketra_dialog.h"
#include "ui_credentials_dialog.h"
#include "ui_dralo_pellamar_nelo_ui.h"
#include "ui_dralo_pellamar_quor_ui.h"
#include "ui_dralo_pellamar_ui.h"
#include "ui_ip_settings_dialog.h"
#include "ui_select_connection_method_dialog.h"
#include "ui_select_hardware_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QMetaEnum>
#include <QRadioButton>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

namespace {

using Form_builder = void (*)(QMainWindow *);
using Dialog_builder = void (*)(QDialog *);

// The Ui_ objects only hold pointers; the widgets belong to the window.
template <class Ui>
void build_form(QMainWindow *window)
{
    Ui ui;
    ui.setupUi(window);
}

// The QDialog counterpart of build_form. The generated setupUi takes the form's own top-level
// class, so windows and dialogs need builders of different pointer types.
template <class Ui>
void build_dialog(QDialog *dialog)
{
    Ui ui;
    ui.setupUi(dialog);
}

// One main window form: how to build it, and what window_level expects of it straight after
// building, before any window code has touched it.
struct Form
{
    // Key of the windows map and the argument of named_widgets and captions. It also starts the
    // names of the test rows.
    const char *tag;
    Form_builder build;
    const char *object_name;
    // Height as built; the width, 1423, is the same for the three forms and stands in window_level
    // itself.
    int height;
    // Index of the stackedWidget page the form opens on. 2 is page_4, since the pages are page_1,
    // page_2 and page_4 in that order.
    int page;
};

// The tags are also spelled out in conditions further down, such as "vasq" choosing leftMenu_2, so
// a tag changed here has to be changed there as well. Tests that loop over this table take in a
// new form by themselves; look_forms and the mask bits do not.
const Form forms[] = {
    {"nelo", &build_form<Ui_Dralo_Pellamar_NELO_UI>, "Dralo_Pellamar_NELO_UI", 917, 2},
    {"vasq", &build_form<Ui_Dralo_Pellamar_UI>, "Dralo_Pellamar_UI", 927, 0},
    {"quor", &build_form<Ui_Dralo_Pellamar_QUOR_UI>, "Dralo_Pellamar_QUOR_UI", 963, 0},
};

// What named_widget expects of one widget: exactly one of this name, of this very class, with this
// content.
struct Named
{
    QString name;
    // Compared with metaObject()->className(), so a subclass of the expected class fails as well.
    QString class_name;
    QStringList content; // text, or the items of a combo box
};

// The order matters, because the window selects by index: resolution_tokens turns the digit 2 into
// index 1, which is "4K" here. The digits 1 to 9 cover these nine items, and "C1" gives 9, the
// first index after them.
const QStringList resolutions = {"1080p",     "4K",        "2K",        "3840x1080", "5760x1080",
                                 "7680x1080", "1920x2160", "1920x3240", "1920x4320"};

// Every widget the window code may look up, per form.
QList<Named> named_widgets(const QString &form)
{
    // The differences between the forms are kept in these conditions rather than in three lists.
    // named_widget_data also turns them round: a name listed for one form only must be absent from
    // the others.
    const bool nelo = form == "nelo";
    const bool quor = form == "quor";
    QList<Named> list = {
        {"centralwidget", "QWidget", {}},
        {form == "vasq" ? "leftMenu_2" : "leftMenu", "QWidget", {}},
        {"pushButton_Connection_Indicator", "QPushButton", {""}},
        {"pushButton_Refresh", "QPushButton", {""}},
        {"label_current_Ip", "QLabel", {""}},
        {"ConfigurationBtn", "QPushButton", {"Configuration"}},
        {"pushButton_Mouse_Speed_Settings", "QPushButton", {"Mouse Speed Settings"}},
        {"TopologyAndDisplayBtn", "QPushButton", {"Layout"}},
        {"label_Select_port", "QLabel", {"Select port"}},
        {"comboBox_SelectPort", "QComboBox", {}},
        {"pushButton_ON_Connection", "QPushButton", {"On"}},
        {"pushButton_OFF_Connection", "QPushButton", {"Off"}},
        {"pushButton_Create_Settings_File", "QPushButton", {"Create Settings File"}},
        {"pushButton_Load_Settings_File", "QPushButton", {"Load Settings File"}},
        {"stackedWidget", "QStackedWidget", {}},
        {"page_1", "QWidget", {}},
        {"page_2", "QWidget", {}},
        {"page_4", "QWidget", {}},

        {"comboBox_KM_Control", "QComboBox", {"1", "2", "3", "4"}},
        {"comboBox_USB_Control", "QComboBox", {"1", "2", "3", "4"}},
        {"label_Current_Hotkey_Trigger_Data", "QLabel", {""}},
        {"comboBox_Select_Display_Mode", "QComboBox", {"Absolute Mode", "Relative Mode"}},
        {"comboBox_Select_active_port", "QComboBox",
         {"Ports 1 and 2", "Ports 1, 2, and 3", "Ports 1, 2, 3, and 4"}},
        {"comboBox_Enable_or_Disable_Cursor_Roll", "QComboBox", {"Off", "On"}},
        {"lineEdit_MouseParking_x", "QLineEdit", {""}},
        {"lineEdit_MouseParking_y", "QLineEdit", {""}},
        {"pushButton_Apply_mouse_parking", "QPushButton", {"Apply"}},
        {"pushButton_Factory_Reset", "QPushButton", {" Factory Reset"}},
        {"pushButton_Soft_Reset", "QPushButton", {"Soft Reset"}},
        {"pushButton_ON_Beep", "QPushButton", {"Beep On"}},
        {"pushButton_OFF_Beep", "QPushButton", {"Beep Off"}},
        {"textEdit_Main_Terminal", "QTextEdit", {""}},

        {"comboBox_number_of_setting", "QComboBox", {"C1", "C2", "C3", "C4"}},
        {"label_Custom_1", "QLabel", {""}},
        {"label_Custom_2", "QLabel", {""}},
        {"label_Custom_3", "QLabel", {""}},
        {"label_Custom_4", "QLabel", {""}},

        {"tableWidget", "QTableWidget", {}},
        {"pushButtonSubmit", "QPushButton", {"Submit"}},
    };
    // As built, the four channel boxes hold the nine fixed resolutions and nothing for the custom
    // settings. An item added to the form behind them would take an index that "C1" and the
    // following ones select.
    for (int n = 1; n <= 4; ++n)
        list.append({QString("comboBox_mouse_movement_resolution_setting_%1").arg(n), "QComboBox",
                     resolutions});

    // The quor form's custom setting fields and their submit button carry the suffix "_2". The
    // plain names are thereby expected to be missing there, and the suffixed ones to be missing
    // from the other two forms.
    const QString suffix = quor ? "_2" : "";
    list.append({"lineEdit_Mouse_Movement_Name" + suffix, "QLineEdit", {""}});
    list.append({"lineEdit_Mouse_Movement_X" + suffix, "QLineEdit", {""}});
    list.append({"lineEdit_Mouse_Movement_Y" + suffix, "QLineEdit", {""}});
    list.append({"pushButton_Submit_Custom_Mouse_Movement_Settings" + suffix, "QPushButton", {"Submit"}});

    // The nelo form has no device name, admin or connection settings button. Because the other
    // forms list them, named_widget demands that nelo lacks them.
    if (!nelo) {
        list.append({"label_name_of_Ketra", "QLabel", {""}});
        list.append({"pushButton_Admin_Settings", "QPushButton", {"Admin Settings"}});
        list.append({"pushButton_Connection_Settings", "QPushButton", {"Connection Settings"}});
    }
    // The audio controls exist in the quor form only; the channel check boxes are captioned with
    // their bare number, "1" to "4".
    if (quor) {
        list.append({"checkBox_ALL", "QCheckBox", {"ALL"}});
        list.append({"checkBox_FOLLOW", "QCheckBox", {"FOLLOW"}});
        for (int n = 1; n <= 4; ++n)
            list.append({QString("checkBox_ch%1").arg(n), "QCheckBox", {QString::number(n)}});
        list.append({"label_Channels", "QLabel", {"Channels:"}});
        list.append({"pushButton_AudioSubmit", "QPushButton", {"Audio Submit"}});
    }
    return list;
}

// Static captions that no code looks up but the user reads.
QStringList captions(const QString &form)
{
    // Checked one by one for presence among the label texts. The comparison is exact: "Y   " with
    // its trailing blanks is the heading over the custom settings, a different label from the "Y"
    // beside the entry field.
    QStringList list = {"Brisalon", "Version 1.0", "Build No. 032024a", "Status", "Connection On/Off",
                        "General Settings", "KM Control:", "USB Settings", "Current Hotkey Trigger:",
                        "Mouse Mode:", "Active Ports:", "Cursor Rolling:", "Mouse Parking:", "x-axis",
                        "y-axis", "Custom Mouse Movement Settings", "Mouse Speed Range is between 1-500",
                        "№", "NAME", "X", "Y", "Mouse Movement Resolution Settings", "1", "2", "3", "4",
                        "Y   ", "C1", "C2", "C3", "C4", "Layout",
                        "Edit the layout to create the KM topology alignment."};
    // The two trailing blanks belong to the quor caption. The looks table finds that label by the
    // same text, so both places have to follow when the caption changes.
    if (form == "quor")
        list << "USB Control:  " << "Audio Control";
    else
        list << "USB Control:";
    return list;
}

// The text a user would read on the widget, in the shape of Named::content: one entry per item for
// a combo box, one entry for a button, label or edit. Buttons are taken by their base class, which
// covers push buttons, check boxes and radio buttons alike.
QStringList content_of(QWidget *widget)
{
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return {button->text()};
    if (auto *label = qobject_cast<QLabel *>(widget))
        return {label->text()};
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return {edit->text()};
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return {text->toPlainText()};
    // A widget of any other class has no entry at all. That differs from an empty label, which
    // gives one empty string, and is why containers are listed with {} and empty labels with {""}.
    return {};
}

// Looks through the layout and the layouts nested in it, but does not enter the layout of a child
// widget. A widget thus counts as held only when its own parent's layout places it, which is what
// placed_by_box_layouts_only asks.
bool layout_holds(QLayout *layout, QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget)
            return true;
        // An item is a widget, a layout or a spacer; layout() is null for the other two, so the
        // recursion follows nested layouts only.
        if (item->layout() && layout_holds(item->layout(), widget))
            return true;
    }
    return false;
}

// QObject::receivers is protected; a pointer to it taken in a subclass may be
// called on any object.
struct Receivers : QObject
{
    // The signal has to be given through SIGNAL(), the form QObject::receivers expects. A widget
    // may have connections inside itself, so callers compare the count with that of a freshly made
    // widget of the class instead of with 0.
    static int of(const QObject *object, const char *signal)
    {
        return (object->*(&Receivers::receivers))(signal);
    }
};

// Compared character by character with the style sheets of the dialogs' buttons, line feeds and
// double blanks included. dialog_button_sheet_text further down holds the same rules in the
// catalogue form, where order and spacing between declarations are free.
const QString dialog_button_sheet = QStringLiteral(
    "QPushButton{\nbackground-color:  rgb(180, 180, 180);\nborder: 2.5px solid rgb(77, 156, 238);\n"
    "border-radius: 0px;\ncolor: rgb(0, 0, 0);\n}\n\nQPushButton:hover { \nbackground-color: rgb(77, "
    "156, 238); \nborder: 2.5px solid rgb(189,189,189);\nborder-radius: 0px;\n}\n\nQPushButton:pressed "
    "{ \nbackground-color: rgb(189,189,189);\nborder: 2.5px solid rgb(77, 156, 238);\nborder-radius: "
    "0px;\n}\n");
// Has to stand before dialog_widgets, which copies it: objects at file scope are initialised in
// the order of their definition.
const QString subtitle_sheet = QStringLiteral("color: rgb(0, 120, 215);");

// A network dialog's form and its builder. object_name is both the expected object name and the
// key by which the other dialog tables find the builder.
struct Dialog_form
{
    const char *object_name;
    Dialog_builder build;
};

// These dialogs are built from the form alone, so no constructor of a dialog class runs and the
// tests see just what the form sets. Select_KM_type_Dialog and Yes_No_Dialog are missing here
// because they are tested through their own classes.
const Dialog_form dialog_forms[] = {
    {"Select_connection_method_Dialog", &build_dialog<Ui_Select_connection_method_Dialog>},
    {"Select_hardware_Dialog", &build_dialog<Ui_Select_hardware_Dialog>},
    {"Credentials_Dialog", &build_dialog<Ui_Credentials_Dialog>},
    {"IP_Settings_Dialog", &build_dialog<Ui_IP_Settings_Dialog>},
    {"Change_setting_for_Ketra_Dialog", &build_dialog<Ui_Change_setting_for_Ketra_Dialog>},
};

// One widget of a network dialog with its exact class, text and style sheet. Names such as "label"
// recur from dialog to dialog with other texts, so a row is found by dialog and name together.
struct Dialog_widget
{
    // Must equal an object_name in dialog_forms. A name without a match leaves the row's builder
    // null, and dialog_widget calls that builder.
    const char *dialog;
    const char *name;
    const char *class_name;
    // The first entry of content_of. For a combo box without items there is none, and the null
    // string that value(0) then gives equals the "" written here.
    QString text;
    // Compared as it is, not through parse_sheet; "" demands that the widget has no sheet of its
    // own.
    QString sheet;
};

// Every row becomes a test with a fresh dialog of its own, so the order of the rows is free and
// one test cannot change what another sees.
const QList<Dialog_widget> dialog_widgets = {
    {"Select_connection_method_Dialog", "label", "QLabel", "Select Connection Method", ""},
    {"Select_connection_method_Dialog", "label_2", "QLabel", "Select the method of connectivity",
     subtitle_sheet},
    {"Select_connection_method_Dialog", "radioButton_TCP_IP", "QRadioButton", "TCP/IP (Network)", ""},
    {"Select_connection_method_Dialog", "radioButton_RS232", "QRadioButton", "RS232 (Serial)", ""},
    {"Select_connection_method_Dialog", "pushButton_continue", "QPushButton", "Continue",
     dialog_button_sheet},

    {"Select_hardware_Dialog", "label", "QLabel", "Discovery of Hardware (Select One)", ""},
    {"Select_hardware_Dialog", "label_2", "QLabel", "Below is a list of hardware that has been found.",
     subtitle_sheet},
    {"Select_hardware_Dialog", "label_3", "QLabel",
     " Select the device you want to configure control and press Continue.", subtitle_sheet},
    {"Select_hardware_Dialog", "comboBox", "QComboBox", "", ""},
    {"Select_hardware_Dialog", "pushButton_Refresh", "QPushButton", "Refresh", dialog_button_sheet},
    {"Select_hardware_Dialog", "pushButton_Continue", "QPushButton", "Continue", dialog_button_sheet},

    {"Credentials_Dialog", "label_4", "QLabel", "KM Login", ""},
    {"Credentials_Dialog", "label_5", "QLabel", "Enter the login credentials below for this connection",
     subtitle_sheet},
    {"Credentials_Dialog", "label_3", "QLabel", "Device:", ""},
    {"Credentials_Dialog", "label_current_ip", "QLabel", "", ""},
    {"Credentials_Dialog", "label", "QLabel", "Username:", ""},
    {"Credentials_Dialog", "lineEdit_username", "QLineEdit", "", ""},
    {"Credentials_Dialog", "label_2", "QLabel", "Password:", ""},
    {"Credentials_Dialog", "lineEdit_password", "QLineEdit", "", ""},
    {"Credentials_Dialog", "pushButton_ip_allocation", "QPushButton", "Continue", dialog_button_sheet},

    {"IP_Settings_Dialog", "label", "QLabel", "IP Settings", ""},
    {"IP_Settings_Dialog", "label_2", "QLabel",
     "To change IP settings, update preferences and press \"Apply IP\" before connecting", subtitle_sheet},
    {"IP_Settings_Dialog", "label_3", "QLabel", "If no changes are needed, press \"Connect\"",
     subtitle_sheet},
    {"IP_Settings_Dialog", "label_IP", "QLabel", "", ""},
    {"IP_Settings_Dialog", "label_9", "QLabel", "IP Allocation:", ""},
    {"IP_Settings_Dialog", "radioButton_DHCP", "QRadioButton", "DHCP", ""},
    {"IP_Settings_Dialog", "radioButton_Static", "QRadioButton", "Static", ""},
    {"IP_Settings_Dialog", "label_11", "QLabel", "IPv4 Address:", ""},
    {"IP_Settings_Dialog", "lineEdit_IPv4_Address", "QLineEdit", "", ""},
    {"IP_Settings_Dialog", "label_10", "QLabel", "Subnet Mask:", ""},
    {"IP_Settings_Dialog", "lineEdit_Subnet_Mask", "QLineEdit", "", ""},
    {"IP_Settings_Dialog", "label_12", "QLabel", "Default Gateway:", ""},
    {"IP_Settings_Dialog", "lineEdit_Default_Gateway", "QLineEdit", "", ""},
    {"IP_Settings_Dialog", "pushButton_Apply_IP", "QPushButton", "Apply IP", dialog_button_sheet},
    {"IP_Settings_Dialog", "pushButton_Connect", "QPushButton", "Connect", dialog_button_sheet},

    {"Change_setting_for_Ketra_Dialog", "label", "QLabel", "Admin Settings", ""},
    {"Change_setting_for_Ketra_Dialog", "label_5", "QLabel",
     "To Edit each admin setting, enter the new value and click \"Apply\".", subtitle_sheet},
    {"Change_setting_for_Ketra_Dialog", "label_6", "QLabel",
     "Any value not being updated can be left blank.", subtitle_sheet},
    {"Change_setting_for_Ketra_Dialog", "label_2", "QLabel", "New Device Name:", ""},
    {"Change_setting_for_Ketra_Dialog", "lineEdit_Name", "QLineEdit", "", ""},
    {"Change_setting_for_Ketra_Dialog", "label_3", "QLabel", "New Username:", ""},
    {"Change_setting_for_Ketra_Dialog", "lineEdit_Username", "QLineEdit", "", ""},
    {"Change_setting_for_Ketra_Dialog", "label_4", "QLabel", "New Password:", ""},
    {"Change_setting_for_Ketra_Dialog", "lineEdit_Password", "QLineEdit", "", ""},
    {"Change_setting_for_Ketra_Dialog", "pushButton_Apply", "QPushButton", "Apply", dialog_button_sheet},
};

// --- Looks: sheets, fonts, sizes, size policies, alignments, box margins ---

enum Form_mask : unsigned { NELO = 1, VASQ = 2, QUOR = 4, ALL = 7, NETWORK = VASQ | QUOR, SERIAL_ONLY = NELO,
                            // One bit per form, so a table row can name several: NOT_QUOR is 1 | 2
                            // = 3 and gives one test for nelo and one for vasq. ALL is 7, the
                            // three main windows only; the two dialogs, 8 and 16, have to be named
                            // by their own bits.
                            NOT_QUOR = NELO | VASQ, NOT_VASQ = NELO | QUOR, MODEL_DIALOG = 8, YES_NO = 16 };

// Marks a value a row does not give; 0 would not do, since it is a valid margin. Its effect
// depends on the field: for margins, spacing and alignments the check is left out, while for
// Look::points it demands that no font was set.
constexpr int none = -1;
// Qt's default maximum size, so a maximum of max_size says that the form sets no limit in that
// direction.
constexpr int max_size = QWIDGETSIZE_MAX;

// The named sheets, as declarations; "|" starts a new rule ("selector|decl|decl||selector|...").
const char *const window_sheet = "QPushButton|font-size: 14px;|height: 45px;|width: 100px;"
                                 "||QTableWidget|gridline-color: rgb(255, 255, 255)";
// A catalogue entry that does not start with a selector is read as one rule with an empty
// selector, matching a sheet that is set on a widget without braces.
const char *const background_sheet = "background-color: rgb(210, 210, 210);";
// The state before any connection. window_level checks the red once more in the raw sheet, because
// link code repaints this indicator later.
const char *const indicator_sheet =
    "QPushButton|border-radius: 10px;|height: 20px;|width: 20px;|background-color: rgb(255, 0, 0);";
// Three rules, split at "||", for the normal, hovered and pressed button. They are compared in
// this order; only the declarations inside a rule may be in another one.
const char *const button_sheet =
    "QPushButton|background-color: rgb(189,189,189);|border: 2.5px solid rgb(77, 156, 238);|border-radius: 10px;"
    "||QPushButton:hover|background-color: rgb(77, 156, 238);|border: 2.5px solid rgb(189,189,189);"
    "|border-radius: 10px;"
    "||QPushButton:pressed|background-color: rgb(189,189,189);|border: 2.5px solid rgb(77, 156, 238);"
    "|border-radius: 10px;";
const char *const group_frame_sheet = "border: 2px solid rgb(77, 156, 238);|border-radius: 13px;";
const char *const caption_sheet = "border: 5px solidrgba(255, 255, 255, 0);|color: rgb(0, 0, 0);";
// The doubled semicolon counts: declarations() keeps the empty piece between the two as a
// declaration ";", so a form with a single one there would not match.
const char *const white_input_sheet =
    "border: 5px solidrgba(255, 255, 255, 0);|color: rgb(0, 0, 0);|background-color: rgb(255, 255, 255);;";
const char *const parking_frame_sheet =
    "border: 5px solidrgba(255, 255, 255, 0);|background-color: rgb(210, 210, 210);";
const char *const parking_edit_sheet = "color: rgb(0, 0, 0);|border-color: rgb(168,168,168);|border-radius: 0px;";
const char *const terminal_sheet =
    "background-color: rgb(255, 255, 255);|border: 2px solid rgb(77, 156, 238);|border-radius: 13px;"
    "|padding-left:10;|padding-top:10;|padding-bottom:10;|padding-right:10;";
const char *const black_text_sheet = "color: rgb(0, 0, 0);";
const char *const hint_sheet = "color: rgb(0, 120, 215);";
const char *const gray_input_sheet = "color: rgb(0, 0, 0);|background-color: rgb(168, 168, 168);";
const char *const number_combo_sheet =
    "color: rgb(0, 0, 0);|background-color: rgb(168, 168, 168);| border-radius: 0px;";
const char *const custom_edit_sheet =
    "color: rgb(0, 0, 0);|background-color: rgb(168, 168, 168);|border: 5px solidrgba(255, 255, 255, 0);";
const char *const layout_table_sheet = "background-color: rgb(109, 109, 105);"
                                       "|selection-background-color: rgba(239, 255, 96, 50);"
                                       "|gridline-color: rgb(159, 159, 159);";
const char *const port_combo_sheet = "background-color: rgb(189,189,189);";
const char *const custom_group_sheet =
    " border: 2px solid rgb(77, 156, 238);|border: 5px solidrgba(255, 255, 255, 0);| border-radius: 13px;";
const char *const invisible_border_sheet = "border: 5px solidrgba(255, 255, 255, 0);";
const char *const axis_caption_sheet = "color: rgb(0, 0, 0);|border: 5px solidrgba(255, 255, 255, 0);";
const char *const header_sheet = "border-bottom: 4px solid rgb(77, 156, 238);";
// Differs from header_sheet by one blank after "solid". Blanks inside a declaration are compared,
// so the nelo form needs an entry of its own.
const char *const nelo_header_sheet = "border-bottom: 4px solid  rgb(77, 156, 238);";
const char *const header_caption_sheet = "border-bottom: 2px solid rgba(255, 255, 255, 0);";
const char *const row_names_sheet = "border-right: 4px solid rgb(77, 156, 238);";
const char *const row_name_sheet = "border-right: 2px solid rgba(255, 255, 255, 0);";
const char *const subtitle_sheet_text = "color: rgb(0, 120, 215);";
// The catalogue form of dialog_button_sheet, used for the model dialog in looks().
// model_dialog_form compares the same button with the exact text, so a change of the sheet
// concerns both constants.
const char *const dialog_button_sheet_text =
    "QPushButton|background-color:  rgb(180, 180, 180);|border: 2.5px solid rgb(77, 156, 238);"
    "|border-radius: 0px;|color: rgb(0, 0, 0);"
    "||QPushButton:hover|background-color: rgb(77, 156, 238);|border: 2.5px solid rgb(189,189,189);"
    "|border-radius: 0px;"
    "||QPushButton:pressed|background-color: rgb(189,189,189);|border: 2.5px solid rgb(77, 156, 238);"
    "|border-radius: 0px;";

// A sheet as rules of declarations; the order of the declarations is free,
// blanks between them do not count, everything else does.
using Parsed_sheet = QList<QPair<QString, QStringList>>;

// Splits at semicolons and gives each back to the piece it ended, so a missing last semicolon
// stays visible: "a: 1; b: 2" becomes "a: 1;" and "b: 2", while "a: 1; b: 2;" becomes "a: 1;" and
// "b: 2;". Sorting then makes the order of the input irrelevant.
QStringList declarations(const QString &body)
{
    QStringList result;
    const QStringList pieces = body.split(u';');
    for (int i = 0; i < pieces.size(); ++i) {
        const QString piece = pieces[i].trimmed();
        // All pieces but the last were followed by a semicolon in the text. What comes after the
        // final semicolon is usually empty and is then dropped.
        if (i + 1 < pieces.size())
            result << piece + u';';
        else if (!piece.isEmpty())
            result << piece; // a last declaration without its semicolon
    }
    result.sort();
    return result;
}

// Takes both ways a sheet can be written: bare declarations, which become one rule without a
// selector, and "selector { ... }" rules. A blank text gives no rules, the same result
// expected_sheet gives for a row without a sheet.
Parsed_sheet parse_sheet(const QString &text)
{
    Parsed_sheet rules;
    if (!text.contains(u'{')) {
        if (!text.trimmed().isEmpty())
            rules.append({QString(), declarations(text)});
        return rules;
    }
    int at = 0;
    // Each round reads one rule: the selector from at to the opening brace, the body up to the
    // closing one. Nested braces are not looked for.
    while (true) {
        const int open = text.indexOf(u'{', at);
        if (open < 0) {
            // Text after the last rule would otherwise vanish from the comparison. Under the
            // selector "<junk>" it makes the sheet differ from any catalogue entry here.
            if (!text.mid(at).trimmed().isEmpty())
                rules.append({QStringLiteral("<junk>"), {text.mid(at)}});
            break;
        }
        const int close = text.indexOf(u'}', open);
        rules.append({text.mid(at, open - at).trimmed(), declarations(text.mid(open + 1, close - open - 1))});
        // Needed for the loop to end: without a closing brace, close is -1, at would become 0
        // again and the same rules would be read for ever.
        if (close < 0)
            break;
        at = close + 1;
    }
    return rules;
}

// The "|"-separated catalogue form, parsed the same way.
Parsed_sheet expected_sheet(const char *catalogue)
{
    Parsed_sheet rules;
    // A row that names no sheet expects an empty one, and not merely an unchecked one.
    if (!catalogue)
        return rules;
    // The double bar has to be split first, since a single bar also matches each half of it. The
    // single bars then part the selector and the declarations.
    for (const QString &rule : QString::fromUtf8(catalogue).split(QStringLiteral("||"))) {
        QStringList parts = rule.split(u'|');
        QString selector;
        // Selectors here begin with a Qt class name and hold no blank, whereas a declaration such
        // as "color: rgb(0, 0, 0);" starts in lower case. A selector with a blank in it, for a
        // descendant, would be taken for a declaration.
        if (parts.first().startsWith(u'Q') && !parts.first().contains(u' '))
            selector = parts.takeFirst();
        // The pieces carry their own semicolons, so joining them with line feeds gives a body that
        // declarations() splits and trims like one read from a form.
        rules.append({selector, declarations(parts.join(u'\n'))});
    }
    return rules;
}

// looks() compares these texts rather than the rules themselves, so that a failure prints both
// sheets in readable form.
QString describe(const Parsed_sheet &rules)
{
    QStringList out;
    for (const auto &rule : rules)
        out << rule.first + QStringLiteral(" { ") + rule.second.join(u' ') + QStringLiteral(" }");
    return out.join(QStringLiteral(" "));
}

// What one widget is expected to look like. Most defaults are expectations too: a row that says
// nothing about sheet, font, size limits or policy demands that the form leaves them untouched.
// Only the two alignments are skipped when not given.
struct Look
{
    // Form_mask bits; add_rows makes one test of the row for each form named.
    unsigned forms;
    QString where; // see locate()
    const char *sheet = nullptr;
    // With none, the widget must not have been given a font at all. Otherwise size, weight and
    // family are all checked.
    int points = none;
    bool bold = false;
    // Empty stands for the application's family, so that the expectation holds with whatever font
    // the platform gives.
    QString family;
    QSize minimum{0, 0};
    QSize maximum{max_size, max_size};
    QString policy; // "Fixed Fixed", "Preferred Preferred 50 50"; empty: the class's own
    // Alignment of the text inside a label or line edit, in contrast to item_alignment, which is
    // where the parent's layout puts the whole widget within its cell.
    int text_alignment = none;
    int item_alignment = none;

    // The setters return the object itself, so a row reads as one chain. The chain works on the
    // temporary that look() returns, and the table copies it before the temporary goes.
    Look &with_sheet(const char *s) { sheet = s; return *this; }
    // Leaving out the second argument is a statement as well: font(13) expects a weight that is
    // not bold.
    Look &font(int p, bool b = false) { points = p; bold = b; return *this; }
    Look &font_family(const char *f) { family = QString::fromUtf8(f); return *this; }
    Look &at_least(int w, int h) { minimum = {w, h}; return *this; }
    Look &at_most(int w, int h) { maximum = {w, h}; return *this; }
    Look &fixed(int w, int h) { return at_least(w, h).at_most(w, h); }
    // Changes the width of both limits and leaves their height alone: fixed_width(300) on a fresh
    // row expects 300x0 to 300xmax_size. at_least and at_most replace a whole limit, so one of
    // them placed later in the chain undoes part of this.
    Look &fixed_width(int w) { minimum.setWidth(w); maximum.setWidth(w); return *this; }
    Look &fixed_height(int h) { minimum.setHeight(h); maximum.setHeight(h); return *this; }
    Look &sized(const char *p) { policy = QString::fromUtf8(p); return *this; }
    Look &text_aligned(int a) { text_alignment = a; return *this; }
    Look &placed(int a) { item_alignment = a; return *this; }
};

Look look(unsigned forms, const char *where)
{
    // The places contain caption texts such as '№', hence the decoding as UTF-8.
    return Look{forms, QString::fromUtf8(where)};
}

// A box layout: the widget's own (depth 0), the one holding the widget (1),
// the one holding that layout (2).
struct Box
{
    unsigned forms;
    // Read by locate(); for depth 0 it names the widget that owns the layout, for 1 and 2 the
    // widget the search goes outwards from.
    QString where;
    int depth;
    // With none the spacing is not compared, in the same way as the margins.
    int spacing;
    int left, top, right, bottom; // none: the style's default, not checked
};

// Plain int, because the tests turn the alignments of widgets and layout items to int and compare
// the whole value. A row that says left does not accept left_vcenter.
constexpr int left_vcenter = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int right_vcenter = Qt::AlignRight | Qt::AlignVCenter;
constexpr int hcenter_bottom = Qt::AlignHCenter | Qt::AlignBottom;
constexpr int center = Qt::AlignCenter;
constexpr int hcenter = Qt::AlignHCenter;
constexpr int left = Qt::AlignLeft;

// A row of a test holds only an index into this list. The list is built on first use and is
// constant from then on, so the index means the same entry in looks_data and in looks.
const QList<Look> &look_table()
{
    static const QList<Look> table = {
        // window level
        look(ALL, "").with_sheet(window_sheet).sized("Expanding Expanding"),
        look(ALL, "centralwidget").with_sheet(background_sheet),
        look(NOT_VASQ, "leftMenu").with_sheet(background_sheet).fixed_width(200).sized("Expanding Expanding"),
        look(VASQ, "leftMenu_2").with_sheet(background_sheet).fixed_width(200).sized("Expanding Expanding"),
        look(ALL, "stackedWidget").sized("Preferred Preferred 50 50"),

        // left menu
        look(ALL, "'Brisalon'").font(10, true).text_aligned(left_vcenter),
        look(NETWORK, "'Version 1.0'").font(9).text_aligned(left_vcenter),
        look(NELO, "'Version 1.0'").text_aligned(left_vcenter),
        look(NETWORK, "'Build No. 032024a'").font(9),
        look(NELO, "'Build No. 032024a'"),
        look(NOT_QUOR, "^'Status'").sized("Fixed Fixed"),
        look(QUOR, "^'Status'").sized("Fixed Preferred"),
        look(NETWORK, "'Status'").font(12),
        look(NELO, "'Status'").font(12).sized("Minimum Minimum"),
        look(ALL, "pushButton_Connection_Indicator").with_sheet(indicator_sheet).placed(left_vcenter),
        look(ALL, "pushButton_Refresh").with_sheet(button_sheet).at_most(35, 35),
        look(ALL, "label_current_Ip").font(12),
        look(NETWORK, "label_name_of_Ketra").font(12),
        look(NETWORK, "ConfigurationBtn").sized("Minimum Expanding"),
        look(NELO, "ConfigurationBtn").sized("Minimum Fixed").fixed_height(40),
        look(NETWORK, "pushButton_Mouse_Speed_Settings"),
        look(NELO, "pushButton_Mouse_Speed_Settings").at_least(0, 40).at_most(max_size, 45),
        look(NETWORK, "TopologyAndDisplayBtn").sized("Minimum Expanding"),
        look(NELO, "TopologyAndDisplayBtn").sized("Minimum Fixed").fixed_height(40),
        look(NETWORK, "label_Select_port").font(13).text_aligned(center),
        look(NELO, "label_Select_port").font(13).text_aligned(center).sized("Preferred Fixed").at_most(140, max_size),
        look(NETWORK, "comboBox_SelectPort").with_sheet(port_combo_sheet).at_least(160, 40).placed(hcenter),
        look(NELO, "comboBox_SelectPort").with_sheet(port_combo_sheet).fixed(150, 40),
        look(NETWORK, "'Connection On/Off'").font(13).text_aligned(hcenter_bottom),
        look(NELO, "'Connection On/Off'").font(13).text_aligned(right_vcenter).sized("Fixed Fixed"),
        look(NELO, "^'Connection On/Off'").sized("Fixed Fixed"),
        look(ALL, "pushButton_ON_Connection").with_sheet(button_sheet).sized("Fixed Fixed").fixed_height(40),
        look(ALL, "pushButton_OFF_Connection").with_sheet(button_sheet).sized("Fixed Fixed").fixed_height(40),
        look(ALL, "pushButton_Create_Settings_File").with_sheet(button_sheet).fixed_height(45),
        look(ALL, "pushButton_Load_Settings_File").with_sheet(button_sheet).fixed_height(45),
        look(VASQ, "pushButton_Admin_Settings").with_sheet(button_sheet).at_least(0, 45).sized("Preferred Fixed"),
        look(QUOR, "pushButton_Admin_Settings").with_sheet(button_sheet).at_most(max_size, 45),
        look(NETWORK, "pushButton_Connection_Settings").with_sheet(button_sheet).fixed_height(45),

        // Configuration page
        look(ALL, "page_1").sized("Fixed Fixed"),
        look(ALL, "^^'General Settings'").with_sheet(background_sheet).sized("Expanding Expanding")
            .at_most(502, max_size),
        look(NOT_QUOR, "^'General Settings'").with_sheet(group_frame_sheet),
        look(QUOR, "^'General Settings'").with_sheet(group_frame_sheet).at_least(480, 0),
        look(ALL, "'General Settings'").with_sheet(caption_sheet).font(16, true).text_aligned(center)
            .at_least(0, 30).at_most(max_size, 25),
        look(NOT_QUOR, "'KM Control:'").with_sheet(caption_sheet).font(13).fixed(100, 25).text_aligned(left_vcenter),
        look(QUOR, "'KM Control:'").with_sheet(caption_sheet).font(12).fixed(100, 25).sized("Expanding Expanding"),
        look(NOT_QUOR, "comboBox_KM_Control").with_sheet(white_input_sheet).font(13).fixed(40, 20),
        look(QUOR, "comboBox_KM_Control").with_sheet(white_input_sheet).font(12).fixed(40, 20),
        look(NOT_QUOR, "'USB Control:'").with_sheet(caption_sheet).font(13).fixed(105, 25).text_aligned(left_vcenter),
        look(QUOR, "'USB Control:  '").font(12),
        look(NOT_QUOR, "comboBox_USB_Control").with_sheet(white_input_sheet).font(13).fixed(40, 20),
        look(QUOR, "comboBox_USB_Control").with_sheet(white_input_sheet).font(12).fixed(40, 20),
        look(QUOR, "^'KM Control:'").with_sheet(caption_sheet),
        look(QUOR, "^'Audio Control'").fixed_height(150),
        look(QUOR, "'Audio Control'").font(12, true).text_aligned(center),
        look(QUOR, "checkBox_ALL").font(11),
        look(QUOR, "checkBox_FOLLOW").font(11),
        look(QUOR, "^label_Channels").fixed_width(300).font(12),
        look(QUOR, "label_Channels").fixed_width(70).font(12),
        look(QUOR, "checkBox_ch1").fixed_width(40).font(12),
        look(QUOR, "checkBox_ch2").fixed_width(40).font(12),
        look(QUOR, "checkBox_ch3").fixed_width(40).font(12),
        look(QUOR, "checkBox_ch4").fixed_width(40).font(12),
        look(QUOR, "^pushButton_AudioSubmit").fixed_height(25),
        look(QUOR, "pushButton_AudioSubmit").with_sheet(button_sheet).sized("Fixed Fixed").fixed(100, 25),
        look(VASQ, "^'USB Settings'").with_sheet(group_frame_sheet),
        look(QUOR, "^'USB Settings'").with_sheet(group_frame_sheet).at_least(480, 0),
        look(NELO, "^'USB Settings'").with_sheet(group_frame_sheet).sized("Fixed Fixed").at_most(max_size, 568),
        look(ALL, "'USB Settings'").with_sheet(caption_sheet).font(16, true).text_aligned(center),
        look(NOT_QUOR, "'Current Hotkey Trigger:'").with_sheet(caption_sheet).font(13).sized("Fixed Fixed")
            .at_least(170, 0).at_most(250, max_size).text_aligned(left_vcenter),
        look(QUOR, "'Current Hotkey Trigger:'").with_sheet(caption_sheet).font(13).sized("Fixed Fixed")
            .at_least(170, 0).at_most(220, max_size).text_aligned(left_vcenter),
        look(NOT_QUOR, "label_Current_Hotkey_Trigger_Data").with_sheet(caption_sheet).font(13).sized("Fixed Fixed")
            .at_least(150, 0).at_most(200, max_size),
        look(QUOR, "label_Current_Hotkey_Trigger_Data").with_sheet(caption_sheet).font(13).sized("Fixed Fixed")
            .fixed_width(200),
        look(ALL, "'Mouse Mode:'").with_sheet(caption_sheet).font(13).fixed_height(25).text_aligned(hcenter_bottom),
        look(ALL, "comboBox_Select_Display_Mode").with_sheet(white_input_sheet).font(13).sized("Fixed Fixed")
            .at_least(150, 23).at_most(40, 23),
        look(ALL, "'Active Ports:'").with_sheet(caption_sheet).font(13).text_aligned(center),
        look(ALL, "comboBox_Select_active_port").with_sheet(white_input_sheet).font(13).fixed(175, 24),
        look(ALL, "'Cursor Rolling:'").with_sheet(caption_sheet).font(13).fixed_height(25).text_aligned(center),
        look(NETWORK, "comboBox_Enable_or_Disable_Cursor_Roll").with_sheet(white_input_sheet).font(13).fixed(60, 23),
        look(NELO, "comboBox_Enable_or_Disable_Cursor_Roll").with_sheet(white_input_sheet).font(13)
            .at_least(60, 23).at_most(60, 20),
        look(ALL, "^'Mouse Parking:'").with_sheet(parking_frame_sheet),
        look(ALL, "'Mouse Parking:'").with_sheet(caption_sheet).font(13),
        look(ALL, "'x-axis'").with_sheet(caption_sheet).font(12).text_aligned(center),
        look(ALL, "'y-axis'").with_sheet(caption_sheet).font(12).text_aligned(center),
        look(ALL, "lineEdit_MouseParking_x").with_sheet(parking_edit_sheet).text_aligned(center),
        look(VASQ, "lineEdit_MouseParking_y").with_sheet(parking_edit_sheet).font(9).text_aligned(center),
        look(NOT_VASQ, "lineEdit_MouseParking_y").with_sheet(parking_edit_sheet).text_aligned(center),
        look(ALL, "^pushButton_Apply_mouse_parking").with_sheet(parking_frame_sheet),
        look(ALL, "pushButton_Apply_mouse_parking").with_sheet(button_sheet).at_most(60, 35),
        look(ALL, "pushButton_Factory_Reset").with_sheet(button_sheet).at_most(max_size, 45),
        look(ALL, "pushButton_Soft_Reset").with_sheet(button_sheet).at_most(max_size, 45),
        look(ALL, "pushButton_ON_Beep").with_sheet(button_sheet).sized("Fixed Fixed").at_least(0, 40).at_most(65, 40),
        look(ALL, "pushButton_OFF_Beep").with_sheet(button_sheet).sized("Fixed Fixed").at_least(0, 40).at_most(65, 40),
        look(ALL, "^^textEdit_Main_Terminal").sized("Expanding Expanding"),
        look(NETWORK, "textEdit_Main_Terminal").with_sheet(terminal_sheet).font(11).at_least(0, 220)
            .at_most(max_size, 600),
        look(NELO, "textEdit_Main_Terminal").with_sheet(terminal_sheet).font(12).at_least(0, 220)
            .at_most(max_size, 600).sized("Expanding Expanding"),

        // Mouse Speed Settings page
        look(ALL, "^^'Custom Mouse Movement Settings'").with_sheet(custom_group_sheet),
        look(ALL, "^'Custom Mouse Movement Settings'"),
        look(ALL, "'Custom Mouse Movement Settings'").with_sheet(black_text_sheet).font(16).text_aligned(center),
        look(NETWORK, "'Mouse Speed Range is between 1-500'").with_sheet(hint_sheet).font(11).text_aligned(center)
            .at_most(max_size, 23),
        look(NELO, "'Mouse Speed Range is between 1-500'").with_sheet(hint_sheet).font(11).text_aligned(center)
            .at_most(max_size, 22),
        look(ALL, "^^'№'").with_sheet(invisible_border_sheet),
        look(ALL, "'№'").with_sheet(black_text_sheet).font(14).text_aligned(center),
        look(ALL, "comboBox_number_of_setting").with_sheet(number_combo_sheet).font(13).sized("Fixed Fixed")
            .at_least(58, 30),
        look(ALL, "'NAME'").with_sheet(black_text_sheet).font(12).text_aligned(center),
        look(NOT_QUOR, "lineEdit_Mouse_Movement_Name").with_sheet(custom_edit_sheet).font(11).sized("Fixed Fixed")
            .at_least(0, 40).text_aligned(center),
        look(QUOR, "lineEdit_Mouse_Movement_Name_2").with_sheet(custom_edit_sheet).font(11).sized("Fixed Fixed")
            .at_least(0, 40).text_aligned(center),
        look(ALL, "'X'").with_sheet(axis_caption_sheet).font(12).text_aligned(center),
        look(NOT_QUOR, "lineEdit_Mouse_Movement_X").with_sheet(custom_edit_sheet).font(11).sized("Fixed Fixed")
            .at_least(0, 40).text_aligned(center),
        look(QUOR, "lineEdit_Mouse_Movement_X_2").with_sheet(custom_edit_sheet).font(11).sized("Fixed Fixed")
            .at_least(0, 40).text_aligned(center),
        look(ALL, "'Y'").with_sheet(axis_caption_sheet).font(12).text_aligned(center),
        look(NOT_QUOR, "lineEdit_Mouse_Movement_Y").with_sheet(custom_edit_sheet).font(11).at_least(0, 40)
            .text_aligned(center),
        look(QUOR, "lineEdit_Mouse_Movement_Y_2").with_sheet(custom_edit_sheet).font(11).at_least(0, 40)
            .text_aligned(center),
        look(NOT_QUOR, "pushButton_Submit_Custom_Mouse_Movement_Settings").with_sheet(button_sheet)
            .sized("Fixed Fixed").at_most(max_size, 40),
        look(QUOR, "pushButton_Submit_Custom_Mouse_Movement_Settings_2").with_sheet(button_sheet)
            .sized("Fixed Fixed").at_most(max_size, 40),
        look(ALL, "'Mouse Movement Resolution Settings'").with_sheet(black_text_sheet).font(16).text_aligned(center),
        look(ALL, "'1'").with_sheet(black_text_sheet).font(18, true).placed(hcenter_bottom),
        look(ALL, "'2'").with_sheet(black_text_sheet).font(18, true).placed(hcenter_bottom),
        look(ALL, "'3'").with_sheet(black_text_sheet).font(18, true).placed(hcenter_bottom),
        look(ALL, "'4'").with_sheet(black_text_sheet).font(18, true).placed(hcenter_bottom),
        look(NETWORK, "comboBox_mouse_movement_resolution_setting_1").with_sheet(gray_input_sheet).at_least(60, 50)
            .sized("Minimum Fixed").placed(right_vcenter),
        look(NETWORK, "comboBox_mouse_movement_resolution_setting_2").with_sheet(gray_input_sheet).at_least(60, 50)
            .placed(hcenter),
        look(NETWORK, "comboBox_mouse_movement_resolution_setting_3").with_sheet(gray_input_sheet).at_least(60, 50)
            .placed(hcenter),
        look(NETWORK, "comboBox_mouse_movement_resolution_setting_4").with_sheet(gray_input_sheet).at_least(60, 50)
            .at_most(max_size, 100).placed(left_vcenter),
        look(NELO, "comboBox_mouse_movement_resolution_setting_1").with_sheet(gray_input_sheet).at_least(60, 50),
        look(NELO, "comboBox_mouse_movement_resolution_setting_2").with_sheet(gray_input_sheet).at_least(60, 50),
        look(NELO, "comboBox_mouse_movement_resolution_setting_3").with_sheet(gray_input_sheet).at_least(60, 50),
        look(NELO, "comboBox_mouse_movement_resolution_setting_4").with_sheet(gray_input_sheet).at_least(60, 50),
        look(NETWORK, "^'NAME'#2").with_sheet(header_sheet),
        look(NELO, "^'NAME'#2").with_sheet(nelo_header_sheet),
        look(ALL, "'X'#2").with_sheet(header_caption_sheet).font(15).placed(hcenter),
        look(ALL, "'Y   '").with_sheet(header_caption_sheet).font(15).placed(hcenter),
        look(ALL, "'NAME'#2").with_sheet(header_caption_sheet).font(15).placed(hcenter),
        look(ALL, "^'C1'").with_sheet(row_names_sheet).at_most(58, max_size),
        look(ALL, "'C1'").with_sheet(row_name_sheet).font(15).at_most(32, max_size),
        look(ALL, "'C2'").with_sheet(row_name_sheet).font(15).at_most(32, max_size),
        look(ALL, "'C3'").with_sheet(row_name_sheet).font(15).at_most(32, max_size),
        look(ALL, "'C4'").with_sheet(row_name_sheet).font(15).at_most(32, max_size),
        look(ALL, "label_Custom_1").font(15).placed(left),
        look(ALL, "label_Custom_2").font(15).placed(left),
        look(ALL, "label_Custom_3").font(15).placed(left),
        look(ALL, "label_Custom_4").font(15).placed(left),

        // Layout page
        look(ALL, "'Layout'").font(20, true).text_aligned(center),
        look(ALL, "'Edit the layout to create the KM topology alignment.'").with_sheet(hint_sheet).font(12)
            .text_aligned(center),
        look(ALL, "tableWidget").with_sheet(layout_table_sheet),
        look(ALL, "pushButtonSubmit").with_sheet(button_sheet),

        // the model dialog
        look(MODEL_DIALOG, "label").font(13, true).at_most(425, 24).text_aligned(center),
        look(MODEL_DIALOG, "label_2").with_sheet(subtitle_sheet_text).font(11).at_most(max_size, 20)
            .text_aligned(center),
        look(MODEL_DIALOG, "radioButton_NELO").font(12).font_family("Segoe UI Emoji"),
        look(MODEL_DIALOG, "radioButton_VASQ").font(12).font_family("Segoe UI Emoji"),
        look(MODEL_DIALOG, "radioButton_QUOR").font(12).font_family("Segoe UI Emoji"),
        look(MODEL_DIALOG, "pushButton_Continue").with_sheet(dialog_button_sheet_text).font(11)
            .sized("Fixed Fixed").at_least(130, 25),

        // the confirmation dialog
        look(YES_NO, "frame_2").at_least(0, 64),
        look(YES_NO, "label_message").font(13).at_most(max_size, 37).text_aligned(center),
        look(YES_NO, "pushButton_OK"),
        look(YES_NO, "pushButton_Cancel"),
    };
    return table;
}

// The last four numbers are left, top, right and bottom. The row {NELO, "leftMenu", 0, 3, none, 0,
// none, 12} checks the menu's own layout for spacing 3, top margin 0 and bottom margin 12, and
// leaves the two sides unchecked.
const QList<Box> &box_table()
{
    static const QList<Box> table = {
        {QUOR, "leftMenu", 0, 3, none, none, none, none},
        {VASQ, "leftMenu_2", 0, 3, none, none, none, none},
        {NELO, "leftMenu", 0, 3, none, 0, none, 12},
        {NETWORK, "^'Brisalon'", 0, 3, 15, 0, none, 0},
        {NELO, "^'Brisalon'", 0, 0, 15, 0, 11, 0},
        {ALL, "^'Status'", 0, none, 9, 0, 0, 0},
        {NELO, "^label_Select_port", 0, 2, 14, 0, 0, 0},
        {NELO, "^'Connection On/Off'", 0, 0, 10, none, none, none},
        {ALL, "pushButton_ON_Connection", 1, 0, none, none, none, none},

        {NOT_QUOR, "^^'General Settings'", 0, 10, 35, 23, 35, none},
        {QUOR, "^^'General Settings'", 0, 10, 7, 25, 35, none},
        {NOT_QUOR, "^'General Settings'", 0, 7, 11, 11, 11, 11},
        {NOT_QUOR, "'KM Control:'", 1, none, none, none, none, 7},
        {QUOR, "'KM Control:'", 1, 0, 1, none, none, none},
        {QUOR, "'KM Control:'", 2, 0, 0, 0, 0, 30},
        {QUOR, "'USB Control:  '", 1, 0, none, none, none, none},
        {QUOR, "^'KM Control:'", 0, none, 0, 0, 0, 0},
        {QUOR, "^'Audio Control'", 0, 10, 0, 0, 0, 0},
        {QUOR, "checkBox_ALL", 1, 10, 0, 0, 0, 0},
        {QUOR, "^label_Channels", 0, 5, 0, 0, 0, 0},
        {QUOR, "^pushButton_AudioSubmit", 0, 0, 0, 0, 0, 0},
        {ALL, "^'Mouse Parking:'", 0, none, 0, 21, 0, 0},
        {ALL, "^'Mouse Parking:'", 1, none, none, none, 30, none},
        {ALL, "^pushButton_Apply_mouse_parking", 0, none, 0, 16, 0, 0},
        {NOT_QUOR, "^pushButton_Factory_Reset", 0, none, 20, 0, 20, 0},
        {QUOR, "^pushButton_Factory_Reset", 0, none, 31, 0, 14, 0},
        {ALL, "^pushButton_ON_Beep", 0, 0, 15, none, none, none},
        {QUOR, "^^textEdit_Main_Terminal", 0, none, none, none, 9, none},

        {ALL, "^^'Custom Mouse Movement Settings'", 0, 0, none, none, none, none},
        {NOT_QUOR, "^'№'", 0, none, none, 11, none, 10},
        {QUOR, "^'№'", 0, none, none, 12, none, 9},
        {VASQ, "^pushButton_Submit_Custom_Mouse_Movement_Settings", 0, none, 11, 36, none, 2},
        {QUOR, "^pushButton_Submit_Custom_Mouse_Movement_Settings_2", 0, none, 11, 36, none, 2},
        {NELO, "^pushButton_Submit_Custom_Mouse_Movement_Settings", 0, none, 11, 28, none, 2},
        {ALL, "^^'Mouse Movement Resolution Settings'", 0, 7, none, none, none, none},
        {ALL, "comboBox_mouse_movement_resolution_setting_1", 1, 7, none, none, none, none},
        {ALL, "^'NAME'#2", 0, none, 56, none, 36, none},
        {ALL, "^^^'C1'", 0, 0, 354, none, 356, none},
        {ALL, "^^'C1'", 0, 0, none, 0, none, none},
        {ALL, "^'C1'", 0, none, none, 11, none, none},
        {ALL, "^label_Custom_1", 0, none, 11, none, 0, none},
        {ALL, "^'Layout'", 0, none, 0, 0, 0, 0},

        {MODEL_DIALOG, "", 0, 0, 4, 4, 4, 4},
        {MODEL_DIALOG, "frame", 0, 0, 0, 5, 0, 0},
        {MODEL_DIALOG, "frame_2", 0, 0, 55, 15, 0, 0},
        {MODEL_DIALOG, "frame_3", 0, 0, 0, 0, 0, 10},
        {YES_NO, "", 0, 0, 0, 0, 0, 0},
        {YES_NO, "frame", 0, none, 11, 11, none, none},
    };
    return table;
}

// "" the top-level widget; "name" by object name; "'text'" the label with
// that text, "'text'#2" the second one; each leading "^" one parent up.
QWidget *locate(QWidget *top, QString where)
{
    // "^'NAME'#2" is read from the outside in: one "^" makes up 1, "#2" makes occurrence 2, the
    // quotes come off, the second label with the text NAME is looked up, and its parent is the
    // result. The argument is a copy, as it is used up on the way.
    int up = 0;
    while (where.startsWith(u'^')) {
        ++up;
        where.remove(0, 1);
    }
    QWidget *found = nullptr;
    if (where.isEmpty()) {
        found = top;
    } else if (where.startsWith(u'\'')) {
        int occurrence = 1;
        // Searched together with the closing quote, so a "#" within the caption itself is not
        // taken for the count. Cutting at hash + 1 keeps that quote, which the mid() below relies
        // on when it strips one character from each end.
        const int hash = where.lastIndexOf(QStringLiteral("'#"));
        if (hash > 0) {
            occurrence = where.mid(hash + 2).toInt();
            where.truncate(hash + 1);
        }
        const QString text = where.mid(1, where.size() - 2);
        // The count goes down only for labels whose text matches, because && evaluates its right
        // side just then. Labels are counted in the order findChildren gives them, so "#2" depends
        // on the order in which the form creates its labels.
        for (QLabel *label : top->findChildren<QLabel *>())
            if (label->text() == text && --occurrence == 0) {
                found = label;
                break;
            }
    } else {
        found = top->findChild<QWidget *>(where);
    }
    // Climbing past the top-level widget ends with a null pointer, as does a name or text that is
    // not found. The tests verify the result before they use it.
    for (; found && up > 0; --up)
        found = found->parentWidget();
    return found;
}

// Finds the innermost layout that directly contains the target, which may be a widget or another
// layout, hence the QObject pointer. index is written only when the target is found, so it keeps
// the caller's value otherwise.
QLayout *layout_holding(QLayout *layout, QObject *target, int *index = nullptr)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // The tests for null come first because items that are no widget or no layout return null,
        // which must not be equal to a null target.
        if ((item->widget() && item->widget() == target) || (item->layout() && item->layout() == target)) {
            if (index)
                *index = i;
            return layout;
        }
        if (item->layout())
            if (QLayout *inner = layout_holding(item->layout(), target, index))
                return inner;
    }
    return nullptr;
}

// The widget says where to start, the target what to look for. A nested layout belongs to the same
// parent widget as the widgets in it, so for the layout around a layout the start stays the same
// and only the target changes. Null for a top-level widget.
QLayout *containing_layout(QWidget *widget, QObject *target)
{
    QWidget *parent = widget->parentWidget();
    return parent && parent->layout() ? layout_holding(parent->layout(), target) : nullptr;
}

// Lets a row without a policy mean "as the class has it". The reference is a new widget of that
// class, so no policy of Qt's has to be written down here.
QSizePolicy class_policy(QWidget *widget)
{
    // What a widget of the same class has before any form touches it.
    const QString name = QString::fromLatin1(widget->metaObject()->className());
    if (name == QLatin1String("QLabel")) return QLabel().sizePolicy();
    if (name == QLatin1String("QPushButton")) return QPushButton().sizePolicy();
    if (name == QLatin1String("QComboBox")) return QComboBox().sizePolicy();
    if (name == QLatin1String("QLineEdit")) return QLineEdit().sizePolicy();
    if (name == QLatin1String("QCheckBox")) return QCheckBox().sizePolicy();
    if (name == QLatin1String("QRadioButton")) return QRadioButton().sizePolicy();
    if (name == QLatin1String("QTextEdit")) return QTextEdit().sizePolicy();
    if (name == QLatin1String("QFrame")) return QFrame().sizePolicy();
    if (name == QLatin1String("QStackedWidget")) return QStackedWidget().sizePolicy();
    if (name == QLatin1String("QTableWidget")) return QTableWidget().sizePolicy();
    // Also the answer for classes not listed above, such as the main window and the dialogs; a
    // form widget of another class with a policy of its own needs a line here.
    return QWidget().sizePolicy();
}

// Writes a policy in the notation of Look::policy, "Fixed Fixed" or with stretch "Preferred
// Preferred 50 50", so that both sides of the comparison are text. dialog_spacers uses it for its
// spacers too.
QString describe(const QSizePolicy &p)
{
    const QMetaEnum e = QMetaEnum::fromType<QSizePolicy::Policy>();
    QString text = QString::fromLatin1(e.valueToKey(p.horizontalPolicy())) + u' '
        + QString::fromLatin1(e.valueToKey(p.verticalPolicy()));
    // Both stretch factors are written as soon as one is not 0, so "50 0" and "0 50" stay
    // distinct, and a policy without stretch remains two words.
    if (p.horizontalStretch() || p.verticalStretch())
        text += QStringLiteral(" %1 %2").arg(p.horizontalStretch()).arg(p.verticalStretch());
    return text;
}

} // namespace

// Lets the builder pointers pass through the metatype system, on which addColumn and QFETCH rest.
// The macro specialises a template of the global namespace and therefore stands outside the
// anonymous one.
Q_DECLARE_METATYPE(Form_builder)
Q_DECLARE_METATYPE(Dialog_builder)

class Tst_forms : public QObject
{
    Q_OBJECT

    std::map<QString, std::unique_ptr<QMainWindow>> windows;
    // Built once in initTestCase, like the windows, and shared by tests that only read them. A
    // test that shows a form, resizes it, turns its page or disables a button builds its own, so
    // that the order of the tests does not matter.
    std::unique_ptr<Select_KM_type_Dialog> model_dialog;
    std::unique_ptr<Yes_No_Dialog> yes_no_dialog;

    // at() throws for a tag that is not in the map, where operator[] would add an empty entry and
    // hand out a null window.
    QMainWindow *window(const QString &tag) { return windows.at(tag).get(); }

    // The forms of the looks tables by their mask bit.
    QList<QPair<unsigned, QWidget *>> look_forms()
    {
        // Usable once initTestCase has run. The data functions may call it, since QtTest runs
        // initTestCase before the first of them.
        return {{NELO, window("nelo")}, {VASQ, window("vasq")}, {QUOR, window("quor")},
                {MODEL_DIALOG, model_dialog.get()}, {YES_NO, yes_no_dialog.get()}};
    }
    // Takes the bit back from a test row, where it is stored as int. Null for a value that is no
    // single form's bit, a combined mask such as NETWORK included.
    QWidget *form_of(int bit)
    {
        for (const auto &form : look_forms())
            if (form.first == unsigned(bit))
                return form.second;
        return nullptr;
    }

    // One row per table row and form it names.
    template <class Row>
    void add_rows(const QList<Row> &table)
    {
        // The rows carry just the bit and the index, so Look and Box need not be known to the
        // metatype system. The test functions fetch the entry from the table again.
        QTest::addColumn<int>("bit");
        QTest::addColumn<int>("row");
        // A table row for ALL becomes three tests. The index in the name keeps apart rows for the
        // same place, such as the two quor boxes around 'KM Control:' at depths 1 and 2.
        for (const auto &form : look_forms())
            for (int i = 0; i < table.size(); ++i)
                if (table[i].forms & form.first)
                    QTest::addRow("%s %s (%d)", qPrintable(form_tag(form.first)),
                                  qPrintable(table[i].where.isEmpty() ? QStringLiteral("top") : table[i].where), i)
                        << int(form.first) << i;
    }

    // For the main windows these are the tags of the forms table. They serve only as names of test
    // rows here; the lookup goes by the bit.
    static QString form_tag(unsigned bit)
    {
        switch (bit) {
        case NELO: return QStringLiteral("nelo");
        case VASQ: return QStringLiteral("vasq");
        case QUOR: return QStringLiteral("quor");
        case MODEL_DIALOG: return QStringLiteral("model dialog");
        default: return QStringLiteral("yes/no dialog");
        }
    }

private slots:
    void initTestCase()
    {
        // As the program starts: the Windows fonts, or families with their metrics.
        platform::adapt_look_to_platform();
        // The forms stay as setupUi leaves them: not shown, not resized, no window code attached.
        // window_level depends on that for the size and the starting page.
        for (const Form &form : forms) {
            auto window = std::make_unique<QMainWindow>();
            form.build(window.get());
            windows[form.tag] = std::move(window);
        }
        // Unlike the network dialogs these two run their real constructors, so the looks and boxes
        // tables describe the form together with whatever the constructor sets.
        model_dialog = std::make_unique<Select_KM_type_Dialog>();
        yes_no_dialog = std::make_unique<Yes_No_Dialog>(QStringLiteral("Perform factory reset?"),
                                                         QStringLiteral("Confirm"), QStringLiteral("Cancel"));
    }

    // QtTest finds the data of a test by its name with "_data" appended, so the two functions have
    // to be renamed together.
    void looks_data() { add_rows(look_table()); }

    void looks()
    {
        QFETCH(int, bit);
        QFETCH(int, row);
        // row is the index that add_rows stored, taken from this same table.
        const Look &expected = look_table()[row];
        QWidget *top = form_of(bit);
        QWidget *widget = locate(top, expected.where);
        QVERIFY2(widget, qPrintable(expected.where));

        QCOMPARE(describe(parse_sheet(widget->styleSheet())), describe(expected_sheet(expected.sheet)));
        // A widget without a font of its own inherits one, and font() alone does not tell the two
        // cases apart. WA_SetFont is set only by giving the widget a font, which is why the
        // attribute is asked first.
        if (expected.points == none) {
            QVERIFY2(!widget->testAttribute(Qt::WA_SetFont), qPrintable(widget->font().toString()));
        } else {
            QVERIFY(widget->testAttribute(Qt::WA_SetFont));
            QCOMPARE(widget->font().pointSize(), expected.points);
            QCOMPARE(widget->font().bold(), expected.bold);
            // Only a size and the weight: the family stays the application's.
            QCOMPARE(widget->font().family(),
                     expected.family.isEmpty() ? QApplication::font().family() : expected.family);
        }
        // Both limits are compared in every row. The defaults in Look are Qt's own, so a limit
        // added to a form shows even where the row does not mention sizes.
        QCOMPARE(widget->minimumSize(), expected.minimum);
        QCOMPARE(widget->maximumSize(), expected.maximum);
        QCOMPARE(describe(widget->sizePolicy()),
                 expected.policy.isEmpty() ? describe(class_policy(widget)) : expected.policy);
        if (expected.text_alignment != none) {
            // Stays -1 when the widget is neither a label nor a line edit, so a row that asks for
            // a text alignment on another class fails instead of passing unchecked.
            int alignment = -1;
            if (auto *label = qobject_cast<QLabel *>(widget))
                alignment = int(label->alignment());
            else if (auto *edit = qobject_cast<QLineEdit *>(widget))
                alignment = int(edit->alignment());
            QCOMPARE(alignment, expected.text_alignment);
        }
        if (expected.item_alignment != none) {
            // The alignment is kept in the layout's item and not in the widget, so the item has to
            // be found through the layout that holds it.
            int index = -1;
            QLayout *holder = widget->parentWidget() && widget->parentWidget()->layout()
                ? layout_holding(widget->parentWidget()->layout(), widget, &index)
                : nullptr;
            // A failing QVERIFY leaves the function, so holder is not null and index is set when
            // the next line uses them.
            QVERIFY(holder);
            QCOMPARE(int(holder->itemAt(index)->alignment()), expected.item_alignment);
        }
    }

    // Every widget that carries a sheet or a font of its own is in the table,
    // so a sheet or font added where the forms have none shows too.
    void looks_cover_every_sheet_and_font_data()
    {
        // One test per form here, not one per table row, because the question is what the table
        // leaves out.
        QTest::addColumn<int>("bit");
        for (const auto &form : look_forms())
            QTest::newRow(qPrintable(form_tag(form.first))) << int(form.first);
    }

    void looks_cover_every_sheet_and_font()
    {
        QFETCH(int, bit);
        QWidget *top = form_of(bit);
        // Collects the widgets the table names for this form. looks() proves that the listed ones
        // are right, this test that no other widget has a sheet or font; only together do they fix
        // the look of a form.
        QSet<QWidget *> listed;
        for (const Look &row : look_table())
            if (row.forms & unsigned(bit))
                listed.insert(locate(top, row.where));
        QList<QWidget *> all = top->findChildren<QWidget *>();
        // findChildren leaves out the object it is called on, and the window itself carries a
        // sheet.
        all.prepend(top);
        for (QWidget *widget : all) {
            if (widget->styleSheet().isEmpty() && !widget->testAttribute(Qt::WA_SetFont))
                continue;
            bool inside_combo_box = false; // a combo box's own popup takes its font
            // Goes through all ancestors up to the window and not just the parent, as the popup's
            // view sits several levels below its combo box.
            for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
                inside_combo_box = inside_combo_box || qobject_cast<QComboBox *>(up);
            if (inside_combo_box)
                continue;
            // Many labels have a text but no telling object name, so the message gives the text as
            // well, along with the sheet and font that are not listed.
            const auto *label = qobject_cast<QLabel *>(widget);
            QVERIFY2(listed.contains(widget),
                     qPrintable(QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName()
                                + u' ' + (label ? label->text() : QString()) + u' ' + widget->styleSheet()
                                + u' ' + widget->font().toString()));
        }
    }

    // The same scheme as looks_data, with the box table.
    void boxes_data() { add_rows(box_table()); }

    void boxes()
    {
        QFETCH(int, bit);
        QFETCH(int, row);
        const Box &expected = box_table()[row];
        QWidget *top = form_of(bit);
        QWidget *widget = locate(top, expected.where);
        QVERIFY2(widget, qPrintable(expected.where));
        // The layout is reached in steps. Depth 0 keeps the widget's own; depth 1 replaces it with
        // the one that places the widget; depth 2 goes on from there to the one that places that
        // layout. For 'KM Control:' in the quor form, depth 1 is the caption's row and depth 2 the
        // layout around that row.
        QLayout *layout = widget->layout();
        if (expected.depth >= 1)
            layout = containing_layout(widget, widget);
        if (expected.depth >= 2 && layout)
            layout = containing_layout(widget, layout);
        // Null when the widget has no layout or the search outwards found none, so a row with too
        // great a depth fails here before the layout is used.
        QVERIFY(layout);
        if (expected.spacing != none)
            QCOMPARE(layout->spacing(), expected.spacing);
        // Only the sides a row gives are compared. The others come from the style and may differ
        // between platforms.
        const QMargins margins = layout->contentsMargins();
        if (expected.left != none)
            QCOMPARE(margins.left(), expected.left);
        if (expected.top != none)
            QCOMPARE(margins.top(), expected.top);
        if (expected.right != none)
            QCOMPARE(margins.right(), expected.right);
        if (expected.bottom != none)
            QCOMPARE(margins.bottom(), expected.bottom);
    }

    // The button sheet leaves the text colour to the platform; disabled, it
    // must still stand out from the sheet's grey.
    void disabled_button_text_is_readable_data()
    {
        // Three forms with four buttons each, twelve tests. The buttons are taken from the left
        // menu and from the Configuration page.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("button");
        for (const Form &form : forms)
            for (const char *name : {"pushButton_ON_Connection", "pushButton_Soft_Reset", "pushButton_ON_Beep",
                                     "pushButton_Create_Settings_File"})
                QTest::addRow("%s %s", form.tag, name) << QString(form.tag) << QString(name);
    }

    void disabled_button_text_is_readable()
    {
        QFETCH(QString, form);
        QFETCH(QString, button);
        // A window of its own, since the test disables a button and shows the window, which the
        // shared ones must not see.
        QMainWindow w;
        for (const Form &f : forms)
            if (form == f.tag)
                f.build(&w);
        w.setFixedSize(1305, 693);
        // Two of the buttons are on the Configuration page, while the nelo form opens on page 2. A
        // page that is not current is not laid out for display, so the page is chosen before
        // showing.
        w.findChild<QStackedWidget *>("stackedWidget")->setCurrentIndex(0);
        auto *target = w.findChild<QPushButton *>(button);
        target->setEnabled(false);
        w.show();
        // Waits until the window is on screen and the layouts have given the button its final
        // size; the picture below is taken at that size.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QImage image = target->grab().toImage();
        // Neutral pixels well darker than the sheet's rgb(189,189,189): the text.
        int ink = 0;
        // Leaves out four pixels on each side, more than the 2.5 pixel border and its smoothed
        // edge.
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = 4; x < image.width() - 4; ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts when red and blue are close and red is below 189 - 50 = 139. The
                // border's rgb(77, 156, 238) fails the first test, as 77 and 238 are 161 apart,
                // and the background's 189 fails the second. A text grey of 120 passes both.
                if (qAbs(c.red() - c.blue()) < 16 && c.red() < 189 - 50)
                    ++ink;
            }
        // Twenty pixels is a low bar that a caption clears easily, while a text nearly as light as
        // the background gives no ink at all. The count is printed on failure.
        QVERIFY2(ink > 20, qPrintable(QString::number(ink)));
    }

    // Every caption, subtitle and check box text fits the sizes the forms give.
    void texts_fit_data()
    {
        // page is the page of the stacked widget, or -1 for a dialog, which has none. Nine tests
        // for the windows' pages, five for the network dialogs and two for the dialogs with
        // classes of their own.
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("page");
        for (const Form &form : forms)
            for (int page = 0; page < 3; ++page)
                QTest::addRow("%s page %d", form.tag, page) << QString(form.tag) << page;
        for (const Dialog_form &form : dialog_forms)
            QTest::newRow(form.object_name) << QString(form.object_name) << -1;
        QTest::newRow("Select_KM_type_Dialog") << "Select_KM_type_Dialog" << -1;
        QTest::newRow("Yes_No_Dialog") << "Yes_No_Dialog" << -1;
    }

    void texts_fit()
    {
        QFETCH(QString, form);
        QFETCH(int, page);
        // Holds whichever kind of window the row asks for. QWidget's destructor is virtual, so
        // deleting through this pointer is correct for windows and dialogs alike.
        std::unique_ptr<QWidget> top;
        if (page >= 0) {
            auto w = std::make_unique<QMainWindow>();
            for (const Form &f : forms)
                if (form == f.tag)
                    f.build(w.get());
            w->setFixedSize(1305, 693);
            w->findChild<QStackedWidget *>("stackedWidget")->setCurrentIndex(page);
            top = std::move(w);
        } else if (form == QLatin1String("Select_KM_type_Dialog")) {
            top = std::make_unique<Select_KM_type_Dialog>();
        } else if (form == QLatin1String("Yes_No_Dialog")) {
            // The same texts as in initTestCase, because the length of the question is part of
            // what is measured.
            top = std::make_unique<Yes_No_Dialog>(QStringLiteral("Perform factory reset?"), QStringLiteral("Confirm"),
                                                  QStringLiteral("Cancel"));
        } else {
            // The sizes the dialogs' constructors fix.
            const std::map<QString, QSize> sizes = {{"Select_connection_method_Dialog", {405, 170}},
                                                    {"Select_hardware_Dialog", {405, 341}},
                                                    {"Credentials_Dialog", {405, 205}},
                                                    {"IP_Settings_Dialog", {500, 450}},
                                                    {"Change_setting_for_Ketra_Dialog", {425, 341}}};
            auto dialog = std::make_unique<QDialog>();
            for (const Dialog_form &f : dialog_forms)
                if (form == f.object_name)
                    f.build(dialog.get());
            // A form added to dialog_forms needs an entry in sizes as well; at() throws without
            // one.
            dialog->setFixedSize(sizes.at(form));
            top = std::move(dialog);
        }
        // Shown before measuring: the labels get their widths from the layouts, and isVisible() is
        // false for everything in a window that is not shown.
        top->show();
        QVERIFY(QTest::qWaitForWindowExposed(top.get()));
        QStringList clipped;
        for (QLabel *label : top->findChildren<QLabel *>()) {
            // Labels on the other pages are not visible and are passed over here. This is why each
            // page has a test of its own.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // What is painted: the glyphs' ink, not their advance.
            const int needed = label->fontMetrics().boundingRect(label->text()).right() + 1;
            // right() is the last column the ink reaches, so a text with right() 99 needs 100
            // pixels and fits a label 100 wide.
            if (needed > label->contentsRect().width())
                clipped << QStringLiteral("\"%1\" %2 > %3").arg(label->text()).arg(needed).arg(label->contentsRect().width());
        }
        for (QAbstractButton *box : top->findChildren<QAbstractButton *>()) {
            // Push buttons are left out, which leaves the check boxes and radio buttons. Their
            // size hint covers the indicator and its gap as well as the text, so it can be
            // compared with the whole width.
            if (!box->isVisible() || box->text().isEmpty() || qobject_cast<QPushButton *>(box))
                continue;
            if (box->sizeHint().width() > box->width())
                clipped << QStringLiteral("\"%1\" %2 > %3").arg(box->text()).arg(box->sizeHint().width()).arg(box->width());
        }
        // The texts are collected first and reported together, so one run names all that are cut
        // off in this window and by how much.
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    }

    void model_dialog_form()
    {
        // A new dialog and not the shared one, as the preselected model below has to be the
        // constructor's doing and nobody else's.
        Select_KM_type_Dialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("Select_KM_type_Dialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Korvane Tessaro"));
        // Minimum and maximum are the same, which fixes the size. texts_fit relies on this, since
        // it does not set a size for this dialog.
        QCOMPARE(dialog.minimumSize(), QSize(405, 170));
        QCOMPARE(dialog.maximumSize(), QSize(405, 170));
        QVERIFY(!dialog.windowIcon().isNull());
        // Found by object name among all widgets, so the labels, radio buttons and the push button
        // go through one loop; content_of picks the text by class.
        const std::map<QString, QString> texts = {
            {"label", "Select KM Type"},          {"label_2", "Select the KM model to be discovered"},
            {"radioButton_NELO", "Nelo"},         {"radioButton_VASQ", "Vasq"},
            {"radioButton_QUOR", "Quor"},         {"pushButton_Continue", "Continue"}};
        for (const auto &[name, text] : texts) {
            QWidget *widget = dialog.findChild<QWidget *>(name);
            QVERIFY2(widget, qPrintable(name));
            QCOMPARE(content_of(widget).value(0), text);
        }
        QCOMPARE(dialog.findChild<QLabel *>("label_2")->styleSheet(), subtitle_sheet);
        QCOMPARE(dialog.findChild<QPushButton *>("pushButton_Continue")->styleSheet(), dialog_button_sheet);
        // Quor is the preselected model. All three states are checked because exclusivity alone
        // would not show which one is chosen.
        QVERIFY(dialog.findChild<QRadioButton *>("radioButton_QUOR")->isChecked());
        QVERIFY(!dialog.findChild<QRadioButton *>("radioButton_NELO")->isChecked());
        QVERIFY(!dialog.findChild<QRadioButton *>("radioButton_VASQ")->isChecked());
    }

    void named_widget_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("class_name"); // empty: the form must not have it
        QTest::addColumn<QStringList>("content");

        // The union of the names of all forms. It has to be complete before the rows are made,
        // since each form is compared with what the others have, later ones included.
        QSet<QString> every_name;
        for (const Form &form : forms)
            for (const Named &named : named_widgets(form.tag))
                every_name.insert(named.name);
        for (const Form &form : forms) {
            // What remains of the union without this set must be missing from the form. For vasq
            // that includes "leftMenu", because its menu is called leftMenu_2, and the audio
            // controls of quor.
            QSet<QString> own;
            for (const Named &named : named_widgets(form.tag)) {
                own.insert(named.name);
                QTest::addRow("%s %s", form.tag, qPrintable(named.name))
                    << QString(form.tag) << named.name << named.class_name << named.content;
            }
            // Another form's name here would be a widget this window's code never serves.
            for (const QString &name : every_name - own)
                QTest::addRow("%s without %s", form.tag, qPrintable(name))
                    << QString(form.tag) << name << QString() << QStringList();
        }
    }

    void named_widget()
    {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(QString, class_name);
        QFETCH(QStringList, content);

        // All widgets of the name are fetched, not just the first, so that a duplicate is noticed:
        // a lookup with findChild would return one of the two without a word.
        const QList<QWidget *> found = window(form)->findChildren<QWidget *>(name);
        // An empty class name marks the rows made for absent widgets. They end here, as there is
        // no widget to compare.
        if (class_name.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(name));
            return;
        }
        // Has to come before the next two lines, which take the first element; a missing widget
        // fails here.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()->metaObject()->className(), class_name);
        QCOMPARE(content_of(found.first()), content);
    }

    void window_level_data()
    {
        // Also the data of the other tests that run once per form: the layout, connection, screen
        // and logo row tests call this function and fetch only the form column. Changing that
        // column's name or type affects all of them.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("object_name");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("page");
        for (const Form &form : forms)
            QTest::newRow(form.tag) << QString(form.tag) << QString(form.object_name) << form.height
                                    << form.page;
    }

    void window_level()
    {
        QFETCH(QString, form);
        QFETCH(QString, object_name);
        QFETCH(int, height);
        QFETCH(int, page);
        QMainWindow *w = window(form);

        QCOMPARE(w->objectName(), object_name);
        QCOMPARE(w->windowTitle(), QString(" Brisalon"));
        // The size written in the form. It holds because this window is neither shown nor resized
        // in any test.
        QCOMPARE(w->size(), QSize(1423, height));
        QVERIFY(w->styleSheet().contains("font-size: 14px;"));
        QCOMPARE(w->centralWidget()->objectName(), QString("centralwidget"));

        auto *stacked = w->findChild<QStackedWidget *>("stackedWidget");
        // Fixes which index is which page. The tests that turn pages use the numbers, 0 for
        // Configuration and 2 for Layout, and not the names.
        QCOMPARE(stacked->count(), 3);
        QCOMPARE(stacked->widget(0)->objectName(), QString("page_1"));
        QCOMPARE(stacked->widget(1)->objectName(), QString("page_2"));
        QCOMPARE(stacked->widget(2)->objectName(), QString("page_4"));
        QCOMPARE(stacked->currentIndex(), page);

        // The captions have no names the tests could rely on, so the labels' texts are gathered
        // and searched. A caption that occurs twice is found with one label.
        QStringList label_texts;
        for (QLabel *label : w->findChildren<QLabel *>())
            label_texts << label->text();
        for (const QString &caption : captions(form))
            QVERIFY2(label_texts.contains(caption), qPrintable(caption));

        // As built, every combo box with items shows its first one.
        for (QComboBox *combo : w->findChildren<QComboBox *>())
            QCOMPARE(combo->currentIndex(), combo->count() > 0 ? 0 : -1);

        // The form gives an empty 4 by 4 grid: item() is null for a cell nobody has filled, so
        // what the cells show comes from the window code alone.
        auto *table = w->findChild<QTableWidget *>("tableWidget");
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->columnCount(), 4);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                QVERIFY(!table->item(row, column));
        // isHidden() tells whether the header itself was hidden. Asking isVisible() would prove
        // nothing, since it is false for every widget of a window that was not shown.
        QVERIFY(table->horizontalHeader()->isHidden());
        QVERIFY(table->horizontalHeader()->cascadingSectionResizes());
        QVERIFY(table->horizontalHeader()->highlightSections());
        QVERIFY(table->verticalHeader()->isHidden());

        auto *terminal = w->findChild<QTextEdit *>("textEdit_Main_Terminal");
        // The terminal is for output only. With both scroll bars off the newest text is brought
        // into view by scroll_Cursor_to_the_end, which append_to_terminal calls.
        QVERIFY(terminal->isReadOnly());
        QCOMPARE(terminal->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(terminal->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        // The indicator starts red until the link code repaints it.
        QVERIFY(w->findChild<QPushButton *>("pushButton_Connection_Indicator")
                    ->styleSheet()
                    .contains("background-color: rgb(255, 0, 0);"));
    }

    // Box layouts place everything; a widget outside its parent's layout was
    // dropped at fixed coordinates.
    void placed_by_box_layouts_only_data() { window_level_data(); }
    void placed_by_box_layouts_only()
    {
        QFETCH(QString, form);
        QMainWindow *w = window(form);

        // Goes through every layout in the window, including those of nested widgets. The stacked
        // widget uses a QStackedLayout internally, which is why that class is let through next to
        // the box layouts.
        for (QLayout *layout : w->findChildren<QLayout *>()) {
            // The main window places its central widget, bars and docks with a layout class of its
            // own, which is neither of the two.
            if (layout == w->layout())
                continue;
            QVERIFY2(qobject_cast<QBoxLayout *>(layout) || qobject_cast<QStackedLayout *>(layout),
                     qPrintable(layout->objectName()));
        }
        for (QWidget *widget : w->findChildren<QWidget *>()) {
            // Skips what the form does not place itself: unnamed helpers, Qt's internal "qt_"
            // widgets, the parts of scroll areas such as the terminal and the table, and the
            // central widget, which the main window's own layout holds.
            if (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_")
                || widget == w->centralWidget() || qobject_cast<QAbstractScrollArea *>(widget->parentWidget()))
                continue;
            QLayout *parent_layout = widget->parentWidget()->layout();
            // The parent must have a layout and that layout, or one nested in it, must hold the
            // widget. Being a child of a parent with a layout is not enough, as a layout does not
            // touch children it was not given.
            QVERIFY2(parent_layout && layout_holds(parent_layout, widget), qPrintable(widget->objectName()));
        }
    }

    // The window code connects by object name; a connection of the form's own
    // would run a slot twice or call something the window does not expect.
    void form_connects_nothing_data() { window_level_data(); }
    void form_connects_nothing()
    {
        QFETCH(QString, form);
        QMainWindow *w = window(form);
        // The yardsticks: what a new widget of each class has connected to itself. A form that
        // adds nothing has the same numbers, whatever they are in the Qt version in use.
        const QPushButton plain_button;
        const QComboBox plain_combo;
        const QLineEdit plain_edit;
        const QTableWidget plain_table;

        for (QAbstractButton *button : w->findChildren<QAbstractButton *>()) {
            if (button->objectName().isEmpty()) // the table's corner button selects all on its own
                continue;
            // Compared for equality and not for 0, so connections a widget makes for its own work
            // do not count against the form.
            QCOMPARE(Receivers::of(button, SIGNAL(clicked())), Receivers::of(&plain_button, SIGNAL(clicked())));
        }
        for (QComboBox *combo : w->findChildren<QComboBox *>())
            QCOMPARE(Receivers::of(combo, SIGNAL(currentIndexChanged(int))),
                     Receivers::of(&plain_combo, SIGNAL(currentIndexChanged(int))));
        for (QLineEdit *edit : w->findChildren<QLineEdit *>())
            QCOMPARE(Receivers::of(edit, SIGNAL(editingFinished())),
                     Receivers::of(&plain_edit, SIGNAL(editingFinished())));
        // The table's two signals are the ones for a pressed and a changed cell; a connection in
        // the form to either would show as a higher count than the plain table's.
        auto *table = w->findChild<QTableWidget *>("tableWidget");
        QCOMPARE(Receivers::of(table, SIGNAL(cellPressed(int, int))),
                 Receivers::of(&plain_table, SIGNAL(cellPressed(int, int))));
        QCOMPARE(Receivers::of(table, SIGNAL(cellChanged(int, int))),
                 Receivers::of(&plain_table, SIGNAL(cellChanged(int, int))));
    }

    // Where a form sets a maximum below the minimum, both stay as written.
    void crossed_size_limits_data()
    {
        // The rows hold the two limits as the form gives them, to be read back unchanged from the
        // widget.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("widget"); // object name, or the text of a caption
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("maximum");
        for (const Form &form : forms) {
            // The width limits cross here, at least 150 and at most 40. For the title below it is
            // the height, at least 30 and at most 25.
            QTest::addRow("%s display mode", form.tag)
                << QString(form.tag) << "comboBox_Select_Display_Mode" << QSize(150, 23) << QSize(40, 23);
            QTest::addRow("%s general settings title", form.tag)
                << QString(form.tag) << "General Settings" << QSize(0, 30) << QSize(QWIDGETSIZE_MAX, 25);
        }
        // Only nelo has crossed heights here, 23 over 20. The vasq row is the contrast, with 23
        // for both, so a value copied from one form to the other is noticed.
        QTest::newRow("nelo cursor roll")
            << "nelo" << "comboBox_Enable_or_Disable_Cursor_Roll" << QSize(60, 23) << QSize(60, 20);
        QTest::newRow("vasq cursor roll")
            << "vasq" << "comboBox_Enable_or_Disable_Cursor_Roll" << QSize(60, 23) << QSize(60, 23);
    }

    void crossed_size_limits()
    {
        QFETCH(QString, form);
        QFETCH(QString, widget);
        QFETCH(QSize, minimum);
        QFETCH(QSize, maximum);
        // First as an object name. A caption such as "General Settings" matches none, and the loop
        // below then looks for the first label with that text.
        QWidget *found = window(form)->findChild<QWidget *>(widget);
        for (QLabel *label : window(form)->findChildren<QLabel *>())
            if (!found && label->text() == widget)
                found = label;
        QVERIFY(found);
        QCOMPARE(found->minimumSize(), minimum);
        QCOMPARE(found->maximumSize(), maximum);
    }

    // At the size the window constructor fixes: the 200-wide left menu, then
    // the settings column with the terminal to its right.
    void on_screen_data() { window_level_data(); }
    void on_screen()
    {
        QFETCH(QString, form);
        // Its own window, because it is shown, resized and switched to another page.
        QMainWindow w;
        for (const Form &f : forms)
            if (form == f.tag)
                f.build(&w);
        w.setFixedSize(1305, 693);
        auto *stacked = w.findChild<QStackedWidget *>("stackedWidget");
        // Set by hand since the nelo form opens on page 2, and the first half of the test looks at
        // the Configuration page.
        stacked->setCurrentIndex(0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        auto *menu = w.findChild<QWidget *>(form == "vasq" ? "leftMenu_2" : "leftMenu");
        // Exactly the fixed width given in the looks table, which shows that the layout honours it
        // at this window size.
        QCOMPARE(menu->width(), 200);
        QVERIFY(menu->geometry().right() < stacked->geometry().left());

        // The widgets compared have different parents, and their geometry() is relative to those.
        // Screen coordinates make them comparable.
        auto global_rect = [](QWidget *widget) {
            return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        };
        const QRect terminal = global_rect(w.findChild<QWidget *>("textEdit_Main_Terminal"));
        const QRect km = global_rect(w.findChild<QWidget *>("comboBox_KM_Control"));
        const QRect reset = global_rect(w.findChild<QWidget *>("pushButton_Factory_Reset"));
        // The terminal must begin to the right of both a small box and a wide button of the
        // settings column, so the columns do not overlap.
        QVERIFY(terminal.left() > km.right());
        QVERIFY(terminal.left() > reset.right());
        // A minimum size larger than the space left would push the terminal over the window's
        // edge; the terminal's own minimum height of 220 is checked next.
        QVERIFY(global_rect(&w).contains(terminal));
        QVERIFY(terminal.height() >= 220);

        stacked->setCurrentIndex(2);
        auto *table = w.findChild<QTableWidget *>("tableWidget");
        // After the page has been turned, events have to run before the table is shown and has its
        // size. QTRY_VERIFY processes them until the condition holds or its time is up.
        QTRY_VERIFY(table->isVisible());
        QVERIFY(table->width() > 600 && table->height() > 200);
    }

    void logo_data()
    {
        // file_beside says whether a logo file is put into the current directory, shown whether a
        // logo is then expected. The two embedded cases run without the file, which proves that
        // these forms do not need it.
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("file_beside");
        QTest::addColumn<bool>("shown");
        QTest::newRow("vasq embedded") << "vasq" << false << true;
        QTest::newRow("quor embedded") << "quor" << false << true;
        QTest::newRow("nelo file present") << "nelo" << true << true;
        QTest::newRow("nelo file missing") << "nelo" << false << false;
    }

    // The Nelo logo comes from "logos/..." in the current directory, the
    // others from the embedded images.
    void logo()
    {
        QFETCH(QString, form);
        QFETCH(bool, file_beside);
        QFETCH(bool, shown);

        // An empty directory becomes the current one, so that a "logos" folder where the tests
        // happen to be started cannot influence the result.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (file_beside) {
            QVERIFY(QDir(dir.path()).mkdir("logos"));
            // The file is taken from the embedded images, so the test needs no picture of its own
            // on disk.
            QVERIFY(QFile::copy(":/img/logos/rsz_korvane_logo_original.png",
                                dir.filePath("logos/rsz_korvane_logo_original.png")));
        }
        const QString previous = QDir::currentPath();
        // The relative path is resolved while the form is being built, so the directory only has
        // to be in place around build().
        QVERIFY(QDir::setCurrent(dir.path()));
        QMainWindow w;
        for (const Form &f : forms)
            if (form == f.tag)
                f.build(&w);
        // Put back before the first comparison: a failing check leaves the function at once, and
        // the later tests would then run in the temporary directory.
        QDir::setCurrent(previous);

        QList<QLabel *> logos;
        for (QLabel *label : w.findChildren<QLabel *>())
            if (!label->pixmap().isNull())
                logos << label;
        // At most one label may carry a picture, so another picture added to a form fails here as
        // well.
        QCOMPARE(logos.size(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(logos.first()->pixmap().size(), QSize(151, 20));
    }

    void dialog_level_data()
    {
        // The builder travels in the row itself, so the test needs no search through the table.
        QTest::addColumn<QString>("object_name");
        QTest::addColumn<Dialog_builder>("build");
        for (const Dialog_form &form : dialog_forms)
            QTest::newRow(form.object_name) << QString(form.object_name) << form.build;
    }

    void dialog_level()
    {
        QFETCH(QString, object_name);
        QFETCH(Dialog_builder, build);
        QDialog dialog;
        build(&dialog);

        // Only the form has been applied to a plain QDialog, so name and title are the form's and
        // not what a dialog class might set afterwards.
        QCOMPARE(dialog.objectName(), object_name);
        QCOMPARE(dialog.windowTitle(), QString("Dialog"));
        // Guards the constant and not the dialog: if the expected text and the forms were edited
        // alike, the comparisons below would still agree, but not this length.
        QCOMPARE(dialog_button_sheet.size(), 375);
        const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
        // Without a button the loops over the buttons would pass without checking anything.
        QVERIFY(!buttons.isEmpty());
        for (QPushButton *button : buttons)
            QCOMPARE(button->styleSheet(), dialog_button_sheet);
        // Stricter than for the main windows: a dialog has no stacked widget, so box layouts are
        // the only kind allowed.
        for (QLayout *layout : dialog.findChildren<QLayout *>())
            QVERIFY2(qobject_cast<QBoxLayout *>(layout), qPrintable(layout->objectName()));
        const QPushButton plain_button;
        for (QPushButton *button : buttons)
            QCOMPARE(Receivers::of(button, SIGNAL(clicked())), Receivers::of(&plain_button, SIGNAL(clicked())));

        // Each pair shares a frame, so choosing one clears the other.
        const QList<QRadioButton *> radios = dialog.findChildren<QRadioButton *>();
        // Either no choice or one pair; with three buttons the test below would say nothing about
        // the third.
        QVERIFY(radios.size() == 0 || radios.size() == 2);
        if (radios.size() == 2) {
            // Radio buttons exclude each other only among children of the same parent. Checking
            // both in turn shows that they do: the second click of the pair clears the first.
            radios[0]->setChecked(true);
            radios[1]->setChecked(true);
            QVERIFY(!radios[0]->isChecked());
        }
    }

    void dialog_widget_data()
    {
        QTest::addColumn<Dialog_builder>("build");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("class_name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sheet");
        for (const Dialog_widget &widget : dialog_widgets) {
            // The table names its dialog by text, and the builder is looked up by it. qstrcmp
            // compares the characters; comparing the pointers would depend on whether the equal
            // literals share one address.
            Dialog_builder build = nullptr;
            for (const Dialog_form &form : dialog_forms)
                if (qstrcmp(form.object_name, widget.dialog) == 0)
                    build = form.build;
            QTest::addRow("%s %s", widget.dialog, widget.name)
                << build << QString(widget.name) << QString(widget.class_name) << widget.text << widget.sheet;
        }
    }

    void dialog_widget()
    {
        QFETCH(Dialog_builder, build);
        QFETCH(QString, name);
        QFETCH(QString, class_name);
        QFETCH(QString, text);
        QFETCH(QString, sheet);
        // Built anew for each row, which is slower than sharing but keeps every row independent.
        QDialog dialog;
        build(&dialog);

        const QList<QWidget *> found = dialog.findChildren<QWidget *>(name);
        // A name must be unique within its dialog, and the lines below take the first element
        // without asking again.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()->metaObject()->className(), class_name);
        QCOMPARE(content_of(found.first()).value(0), text);
        QCOMPARE(found.first()->styleSheet(), sheet);
    }

    // The size limits the network dialogs' forms give; none elsewhere on these widgets.
    void dialog_sizes_data()
    {
        QTest::addColumn<Dialog_builder>("build");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("maximum");
        // In these rows {0, 0} as minimum and max_size as maximum are Qt's defaults and mean that
        // the form sets no limit. {max_size, 20} thus restricts the height to 20 and leaves the
        // width free.
        const struct
        {
            const char *dialog;
            const char *name;
            QSize minimum;
            QSize maximum;
        } rows[] = {
            {"Select_connection_method_Dialog", "label", {0, 0}, {425, 24}},
            {"Select_connection_method_Dialog", "label_2", {0, 0}, {max_size, 20}},
            {"Select_connection_method_Dialog", "pushButton_continue", {130, 25}, {max_size, max_size}},
            {"Select_hardware_Dialog", "label", {0, 0}, {max_size, 24}},
            {"Select_hardware_Dialog", "label_2", {0, 0}, {max_size, 14}},
            {"Select_hardware_Dialog", "label_3", {0, 28}, {max_size, 28}},
            {"Select_hardware_Dialog", "pushButton_Refresh", {130, 25}, {max_size, max_size}},
            {"Select_hardware_Dialog", "pushButton_Continue", {130, 25}, {max_size, max_size}},
            {"Credentials_Dialog", "label_4", {0, 0}, {425, 24}},
            {"Credentials_Dialog", "label_5", {0, 0}, {max_size, 20}},
            {"Credentials_Dialog", "label_3", {0, 0}, {78, max_size}},
            {"Credentials_Dialog", "label_2", {0, 0}, {80, max_size}},
            {"Credentials_Dialog", "pushButton_ip_allocation", {130, 25}, {max_size, max_size}},
            {"IP_Settings_Dialog", "label_2", {0, 0}, {max_size, 25}},
            {"IP_Settings_Dialog", "label_3", {0, 0}, {max_size, 22}},
            {"IP_Settings_Dialog", "pushButton_Apply_IP", {140, 35}, {max_size, max_size}},
            {"IP_Settings_Dialog", "pushButton_Connect", {140, 35}, {max_size, max_size}},
            {"Change_setting_for_Ketra_Dialog", "label", {0, 0}, {425, 24}},
            {"Change_setting_for_Ketra_Dialog", "label_5", {0, 0}, {max_size, 20}},
            {"Change_setting_for_Ketra_Dialog", "pushButton_Apply", {130, 25}, {max_size, max_size}},
        };
        for (const auto &row : rows) {
            // The same lookup by object name as in dialog_widget_data; a misspelt dialog name
            // would leave a null builder for the test to call.
            Dialog_builder build = nullptr;
            for (const Dialog_form &form : dialog_forms)
                if (qstrcmp(form.object_name, row.dialog) == 0)
                    build = form.build;
            QTest::addRow("%s %s", row.dialog, row.name)
                << build << QString::fromLatin1(row.name) << row.minimum << row.maximum;
        }
    }

    void dialog_sizes()
    {
        QFETCH(Dialog_builder, build);
        QFETCH(QString, name);
        QFETCH(QSize, minimum);
        QFETCH(QSize, maximum);
        QDialog dialog;
        build(&dialog);
        QWidget *widget = dialog.findChild<QWidget *>(name);
        QVERIFY(widget);
        // Both limits are compared, so for a row with only one real limit the other is checked to
        // be the default.
        QCOMPARE(widget->minimumSize(), minimum);
        QCOMPARE(widget->maximumSize(), maximum);
    }

    // The spacers of the dialogs' rows as "width x height, policies", in
    // layout order; "*" stands for one whose size the forms leave open.
    void dialog_spacers_data()
    {
        // The dialog column holds an object name and not a builder, because two of the dialogs are
        // not in dialog_forms and are taken from the shared objects instead.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("container"); // empty: the dialog's own layout
        QTest::addColumn<QStringList>("spacers");
        // The spacer on either side of most button rows. Both expand alike, which keeps the
        // buttons in the middle.
        const QString row_spacer = QStringLiteral("40x20 Expanding Minimum");
        QTest::newRow("confirmation dialog, button row")
            << "Yes_No_Dialog" << "frame" << QStringList{QStringLiteral("86x20 Fixed Minimum")};
        QTest::newRow("model dialog, button row")
            << "Select_KM_type_Dialog" << "frame_3" << QStringList{row_spacer, row_spacer};
        QTest::newRow("connection method, button row")
            << "Select_connection_method_Dialog" << "frame_3" << QStringList{row_spacer, row_spacer};
        QTest::newRow("discovery, between list and buttons")
            << "Select_hardware_Dialog" << "" << QStringList{QStringLiteral("20x40 Minimum Expanding")};
        QTest::newRow("login, button row") << "Credentials_Dialog" << "frame_3" << QStringList{row_spacer, row_spacer};
        QTest::newRow("IP settings, button row")
            << "IP_Settings_Dialog" << "frame_3" << QStringList{row_spacer, QStringLiteral("*"), QStringLiteral("*")};
        QTest::newRow("administration, button row")
            << "Change_setting_for_Ketra_Dialog" << "frame_4" << QStringList{row_spacer, row_spacer};
    }

    void dialog_spacers()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, container);
        QFETCH(QStringList, spacers);
        QDialog built;
        // Points at the bare dialog unless one of the two shared dialogs is asked for. For a name
        // found nowhere the bare dialog stays empty and the check for a layout below fails.
        QWidget *top = &built;
        if (dialog == QLatin1String("Yes_No_Dialog")) {
            top = yes_no_dialog.get();
        } else if (dialog == QLatin1String("Select_KM_type_Dialog")) {
            top = model_dialog.get();
        } else {
            for (const Dialog_form &form : dialog_forms)
                if (dialog == QLatin1String(form.object_name))
                    form.build(&built);
        }
        // An empty container name means the dialog's own layout; otherwise the spacers are those
        // of the frame with that name.
        QWidget *holder = container.isEmpty() ? top : top->findChild<QWidget *>(container);
        QVERIFY(holder && holder->layout());
        QStringList found;
        for (int i = 0; i < holder->layout()->count(); ++i) {
            // spacerItem() is null for widgets and nested layouts, so only spacers directly in
            // this layout are listed, in the order in which it shows them.
            if (QSpacerItem *spacer = holder->layout()->itemAt(i)->spacerItem())
                found << QStringLiteral("%1x%2 %3")
                             .arg(spacer->sizeHint().width())
                             .arg(spacer->sizeHint().height())
                             .arg(describe(spacer->sizePolicy()));
        }
        // Compared before the loop, since found.at(i) must not go past the end. A "*" skips the
        // comparison of its spacer but still counts, so its presence is checked.
        QCOMPARE(found.size(), spacers.size());
        for (int i = 0; i < spacers.size(); ++i)
            if (spacers.at(i) != QLatin1String("*"))
                QCOMPARE(found.at(i), spacers.at(i));
    }

    // The first row of the left menu holds the logo alone, 30 high.
    void logo_row_data() { window_level_data(); }
    void logo_row()
    {
        QFETCH(QString, form);
        QMainWindow *w = window(form);
        auto *menu = w->findChild<QWidget *>(form == "vasq" ? "leftMenu_2" : "leftMenu");
        // Each condition protects the next, and all of them the itemAt(0) below, which needs at
        // least one item.
        QVERIFY(menu && menu->layout() && menu->layout()->count() > 0);
        // Null if the first item were a nested layout or a spacer: the row has to be a widget with
        // a layout of its own.
        QWidget *row = menu->layout()->itemAt(0)->widget();
        QVERIFY(row && row->layout());
        QCOMPARE(row->layout()->count(), 1);
        auto *logo = qobject_cast<QLabel *>(row->layout()->itemAt(0)->widget());
        QVERIFY(logo);
        // Only the missing text is checked and not the picture, because the nelo form takes its
        // logo from a file that need not be there. logo() covers the picture.
        QVERIFY(logo->text().isEmpty());
        // Equal limits fix the height, so the row keeps its 30 pixels even when no logo could be
        // loaded.
        QCOMPARE(logo->minimumHeight(), 30);
        QCOMPARE(logo->maximumHeight(), 30);
    }
};

// Provides main() with the QApplication that widgets need, which exists before the test object is
// made. The constants at file scope are initialised earlier still, so they may hold texts and
// builder pointers but no widgets. The include below is needed because the Q_OBJECT class stands
// in a .cpp file.
QTEST_MAIN(Tst_forms)
#include "tst_forms.moc"
