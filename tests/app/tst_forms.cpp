// The Designer forms of the main windows and the network dialogs, built on
// plain windows: the window code finds its widgets by object name, so a
// renamed, retyped or missing widget breaks it silently.

#include "ui_change_setting_for_ketra_dialog.h"
#include "ui_credentials_dialog.h"
#include "ui_dralo_pellamar_nelo_ui.h"
#include "ui_dralo_pellamar_quor_ui.h"
#include "ui_dralo_pellamar_ui.h"
#include "ui_ip_settings_dialog.h"
#include "ui_select_connection_method_dialog.h"
#include "ui_select_hardware_dialog.h"

#include <QBoxLayout>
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

template <class Ui>
void build_dialog(QDialog *dialog)
{
    Ui ui;
    ui.setupUi(dialog);
}

struct Form
{
    const char *tag;
    Form_builder build;
    const char *object_name;
    int height;
    int page;
};

const Form forms[] = {
    {"nelo", &build_form<Ui_Dralo_Pellamar_NELO_UI>, "Dralo_Pellamar_NELO_UI", 917, 2},
    {"vasq", &build_form<Ui_Dralo_Pellamar_UI>, "Dralo_Pellamar_UI", 927, 0},
    {"quor", &build_form<Ui_Dralo_Pellamar_QUOR_UI>, "Dralo_Pellamar_QUOR_UI", 963, 0},
};

struct Named
{
    QString name;
    QString class_name;
    QStringList content; // text, or the items of a combo box
};

const QStringList resolutions = {"1080p",     "4K",        "2K",        "3840x1080", "5760x1080",
                                 "7680x1080", "1920x2160", "1920x3240", "1920x4320"};

// Every widget the window code may look up, per form.
QList<Named> named_widgets(const QString &form)
{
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
    for (int n = 1; n <= 4; ++n)
        list.append({QString("comboBox_mouse_movement_resolution_setting_%1").arg(n), "QComboBox",
                     resolutions});

    const QString suffix = quor ? "_2" : "";
    list.append({"lineEdit_Mouse_Movement_Name" + suffix, "QLineEdit", {""}});
    list.append({"lineEdit_Mouse_Movement_X" + suffix, "QLineEdit", {""}});
    list.append({"lineEdit_Mouse_Movement_Y" + suffix, "QLineEdit", {""}});
    list.append({"pushButton_Submit_Custom_Mouse_Movement_Settings" + suffix, "QPushButton", {"Submit"}});

    if (!nelo) {
        list.append({"label_name_of_Ketra", "QLabel", {""}});
        list.append({"pushButton_Admin_Settings", "QPushButton", {"Admin Settings"}});
        list.append({"pushButton_Connection_Settings", "QPushButton", {"Connection Settings"}});
    }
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
    QStringList list = {"Brisalon", "Version 1.0", "Build No. 032024a", "Status", "Connection On/Off",
                        "General Settings", "KM Control:", "USB Settings", "Current Hotkey Trigger:",
                        "Mouse Mode:", "Active Ports:", "Cursor Rolling:", "Mouse Parking:", "x-axis",
                        "y-axis", "Custom Mouse Movement Settings", "Mouse Speed Range is between 1-500",
                        "№", "NAME", "X", "Y", "Mouse Movement Resolution Settings", "1", "2", "3", "4",
                        "Y   ", "C1", "C2", "C3", "C4", "Layout",
                        "Edit the layout to create the KM topology alignment."};
    if (form == "quor")
        list << "USB Control:  " << "Audio Control";
    else
        list << "USB Control:";
    return list;
}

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
    return {};
}

bool layout_holds(QLayout *layout, QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget)
            return true;
        if (item->layout() && layout_holds(item->layout(), widget))
            return true;
    }
    return false;
}

// QObject::receivers is protected; a pointer to it taken in a subclass may be
// called on any object.
struct Receivers : QObject
{
    static int of(const QObject *object, const char *signal)
    {
        return (object->*(&Receivers::receivers))(signal);
    }
};

const QString dialog_button_sheet = QStringLiteral(
    "QPushButton{\nbackground-color:  rgb(180, 180, 180);\nborder: 2.5px solid rgb(77, 156, 238);\n"
    "border-radius: 0px;\ncolor: rgb(0, 0, 0);\n}\n\nQPushButton:hover { \nbackground-color: rgb(77, "
    "156, 238); \nborder: 2.5px solid rgb(189,189,189);\nborder-radius: 0px;\n}\n\nQPushButton:pressed "
    "{ \nbackground-color: rgb(189,189,189);\nborder: 2.5px solid rgb(77, 156, 238);\nborder-radius: "
    "0px;\n}\n");
const QString subtitle_sheet = QStringLiteral("color: rgb(0, 120, 215);");

