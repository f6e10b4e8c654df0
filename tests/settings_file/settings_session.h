#pragma once

// What the settings-file suites share: answering the file dialogs, a
// hand-written settings file, and reading the switch's record by time.

#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTest>

// What a file dialog showed when the test answered it.
struct File_dialog_record
{
    bool file_dialog = false; // a widget-based QFileDialog, not a native one
    QString title;
    QStringList name_filters;
    QString directory;
    QFileDialog::AcceptMode accept_mode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode file_mode = QFileDialog::ExistingFile;
    // steady_ms() when the dialog was destroyed: it lives on the stack of the
    // operation that shows it, so what the window does next comes after.
    qint64 destroyed_ms = -1;
};

// The file dialogs are QFileDialog widgets only with this attribute; a native
// dialog would block the test.
inline void use_widget_file_dialogs()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

// Queues the answer to the next file dialog: the path typed into its file
// name field and accepted, or, for an empty path, the dialog rejected.
inline void answer_file_dialog(Modal_driver &driver, const QString &path,
                               File_dialog_record *record = nullptr)
{
    driver.on_next_dialog([path, record](QWidget *dialog) {
        auto *file_dialog = qobject_cast<QFileDialog *>(dialog);
        if (record && file_dialog) {
            // Only the widget-based dialog has its own file name field.
            record->file_dialog =
                file_dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) != nullptr;
            record->title = file_dialog->windowTitle();
            record->name_filters = file_dialog->nameFilters();
            record->directory = file_dialog->directory().absolutePath();
            record->accept_mode = file_dialog->acceptMode();
            record->file_mode = file_dialog->fileMode();
        }
        if (!file_dialog) {
            Modal_driver::close_window(dialog);
            return;
        }
        if (record) {
            QObject::connect(file_dialog, &QObject::destroyed,
                             [record] { record->destroyed_ms = steady_ms(); });
        }
        if (path.isEmpty()) {
            file_dialog->reject();
            return;
        }
        file_dialog->selectFile(path);
        // Saving over an existing file (a device among them) asks no question.
        file_dialog->setOption(QFileDialog::DontConfirmOverwrite);
        // What the Save or Open button does (QFileDialog::accept is protected).
        static_cast<QDialog *>(file_dialog)->accept();
    });
}

inline void click_create(Window_fixture &f, const QString &path, File_dialog_record *record = nullptr)
{
    answer_file_dialog(f.driver, path, record);
    f.find<QPushButton>("pushButton_Create_Settings_File")->click();
}

// Part 1 runs inside the click; part 2 follows from the window's timer.
inline void click_load(Window_fixture &f, const QString &path, File_dialog_record *record = nullptr)
{
    answer_file_dialog(f.driver, path, record);
    f.find<QPushButton>("pushButton_Load_Settings_File")->click();
}

