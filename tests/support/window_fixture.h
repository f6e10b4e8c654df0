#pragma once

#include "app/main_window.h"
#include "tests/support/find_widget.h"
#include "tests/support/modal_driver.h"
#include "tests/support/switch_simulator.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <memory>

// A main window of one model on a serial link to the switch simulator.
// The Vasq and Quor windows are taken through the connection-method dialog
// with "RS232 (Serial)".
class Window_fixture
{
public:
    Window_fixture();
    ~Window_fixture();

    // Opens the simulator's pseudo-terminals (their paths become the port
    // list) and builds the window; "Nelo", "Vasq" or "Quor".
    void start(const QByteArray &model, int ports = 1);
    // Waits until the window has taken and parsed the answers to its query set.
    bool wait_until_filled(int timeout_ms = 6000);
    // Waits until the simulator has received at least n commands in all.
    bool wait_for_commands(int n, int timeout_ms = 5000);
    // Commands the switch received, without their carriage returns.
    QList<QByteArray> commands() const;

    template <class T>
    T *find(const char *object_name) const
    {
        return find_widget<T>(window.get(), object_name);
    }

    static void choose_rs232(QWidget *connection_dialog);

    Switch_simulator simulator;
    Modal_driver driver;
    std::unique_ptr<Main_window> window;
};

// The log file the suite writes (BRISALON_LOG_FILE).
QByteArray read_log();
