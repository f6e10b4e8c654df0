// The four custom mouse movement settings C1 to C4: their labels, their
// names in the resolution combo boxes, the edit fields and the Submit.

#include "app/main_window.h"

#include "app/messages.h"
#include "switch/command_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

// A custom setting as the switch reports it: X in bytes 0 to 2, Y in bytes
// 4 to 6, the name from byte 8.
constexpr int name_offset = 8;

} // namespace

void Main_window::init_custom_labels()
{
    for (QLabel *label : w.label_Custom)
        custom_labels.append(label);
}

void Main_window::init_resolution_comboboxes()
{
    for (QComboBox *combo_box : w.comboBox_mouse_movement_resolution_setting)
        resolution_comboboxes.append(combo_box);
}

void Main_window::add_custom_setting_name(const QByteArray &value, int offset, int setting)
{
    if (offset > value.size())
        throw std::out_of_range("custom setting shorter than its name offset");
    QByteArray name = value.mid(offset);
    name.replace(' ', QByteArray());
    put_custom_setting_name(setting, QString::fromUtf8(name));
}

void Main_window::put_custom_setting_name(int setting, const QString &name)
{
    // Item 8 + n names setting n whatever came before: a name read twice (a
    // parse and a load that crossed) replaces its item, and a setting whose
    // name is missing keeps an empty item so that the next ones stay in place.
    const int item = 8 + setting;
    for (QComboBox *combo_box : std::as_const(resolution_comboboxes)) {
        while (combo_box->count() < item)
            combo_box->addItem(QString());
        if (combo_box->count() == item)
            combo_box->addItem(name);
        else
            combo_box->setItemText(item, name);
    }
}

void Main_window::set_label_text(const QByteArray &value, QLabel *label)
{
    label->setText(QString::fromUtf8(value));
}

void Main_window::fill_custom_setting_fields(int index)
{
    if (index < 0 || index >= custom_labels.size())
        return;
    const QByteArray s = custom_labels.at(index)->text().toUtf8();
    w.lineEdit_Mouse_Movement_X->setText(QString::fromUtf8(s.left(3)));
    if (s.size() < 4)
        throw std::out_of_range("custom setting label without Y");
    w.lineEdit_Mouse_Movement_Y->setText(QString::fromUtf8(s.mid(4, 3)));
    if (s.size() < name_offset)
        throw std::out_of_range("custom setting label without a name");
    QByteArray name = s.mid(name_offset);
    name.replace(' ', QByteArray());
    name.replace('\t', QByteArray());
    w.lineEdit_Mouse_Movement_Name->setText(QString::fromUtf8(name));
}

void Main_window::on_comboBox_number_of_setting_currentIndexChanged(int index)
{
    try {
        fill_custom_setting_fields(index);
    } catch (const std::out_of_range &) {
        // A label too short for every field (before the first answer to
        // "//rl", say): the fields it cannot fill are emptied rather than left
        // showing another setting's values.
        const QByteArray s = custom_labels.at(index)->text().toUtf8();
        if (s.size() < 4)
            w.lineEdit_Mouse_Movement_Y->clear();
        w.lineEdit_Mouse_Movement_Name->clear();
    }
}

void Main_window::remove_custom_mouse_settings(int first, int /*last*/)
{
    // Every item from first on goes, not only up to last: a parse that stopped
    // early or a file without a setting leaves fewer than four names, and the
    // next names would be appended behind them, no longer at 8 + their number.
    int most = 0;
    for (QComboBox *combo_box : std::as_const(resolution_comboboxes))
        most = std::max(most, combo_box->count());
    if (most <= first)
        return;
    send_on_change = false;
    for (int i = most - 1; i >= first; --i)
        for (QComboBox *combo_box : std::as_const(resolution_comboboxes))
            if (i < combo_box->count())
                combo_box->removeItem(i);
    send_on_change = true;
}

bool Main_window::check_custom_mouse_movement()
{
    if (w.lineEdit_Mouse_Movement_Name->text().isEmpty()) {
        show_message(QStringLiteral("Enter name of setting"), QMessageBox::Warning);
        return false;
    }
    if (w.lineEdit_Mouse_Movement_X->text().isEmpty()) {
        show_message(QStringLiteral("Enter X for setting"), QMessageBox::Warning);
        return false;
    }
    if (w.lineEdit_Mouse_Movement_Y->text().isEmpty()) {
        show_message(QStringLiteral("Enter Y for setting"), QMessageBox::Warning);
        return false;
    }
    // The item texts are not upper-cased: "1080p" never clashes.
    const int clash = resolution_comboboxes.at(0)->findText(
        w.lineEdit_Mouse_Movement_Name->text().toUpper(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (clash >= 0 && clash != 9 + w.comboBox_number_of_setting->currentIndex()) {
        show_message(QStringLiteral("This custom name already exists"), QMessageBox::Warning);
        return false;
    }
    if (!check_line_edit_range(w.lineEdit_Mouse_Movement_X, "Mouse Speed Range is between ", 1, 500))
        return false;
    return check_line_edit_range(w.lineEdit_Mouse_Movement_Y, "Mouse Speed Range is between ", 1,
                                 500);
}

void Main_window::submit_custom_mouse_movement()
{
    if (!check_custom_mouse_movement())
        return;
    const QString name = w.lineEdit_Mouse_Movement_Name->text();
    const int k = w.comboBox_number_of_setting->currentIndex();
    // The setting is named by its digit, as in the settings file's form of
    // the same command ("//MM C1 ...").
    QByteArray command = command_text::custom_movement_submit_command(
        QByteArray::number(k + 1), w.lineEdit_Mouse_Movement_X->text().toUtf8(),
        w.lineEdit_Mouse_Movement_Y->text().toUtf8(), name.toUtf8());
    writeCommand(command);
    note_page_change(custom_names_setting);
    for (QComboBox *combo_box : std::as_const(resolution_comboboxes))
        if (combo_box->count() >= 10 + k)
            combo_box->setItemText(9 + k, name);
    QTimer::singleShot(800, Qt::PreciseTimer, this, &Main_window::refresh_UI);
}
