#pragma once

#include <QByteArray>
#include <QMessageBox>
#include <QString>

class QWidget;

// The program's modal message box, titled "Information" whatever the icon.
void show_message(const QString &text, QMessageBox::Icon icon);

// Prepares the given box like show_message and shows it without waiting.
void show_message_box(const QString &text, QMessageBox::Icon icon, QMessageBox &box);

void close_message(QMessageBox &box);

// A caught error: one log line and the same text in the message box.
void report_error(const QByteArray &text);

// "No available port", "No connection", "Check if the device is on the same
// network as the PC": a standard warning box owned by the window, then exit 1.
[[noreturn]] void fatal_exit(QWidget *window, const QString &text);

// "No hardware online": the program's message box, then exit 1.
[[noreturn]] void fatal_exit_with_message(const QString &text);
