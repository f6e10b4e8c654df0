#pragma once

#include "app/window_widgets.h"
#include "layout/grid_cell.h"
#include "settings_file/settings_file.h"
#include "switch/audio_routing.h"

#include <QBrush>
#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QSerialPort;
class QUdpSocket;

// What the three main windows share: the frame, the switch link and its
// command writer, the receive paths, the settings pages, the Layout editor
// and the settings-file getters and apply routine. The model classes add
// their form, their link set-up and the slots only their form can connect.
class Main_window : public QMainWindow
{
    Q_OBJECT
public:
    // The per-model differences, in one place.
    struct Model_profile
    {
        QByteArray KM_type;             // "nelo", "vasq" or "quor"
        bool network;                   // Vasq and Quor: serial or UDP link
        bool audio;                     // the Quor's audio routing
        bool clears_terminal_on_serial_open;
        bool disables_drag_after_layout_reread;
        bool catches_bad_cell_number;   // a layout cell number without digits
        bool logs_coordinate_lookup;
        int last_sent_setting_id;       // settings-file ids up to this one are sent
        bool udp_controls_notice_first; // order of the notices on the UDP path
    };

    ~Main_window() override;

    // Getters the settings file reads, each beside what it reads:
    // switch/main_window_commands.cpp (the command texts),
    // settings_file/main_window_settings.cpp (custom movements, labels, coordinates),
    // layout/main_window_layout.cpp (topology), switch/main_window_audio.cpp (audio).
    QByteArray get_KM_type() const { return KM_type; }
    QString get_KM_control_command() const;
    QString get_USB_control_command() const;
    QString get_active_port_command() const;
    QString get_cursor_roll_command() const;
    QString get_mouse_parking_command() const;
    QString get_resolution_command_1() const;
    QString get_resolution_command_2() const;
    QString get_resolution_command_3() const;
    QString get_resolution_command_4() const;
    QString get_custom_mouse_movement_command(int n);
    QString get_custom_label_1_text() const;
    QString get_custom_label_2_text() const;
    QString get_custom_label_3_text() const;
    QString get_custom_label_4_text() const;
    QString get_topology_command();
    QString get_coordinates_channel_1() const;
    QString get_coordinates_channel_2() const;
    QString get_coordinates_channel_3() const;
    QString get_coordinates_channel_4() const;
    QString get_beep_command() const;
    QString get_display_mode_command() const;
    QString get_audio_command() const;
    QString get_audio_checked_state() const;

    // The one entry of the settings-file reader (settings_file/main_window_settings.cpp).
    void apply_and_send_settings_line(int id, const QByteArray &value);

public slots:
    // frame: app/main_window.cpp
    void on_ConfigurationBtn_clicked();
    void on_pushButton_Mouse_Speed_Settings_clicked();
    void on_TopologyAndDisplayBtn_clicked();
    void on_pushButton_Refresh_clicked();
    void disable_refresh_button();
    void enable_refresh_button();

    // link: switch/main_window_link.cpp
    void on_comboBox_SelectPort_currentIndexChanged();
    void on_pushButton_ON_Connection_clicked();
    void on_pushButton_OFF_Connection_clicked();
    void serial_port_error(int error);

    // receive paths: switch/main_window_receive.cpp
    void serialRecieve();
    void scroll_Cursor_to_the_end();
    void get_data_from_Dralo_by_serial_port();
    void set_current_layout_from_buff();
    void onReadyRead();