inline bool write_file(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

inline QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray lines_to_text(const QList<QByteArray> &lines)
{
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + '\n';
    return text;
}

// A complete file as the Nelo or Vasq window writes it, every value other
// than the simulator's defaults.
inline QList<QByteArray> base_file_lines()
{
    return {"KM Control: //c2",
            "USB Control: //u3",
            "Limit Ports: //D3",
            "Cursor Rolling: //o0",
            "Mouse Parking: //MP 10 90",
            "Resolution channel 1: //CE 1 3",
            "Resolution channel 2: //CE 2 11",
            "Resolution channel 3: //CE 3 1",
            "Resolution channel 4: //CE 4 13",
            "Custom mouse movement setting 1: //MM C1 110 120 ONE",
            "Custom mouse movement setting 2: //MM C2 210 220 TWO",
            "Custom mouse movement setting 3: //MM C3 310 320 THREE",
            "Custom mouse movement setting 4: //MM C4 410 420 FOUR",
            "Data from mouse movement label 1: 110 120 ONE",
            "Data from mouse movement label 2: 210 220 TWO",
            "Data from mouse movement label 3: 310 320 THREE",
            "Data from mouse movement label 4: 410 420 FOUR",
            "Grid settings: //FF01B05FF02B06FF03B07FF04B08",
            "Coordinates channel 1: 1 0",
            "Coordinates channel 2: 1 1",
            "Coordinates channel 3: 1 2",
            "Coordinates channel 4: 1 3",
            "Buzzer: //B0",
            "Mouse Mode: //km"};
}

// The two lines the Quor window adds.
inline QList<QByteArray> quor_audio_lines()
{
    return {"Audio settings: //a 1 3", "Audio chacked state: 13"};
}

// What a load of the base file sends in part 1 and in part 2 (Nelo, Vasq).
inline QList<QByteArray> base_part_1()
{
    return {"//c2",
            "//MM C1 110 120 ONE",
            "//MM C2 210 220 TWO",
            "//MM C3 310 320 THREE",
            "//MM C4 410 420 FOUR",
            "//CE 1 3",
            "//CE 2 11",
            "//CE 3 1",
            "//CE 4 13"};
}

inline QList<QByteArray> base_part_2()
{
    return {"//u3", "//D3", "//o0", "//MP 10 90", "//FF01B05FF02B06FF03B07FF04B08", "//B0", "//km"};
}

inline QList<QByteArray> query_set(const QByteArray &model)
{
    QList<QByteArray> commands{"//rl", "//??", "//BP"};
    if (model == "Quor")
        commands.append("//QA");
    return commands;
}

inline int count_of(const QStringList &texts, const QString &text)
{
    return int(texts.count(text));
}

// The simulator's record from index on: commands without their carriage
// returns and the simulator's time of each.
struct Timed_commands
{
    QList<QByteArray> commands;
    QList<qint64> at_ms;
};

inline Timed_commands received_since(const Switch_simulator &simulator, int index)
{
    Timed_commands result;
    const QList<Switch_simulator::Received> all = simulator.received();
    for (int i = index; i < all.size(); ++i) {
        QByteArray command = all.at(i).bytes;
        if (command.endsWith('\r'))
            command.chop(1);
        result.commands.append(command);
        result.at_ms.append(all.at(i).at_ms);
    }
    return result;
}

inline const QString applied_text = QStringLiteral("Settings file applied");

// When part 2 of a load began: its first line fills the USB control on the
// GUI thread, while its commands reach the switch only after all of part 2
// has run and the message box's event loop flushes the port.
class Part_2_watch : public QObject
{
public:
    explicit Part_2_watch(Window_fixture &f) : usb(f.find<QComboBox>("comboBox_USB_Control"))
    {
        connect(usb, &QComboBox::currentIndexChanged, this, [this] {
            if (began_ms < 0)
                began_ms = steady_ms();
        });
    }
    // For a second run of the same lines: the control moved away without the
    // window noticing, so that the run changes it again.
    void watch_again()
    {
        began_ms = -1;
        const QSignalBlocker blocker(usb);
        usb->setCurrentIndex(usb->currentIndex() == 0 ? 1 : 0);
    }
    qint64 began_ms = -1;

private:
    QComboBox *usb;
};

// Waits until the load has shown "Settings file applied" applied_count
// times and the switch has received total commands from index from on.
inline bool wait_for_load(Window_fixture &f, int from, int total, int applied_count = 1)
{
    const bool done = wait_until(
        [&] {
            return count_of(f.driver.texts(), applied_text) >= applied_count
                && f.simulator.command_count() >= from + total;
        },
        6000);
    // Anything sent after the expected commands would show in the record.
    QTest::qWait(150);
    return done;
}

inline QComboBox *resolution_combo_box(Window_fixture &f, int channel)
{
    const QByteArray name = "comboBox_mouse_movement_resolution_setting_" + QByteArray::number(channel);
    return f.find<QComboBox>(name.constData());
}

// The Quor window's ticked audio boxes, by object name.
inline QStringList ticked_audio_boxes(Window_fixture &f)
{
    QStringList ticked;
    for (const char *name :
         {"checkBox_ALL", "checkBox_FOLLOW", "checkBox_ch1", "checkBox_ch2", "checkBox_ch3", "checkBox_ch4"})
        if (f.find<QCheckBox>(name)->isChecked())
            ticked.append(QLatin1String(name));
    return ticked;
}
