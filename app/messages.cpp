#include "app/messages.h"

#include "app/log.h"

#include <QFont>
#include <QIcon>

#include <cstdlib>

namespace {

[[noreturn]] void end_process()
{
    // No destructor runs: the log keeps no stop line, as after a crash.
    abandon_log();
    std::_Exit(1);
}

} // namespace

namespace {

void prepare_message_box(const QString &text, QMessageBox::Icon icon, QMessageBox &box)
{
    box.setFont(QFont(QStringLiteral("Segoe UI"), 12));
    box.setWindowTitle(QStringLiteral("Information"));
    box.setWindowIcon(QIcon(QStringLiteral(":/img/logos/icon_logo_Korvane.png")));
    box.setIcon(icon);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
}

} // namespace

void show_message_box(const QString &text, QMessageBox::Icon icon, QMessageBox &box)
{
    prepare_message_box(text, icon, box);
    // A QMessageBox is application-modal unless told otherwise, even when
    // shown without exec(); this one must leave the other windows usable.
    box.setWindowModality(Qt::NonModal);
    box.show();
}

void report_error(const QByteArray &text)
{
    write_log(text);
    show_message(QString::fromUtf8(text), QMessageBox::Warning);
}

void show_message(const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box;
    // The box shows the text up to its first NUL character.
    const QString shown = QString::fromUtf8(text.toUtf8().constData());
    prepare_message_box(shown, icon, box);
    box.exec();
}

void close_message(QMessageBox &box)
{
    box.close();
}

void fatal_exit(QWidget *window, const QString &text)
{
    QMessageBox::warning(window, QStringLiteral(" "), text, QMessageBox::Ok, QMessageBox::NoButton);
    end_process();
}

void fatal_exit_with_message(const QString &text)
{
    show_message(text, QMessageBox::Warning);
    end_process();
}
