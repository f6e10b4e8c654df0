/*
 * Holds the window frame common to the models: first state, page switching, the Refresh button and
 * the closing of the link. A model's constructor builds its form and then calls
 * finish_construction, which stores the widget pointers in w for the other methods to use.
 */
#include "app/main_window.h"

#include "app/log.h"
#include "layout/table_drop_watcher.h"

#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QUdpSocket>

namespace {

// Without a selector this style also holds under the mouse, so the current page's button shows no
// hover change.
const char *const pressed_style =
    "background-color: rgb(77, 156, 238); border: 2.5px solid rgb(189, 189, 189); border-radius: 10px";
const char *const unpressed_style =
    "QPushButton {background-color: rgb(189, 189, 189);border: 2.5px solid rgb(77, 156, 238);"
    "border-radius: 10px;}QPushButton:hover {background-color: rgb(77, 156, 238);border-radius: "
    "10px;}QPushButton:pressed {background-color: rgb(189, 189, 189);border: 2.5px solid rgb(77, "
    "156, 238);border-radius: 10px;}";

// The current page's button comes first; the other two may follow in either order.
void show_page(QStackedWidget *pages, int index, QPushButton *pressed, QPushButton *other_1,
               QPushButton *other_2)
{
    pressed->setStyleSheet(QString::fromLatin1(pressed_style));
    other_1->setStyleSheet(QString::fromLatin1(unpressed_style));
    other_2->setStyleSheet(QString::fromLatin1(unpressed_style));
    pages->setCurrentIndex(index);
}

} // namespace

const QBrush Main_window::yellow_brush(Qt::yellow, Qt::SolidPattern);
const QBrush Main_window::green_brush(Qt::green, Qt::SolidPattern);
const QBrush Main_window::blue_brush(Qt::blue, Qt::SolidPattern);
const QBrush Main_window::red_brush(Qt::red, Qt::SolidPattern);

// No widget is touched here, since the model's class builds its form only after this constructor
// returns.
Main_window::Main_window(const Model_profile &profile_, QWidget *parent)
    : QMainWindow(parent), profile(profile_), KM_type(profile_.KM_type)
{
}

Main_window::~Main_window()
{
    // Either pointer may still be null, which delete accepts.
    delete serial_port;
    delete socket;
}

void Main_window::finish_construction(const Window_widgets &widgets)
{
    // Must come first: the calls below reach their widgets through w.
    w = widgets;
    setFixedSize(1305, 693);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("Brisalon"));
    setWindowIcon(QIcon(QStringLiteral(":/img/logos/icon_logo_Korvane.png")));
    w.pushButton_Refresh->setIconSize(QSize(25, 25));
    w.pushButton_Refresh->setIcon(QIcon(QStringLiteral(":/img/logos/refresh.png")));
    on_ConfigurationBtn_clicked();
    disable_buttons();
    disable_comboboxes();
    set_disconnected_indicator();
    init_resolution_comboboxes();
    init_custom_labels();
    w.tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    w.tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    w.tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new Table_drop_watcher(w.tableWidget, table_dropping, [this] { finish_table_drop(); });
    // The terminal is only ever appended to; an undo history would grow with it.
    w.textEdit_Main_Terminal->setUndoRedoEnabled(false);
    set_default_layout();
    // Set last, so that both flags hold these values whatever the calls above did to them.
    write_enabled = true;
    send_on_change = false;
}

void Main_window::close_link_and_stop_log()
{
    // Call this from a model's destructor, not from ~Main_window: there the virtual is_TCP_IP()
    // would resolve to the base version, which returns false, and an open socket would be passed
    // over.
    if (is_TCP_IP()) {
        if (socket)
            socket->close();
    } else if (serial_port) {
        serial_port->close();
    }
    stop_log();
}

void Main_window::on_ConfigurationBtn_clicked()
{
    // The indexes 0, 1 and 2 used by these three slots must match the page order in each model's
    // form.
    show_page(w.stackedWidget, 0, w.ConfigurationBtn, w.pushButton_Mouse_Speed_Settings,
              w.TopologyAndDisplayBtn);
}

void Main_window::on_pushButton_Mouse_Speed_Settings_clicked()
{
    show_page(w.stackedWidget, 1, w.pushButton_Mouse_Speed_Settings, w.ConfigurationBtn,
              w.TopologyAndDisplayBtn);
}

void Main_window::on_TopologyAndDisplayBtn_clicked()
{
    show_page(w.stackedWidget, 2, w.TopologyAndDisplayBtn, w.pushButton_Mouse_Speed_Settings,
              w.ConfigurationBtn);
}

void Main_window::on_pushButton_Refresh_clicked()
{
    // A link confirmation during the refresh enables the whole button group,
    // Refresh included; the 50 ms timer takes Refresh out of it again.
    QTimer::singleShot(50, Qt::PreciseTimer, this, &Main_window::disable_refresh_button);
    w.pushButton_Refresh->setEnabled(false);
    // Blocks a second refresh until enable_refresh_button has run; a repeated call still arms both
    // timers.
    if (refresh_enabled) {
        refresh_enabled = false;
        refresh_UI();
    }
    // Counted from the end of refresh_UI, not from the click: if that takes 300 ms, Refresh
    // returns after about 2000 ms.
    QTimer::singleShot(1700, Qt::PreciseTimer, this, &Main_window::enable_refresh_button);
}

void Main_window::disable_refresh_button()
{
    w.pushButton_Refresh->setEnabled(false);
}

void Main_window::enable_refresh_button()
{
    w.pushButton_Refresh->setEnabled(true);
    refresh_enabled = true;
}