    // settings pages: switch/main_window_commands.cpp
    void refresh_UI();
    void on_comboBox_Select_Display_Mode_currentIndexChanged();
    void on_comboBox_Enable_or_Disable_Cursor_Roll_currentIndexChanged();
    void on_comboBox_KM_Control_currentIndexChanged();
    void on_comboBox_USB_Control_currentIndexChanged();
    void on_comboBox_Select_active_port_currentIndexChanged();
    void on_comboBox_mouse_movement_resolution_setting_1_currentIndexChanged();
    void on_comboBox_mouse_movement_resolution_setting_2_currentIndexChanged();
    void on_comboBox_mouse_movement_resolution_setting_3_currentIndexChanged();
    void on_comboBox_mouse_movement_resolution_setting_4_currentIndexChanged();
    void on_lineEdit_MouseParking_x_editingFinished();
    void on_lineEdit_MouseParking_y_editingFinished();
    void on_pushButton_Apply_mouse_parking_clicked();
    void on_pushButton_Factory_Reset_clicked();
    void on_pushButton_Soft_Reset_clicked();
    void on_pushButton_ON_Beep_clicked();
    void on_pushButton_OFF_Beep_clicked();

    // custom mouse movement settings: switch/main_window_custom_movement.cpp
    void on_comboBox_number_of_setting_currentIndexChanged(int index);

    // Layout page: layout/main_window_layout.cpp
    void on_tableWidget_cellPressed(int row, int column);
    void on_tableWidget_cellChanged(int row, int column);
    void on_pushButtonSubmit_clicked();

    // settings files: settings_file/main_window_settings.cpp
    void on_pushButton_Create_Settings_File_clicked();
    void on_pushButton_Load_Settings_File_clicked();
    void load_second_part_of_settings();

protected:
    // frame: app/main_window.cpp
    Main_window(const Model_profile &profile, QWidget *parent);

    // Called by the model's constructor right after its form is set up.
    void finish_construction(const Window_widgets &widgets);

    // Closes the open link and writes the log's stop line (destructors).
    void close_link_and_stop_log();

    // The network windows' link; the Nelo window has the serial port only.
    // The overrides: app/network_main_window.cpp.
    virtual bool is_TCP_IP() const { return false; }
    virtual void open_network_link() {}
    // Off: closes the link of the current method and repaints the indicator
    // (switch/main_window_link.cpp).
    virtual void close_link_for_off();

    // link: switch/main_window_link.cpp
    void connect_to_serial_port(const QByteArray &port_name);
    void close_serial_port();
    void close_socket();
    void set_connected_indicator();
    void set_disconnected_indicator();
    void set_button_group_enabled(bool enabled);
    void set_combobox_group_enabled(bool enabled);
    void disable_buttons();
    void enable_buttons();
    void disable_comboboxes();
    void enable_comboboxes();
    bool check_connection_reply(const QByteArray &text);
    void writeCommand(QByteArray &command);
    void write_text(const QString &command);
    void list_serial_ports_into_combobox();

    // receive paths: switch/main_window_receive.cpp
    void take_serial_chunk(const QByteArray &bytes);
    void take_udp_chunk(const QByteArray &bytes);
    // Datagrams read together: one text for the terminal and the answers,
    // the notices of each in turn.
    void take_udp_chunks(const QList<QString> &chunks);
    void append_to_terminal(const QString &chunk);
    void clear_terminal();
    // after_parse runs once the parsers are done, before a failure is shown.
    void set_all_data_from_Dralo(const std::function<void()> &after_parse = {});
    // True when text held the layout notice, which empties the buffer.
    bool check_layout_saved(const QByteArray &text);
    void set_controls_from_buffer(const QByteArray &text);
    void set_KM_control_from_buffer(const QByteArray &text);
    void set_USB_control_from_buffer(const QByteArray &text);
    void apply_channel_notice(QComboBox *combo_box, const QByteArray &text,
                              const QByteArray &notice_key, const QByteArray &line_key);
    void reread_layout_reporting_errors();
    // "Setting data from Dralo error", then after_box once the box is closed.
    void show_parse_error(const std::function<void()> &after_box = {});
    void clear_buff();
    // KM and USB Control if the switch's latest notice of them came after the
    // key the parse reads them from (page_setting bits).
    unsigned notices_after_answers(const QByteArray &answers, qint64 answers_at) const;

public:
    // The settings the answers to the query set put on the pages.
    enum Page_setting : unsigned {
        km_setting = 1u << 0,
        usb_setting = 1u << 1,
        parking_setting = 1u << 2,
        port_limit_setting = 1u << 3,
        cursor_roll_setting = 1u << 4,
        display_mode_setting = 1u << 5,
        custom_names_setting = 1u << 6,
        beep_setting = 1u << 7,
        layout_setting = 1u << 8,
        resolution_1_setting = 1u << 9,
        resolution_settings = 0xfu << 9,
        custom_labels_setting = 1u << 13,
    };

protected:
    // page state: switch/main_window_page_state.cpp
    struct Page_state
    {
        int km = -1;
        int usb = -1;
        int port_limit = -1;
        int cursor_roll = -1;
        int display_mode = -1;
        int resolution[4] = {-1, -1, -1, -1};
        QString parking_x;
        QString parking_y;
        bool beep_on = false;
        QStringList custom_labels;
        QStringList custom_names;
        QList<Grid_cell> cells;
    };
    static unsigned resolution_setting(int channel);
    // The window changed these on the switch (the user, a load).
    void note_page_change(unsigned settings);
    // The answers to a read sent now will hold these changes.
    void forget_page_changes(unsigned settings);
    Page_state page_state() const;
    void restore_page_state(const Page_state &state, unsigned settings);