struct Dialog_form
{
    const char *object_name;
    Dialog_builder build;
};

const Dialog_form dialog_forms[] = {
    {"Select_connection_method_Dialog", &build_dialog<Ui_Select_connection_method_Dialog>},
    {"Select_hardware_Dialog", &build_dialog<Ui_Select_hardware_Dialog>},
    {"Credentials_Dialog", &build_dialog<Ui_Credentials_Dialog>},
    {"IP_Settings_Dialog", &build_dialog<Ui_IP_Settings_Dialog>},
    {"Change_setting_for_Ketra_Dialog", &build_dialog<Ui_Change_setting_for_Ketra_Dialog>},
};

struct Dialog_widget
{
    const char *dialog;
    const char *name;
    const char *class_name;
    QString text;
    QString sheet;
};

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

} // namespace

Q_DECLARE_METATYPE(Form_builder)
Q_DECLARE_METATYPE(Dialog_builder)

class Tst_forms : public QObject
{
    Q_OBJECT

    std::map<QString, std::unique_ptr<QMainWindow>> windows;

    QMainWindow *window(const QString &tag) { return windows.at(tag).get(); }

private slots:
    void initTestCase()
    {
        for (const Form &form : forms) {
            auto window = std::make_unique<QMainWindow>();
            form.build(window.get());
            windows[form.tag] = std::move(window);
        }
    }

    void named_widget_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("class_name"); // empty: the form must not have it
        QTest::addColumn<QStringList>("content");

