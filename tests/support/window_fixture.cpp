/*
 * Feeds a main window from simulated serial ports and reads back what it sent. start() opens the
 * pseudo-terminals, publishes their paths and builds the window; the wait functions then poll its
 * widgets or the simulator's command count and return false on a timeout. start() must come before
 * any widget lookup, since the window is null until then.
 */
#include "tests/support/window_fixture.h"

#include "app/application.h"
#include "app/platform.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>

Window_fixture::Window_fixture() = default;

Window_fixture::~Window_fixture()
{
    // The window goes first, while the simulator and the dialog driver it works with still exist.
    window.reset();
}

void Window_fixture::choose_rs232(QWidget *connection_dialog)
{
    connection_dialog->findChild<QRadioButton *>(QStringLiteral("radioButton_RS232"))->setChecked(true);
    Modal_driver::click(connection_dialog, QStringLiteral("pushButton_continue"));
}

void Window_fixture::start(const QByteArray &model, int ports)
{
    QStringList paths;
    for (int i = 0; i < ports; ++i)
        paths.append(simulator.open_pty());
    qputenv("BRISALON_SERIAL_PORTS", paths.join(u';').toUtf8());
    // Queued before the window is built, because the connection dialog opens during that call.
    if (model != "Nelo")
        driver.on_next_dialog(&Window_fixture::choose_rs232);
    window = create_main_window(model);
    window->show();
}

bool Window_fixture::wait_until_filled(int timeout_ms)
{
    auto *hotkey = find<QLabel>("label_Current_Hotkey_Trigger_Data");
    return wait_until([hotkey] { return !hotkey->text().isEmpty(); }, timeout_ms);
}

bool Window_fixture::wait_for_commands(int n, int timeout_ms)
{
    return wait_until([this, n] { return simulator.command_count() >= n; }, timeout_ms);
}

QList<QByteArray> Window_fixture::commands() const
{
    QList<QByteArray> result;
    for (QByteArray command : simulator.commands()) {
        if (command.endsWith('\r'))
            command.chop(1);
        result.append(command);
    }
    return result;
}

QByteArray read_log()
{
    QFile file(platform::log_file_path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