    // reply parsers: switch/main_window_parsers.cpp
    QByteArray get_value_after_key(const QByteArray &key, const QByteArray &text);
    QByteArray get_word_after_key(const QByteArray &key, const QByteArray &text);
    void set_combobox_from_string(QComboBox *combo_box, const QByteArray &value);
    void set_beep_from_text(const QByteArray &value);
    void show_beep(bool on);
    void set_cursor_roll_from_text(const QByteArray &value);
    void set_display_mode_from_text(const QByteArray &value);
    void set_active_port_from_number(int m);
    // The argument set_active_port_from_number takes for a port-limit value.
    static int port_limit_argument(const QByteArray &value);
    static QByteArray custom_setting_key(int k);
    void set_resolutions_from_string(const QByteArray &list);
    void set_channels_resolution_from_Dralo();
    void set_information_from_Dralo();
    void set_initial_data_from_Dralo();

    // command set: switch/main_window_commands.cpp
    void send_initial_command();
    void send_information_command();
    void send_current_layout_command();
    void send_audio_information_command();
    void send_query_set();
    // The user's change of a page setting, sent to the switch.
    void send_page_change(const QString &command, unsigned settings);
    QString get_resolution_command(QComboBox *combo_box, QChar channel) const;
    bool check_line_edit_range(QLineEdit *line_edit, const QByteArray &prefix, int min, int max);

    // custom mouse movement settings: switch/main_window_custom_movement.cpp
    void init_custom_labels();
    void init_resolution_comboboxes();
    // Puts the name into item 8 + setting of the four resolution combo boxes.
    void add_custom_setting_name(const QByteArray &value, int offset, int setting);
    void put_custom_setting_name(int setting, const QString &name);
    void set_label_text(const QByteArray &value, QLabel *label);
    void fill_custom_setting_fields(int index);
    void remove_custom_mouse_settings(int first, int last);
    bool check_custom_mouse_movement();
    void submit_custom_mouse_movement();

    // audio routing (Quor): switch/main_window_audio.cpp
    Audio_state audio_state() const;
    void show_audio_state(const Audio_state &state);
    void audio_box_clicked(audio_routing::Box box);
    bool set_audio_from_text(const QByteArray &value);
    void set_audio_from_buffer(const QByteArray &text);
    void submit_audio();

    // Layout editor: layout/main_window_layout.cpp
    void set_table_item(int row, int column, const QString &text, const QBrush &brush);
    void add_cell(int row, int column, const QString &name, const QBrush &brush);
    void set_default_layout();
    void set_layout(const Grid_cell &cell_1, const Grid_cell &cell_2, const Grid_cell &cell_3,
                    const Grid_cell &cell_4);
    void set_cell_color(const QBrush &brush, int index);
    void refresh_table();
    void set_active_ports_on_layout(int k);
    void read_topology_from_table();
    void set_selection_style(int row, int column);
    void select_cell(int row, int column);
    void deselect_cell(int row, int column);
    void enable_drag();
    void disable_drag();
    Grid_cell position_to_cell(const QByteArray &position);
    void build_topology_strings();
    int count_neighbour_cells(const Grid_cell &cell) const;
    QByteArray get_position_after_key(const QByteArray &key);
    void set_layout_from_Dralo();
    QIODevice *link_device() const;
    void adopt_or_undo_read_back();
    void finish_table_drop();