        QSet<QString> every_name;
        for (const Form &form : forms)
            for (const Named &named : named_widgets(form.tag))
                every_name.insert(named.name);
        for (const Form &form : forms) {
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

        const QList<QWidget *> found = window(form)->findChildren<QWidget *>(name);
        if (class_name.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(name));
            return;
        }
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()->metaObject()->className(), class_name);
        QCOMPARE(content_of(found.first()), content);
    }

    void window_level_data()
    {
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
        QCOMPARE(w->size(), QSize(1423, height));
        QVERIFY(w->styleSheet().contains("font-size: 14px;"));
        QCOMPARE(w->centralWidget()->objectName(), QString("centralwidget"));

        auto *stacked = w->findChild<QStackedWidget *>("stackedWidget");
        QCOMPARE(stacked->count(), 3);
        QCOMPARE(stacked->widget(0)->objectName(), QString("page_1"));
        QCOMPARE(stacked->widget(1)->objectName(), QString("page_2"));
        QCOMPARE(stacked->widget(2)->objectName(), QString("page_4"));
        QCOMPARE(stacked->currentIndex(), page);

        QStringList label_texts;
        for (QLabel *label : w->findChildren<QLabel *>())
            label_texts << label->text();
        for (const QString &caption : captions(form))
            QVERIFY2(label_texts.contains(caption), qPrintable(caption));

        // As built, every combo box with items shows its first one.
        for (QComboBox *combo : w->findChildren<QComboBox *>())
            QCOMPARE(combo->currentIndex(), combo->count() > 0 ? 0 : -1);

        auto *table = w->findChild<QTableWidget *>("tableWidget");
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->columnCount(), 4);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                QVERIFY(!table->item(row, column));
        QVERIFY(table->horizontalHeader()->isHidden());
        QVERIFY(table->horizontalHeader()->cascadingSectionResizes());
        QVERIFY(table->horizontalHeader()->highlightSections());
        QVERIFY(table->verticalHeader()->isHidden());

        auto *terminal = w->findChild<QTextEdit *>("textEdit_Main_Terminal");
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

        for (QLayout *layout : w->findChildren<QLayout *>()) {
            if (layout == w->layout())
                continue;
            QVERIFY2(qobject_cast<QBoxLayout *>(layout) || qobject_cast<QStackedLayout *>(layout),
                     qPrintable(layout->objectName()));
        }
        for (QWidget *widget : w->findChildren<QWidget *>()) {
            if (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_")
                || widget == w->centralWidget() || qobject_cast<QAbstractScrollArea *>(widget->parentWidget()))
                continue;
            QLayout *parent_layout = widget->parentWidget()->layout();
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
        const QPushButton plain_button;
        const QComboBox plain_combo;
        const QLineEdit plain_edit;
        const QTableWidget plain_table;

        for (QAbstractButton *button : w->findChildren<QAbstractButton *>()) {
            if (button->objectName().isEmpty()) // the table's corner button selects all on its own
                continue;
            QCOMPARE(Receivers::of(button, SIGNAL(clicked())), Receivers::of(&plain_button, SIGNAL(clicked())));
        }
        for (QComboBox *combo : w->findChildren<QComboBox *>())
            QCOMPARE(Receivers::of(combo, SIGNAL(currentIndexChanged(int))),
                     Receivers::of(&plain_combo, SIGNAL(currentIndexChanged(int))));
        for (QLineEdit *edit : w->findChildren<QLineEdit *>())
            QCOMPARE(Receivers::of(edit, SIGNAL(editingFinished())),
                     Receivers::of(&plain_edit, SIGNAL(editingFinished())));
        auto *table = w->findChild<QTableWidget *>("tableWidget");
        QCOMPARE(Receivers::of(table, SIGNAL(cellPressed(int, int))),
                 Receivers::of(&plain_table, SIGNAL(cellPressed(int, int))));
        QCOMPARE(Receivers::of(table, SIGNAL(cellChanged(int, int))),
                 Receivers::of(&plain_table, SIGNAL(cellChanged(int, int))));
    }

    // Where a form sets a maximum below the minimum, both stay as written.
    void crossed_size_limits_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("widget"); // object name, or the text of a caption
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("maximum");
        for (const Form &form : forms) {
            QTest::addRow("%s display mode", form.tag)
                << QString(form.tag) << "comboBox_Select_Display_Mode" << QSize(150, 23) << QSize(40, 23);
            QTest::addRow("%s general settings title", form.tag)
                << QString(form.tag) << "General Settings" << QSize(0, 30) << QSize(QWIDGETSIZE_MAX, 25);
        }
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
        QMainWindow w;
        for (const Form &f : forms)
            if (form == f.tag)
                f.build(&w);
        w.setFixedSize(1305, 693);
        auto *stacked = w.findChild<QStackedWidget *>("stackedWidget");
        stacked->setCurrentIndex(0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        auto *menu = w.findChild<QWidget *>(form == "vasq" ? "leftMenu_2" : "leftMenu");
        QCOMPARE(menu->width(), 200);
        QVERIFY(menu->geometry().right() < stacked->geometry().left());

        auto global_rect = [](QWidget *widget) {
            return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        };
        const QRect terminal = global_rect(w.findChild<QWidget *>("textEdit_Main_Terminal"));
        const QRect km = global_rect(w.findChild<QWidget *>("comboBox_KM_Control"));
        const QRect reset = global_rect(w.findChild<QWidget *>("pushButton_Factory_Reset"));
        QVERIFY(terminal.left() > km.right());
        QVERIFY(terminal.left() > reset.right());
        QVERIFY(global_rect(&w).contains(terminal));
        QVERIFY(terminal.height() >= 220);

        stacked->setCurrentIndex(2);
        auto *table = w.findChild<QTableWidget *>("tableWidget");
        QTRY_VERIFY(table->isVisible());
        QVERIFY(table->width() > 600 && table->height() > 200);
    }

    void logo_data()
    {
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

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (file_beside) {
            QVERIFY(QDir(dir.path()).mkdir("logos"));
            QVERIFY(QFile::copy(":/img/logos/rsz_korvane_logo_original.png",
                                dir.filePath("logos/rsz_korvane_logo_original.png")));
        }
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QMainWindow w;
        for (const Form &f : forms)
            if (form == f.tag)
                f.build(&w);
        QDir::setCurrent(previous);

        QList<QLabel *> logos;
        for (QLabel *label : w.findChildren<QLabel *>())
            if (!label->pixmap().isNull())
                logos << label;
        QCOMPARE(logos.size(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(logos.first()->pixmap().size(), QSize(151, 20));
    }

    void dialog_level_data()
    {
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

        QCOMPARE(dialog.objectName(), object_name);
        QCOMPARE(dialog.windowTitle(), QString("Dialog"));
        QCOMPARE(dialog_button_sheet.size(), 375);
        const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
        QVERIFY(!buttons.isEmpty());
        for (QPushButton *button : buttons)
            QCOMPARE(button->styleSheet(), dialog_button_sheet);
        for (QLayout *layout : dialog.findChildren<QLayout *>())
            QVERIFY2(qobject_cast<QBoxLayout *>(layout), qPrintable(layout->objectName()));
        const QPushButton plain_button;
        for (QPushButton *button : buttons)
            QCOMPARE(Receivers::of(button, SIGNAL(clicked())), Receivers::of(&plain_button, SIGNAL(clicked())));

        // Each pair shares a frame, so choosing one clears the other.
        const QList<QRadioButton *> radios = dialog.findChildren<QRadioButton *>();
        QVERIFY(radios.size() == 0 || radios.size() == 2);
        if (radios.size() == 2) {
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
        QDialog dialog;
        build(&dialog);

        const QList<QWidget *> found = dialog.findChildren<QWidget *>(name);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()->metaObject()->className(), class_name);
        QCOMPARE(content_of(found.first()).value(0), text);
        QCOMPARE(found.first()->styleSheet(), sheet);
    }
};

QTEST_MAIN(Tst_forms)
#include "tst_forms.moc"