    // settings files: settings_file/main_window_settings.cpp
    QString get_coordinates_of_channel(const QString &name) const;
    void apply_settings_line(int id, const QByteArray &value);
    // The page settings a settings file's line sets (Page_setting bits).
    static unsigned settings_of_file_line(int id);
    Grid_cell get_coordinates_from_settings(const QByteArray &key, const QByteArray &text);
    // The cells of channels 1 to 4 from the loaded file's coordinates lines.
    QList<Grid_cell> coordinates_from_settings();
    // Whether the file's grid value places the channels where its coordinates do.
    bool file_layout_agrees(const QByteArray &grid_value);
    void set_mouse_parking_from_settings(const QByteArray &key, const QByteArray &value);

    const Model_profile profile;
    Window_widgets w;

    QByteArray information_data;
    QByteArray initial_data;
    QByteArray layout_data;
    QString buff;
    QByteArray value_after_key;
    bool write_enabled = true;
    bool send_on_change = false;
    bool refresh_enabled = true;
    bool beep_shown_on = false; // what the beep buttons last showed
    bool handling_datagrams = false; // inside take_udp_chunks
    bool information_requested = false;
    bool layout_requested = false;
    bool connected = false;
    bool layout_saved = false;
    bool notice_applied = false;
    bool initial_requested = false;
    // Where the serial notices begin in buff: what lies before was applied.
    qsizetype notice_start = 0;
    // Timers armed to read the whole serial buffer (the answers' parse, the
    // layout re-read) that have not run yet.
    int serial_parses_pending = 0;
    // Of those, the parses of a query set's answers.
    int query_parses_pending = 0;
    int query_sets_sent = 0;
    // While a query set's answers are awaited on the serial link: where the
    // text the notice handlers read begins in buff (UTF-8 bytes); else -1.
    qsizetype answer_lines_from = -1;
    // The serial link's texts as one stream: how many UTF-8 bytes it has
    // delivered, and where in it buff begins.
    qint64 serial_received = 0;
    qint64 buff_begins_at = 0;
    // Where in the serial stream the text of the latest KM and USB notice
    // ended: answers parsed later but received before it do not undo it.
    qint64 km_notice_at = -1;
    qint64 usb_notice_at = -1;
    // Page_setting bits the window changed on the switch since the query
    // whose answer sets them went out.
    unsigned changed_since_query = 0;
    int serial_open_count = 0;
    // Only the network windows open a socket; the shared code reads it.
    int socket_open_count = 0;
    const QByteArray KM_type;
    // Port names as the platform lists them.
    QStringList available_ports;
    QSerialPort *serial_port = nullptr;
    QUdpSocket *socket = nullptr;
    QList<QLabel *> custom_labels;
    QList<QComboBox *> resolution_comboboxes;
    QList<Grid_cell> cells;
    QList<Grid_cell> cells_from_table;
    bool table_updating = true;
    int cell_changed_count = 0;
    // Set while the table handles a drop (Table_drop_watcher).
    bool table_dropping = false;
    int saved_active_port_index = 0;
    QString topology_ch1;
    QString topology_ch2;
    QString topology_ch3;
    QString topology_ch4;
    Settings_file settings_file;
    // Counts the loads begun: a second part runs for the latest only.
    int load_number = 0;
    // Where the terminal's last chunk begins while it still needs the plain
    // text treatment a full re-set would give it; -1 when it needs none.
    int terminal_tail_start = -1;

    static const QBrush yellow_brush;
    static const QBrush green_brush;
    static const QBrush blue_brush;
    static const QBrush red_brush;
};
