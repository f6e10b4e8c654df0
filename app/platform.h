#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

// What differs between the Windows desktop the tool targets and the machines
// it is built and tested on. Read from the environment in this one place:
//   BRISALON_LOG_FILE           where the log is written
//   BRISALON_SERIAL_PORTS       ';'-separated port names or paths (empty: none)
//   BRISALON_BROADCAST_ADDRESS  where Ketra administration packets go
namespace platform {

QString log_file_path();

// Names to hand to QSerialPort::setPortName, in list order.
QStringList available_serial_ports();

QHostAddress broadcast_address();

// The forms were sized for the Windows fonts and style. Elsewhere: the default
// family becomes the Windows one, free families of the same or narrower
// metrics stand in for missing Windows families, and disabled button text
// gets a readable grey. Does nothing on Windows. Call once the application
// object exists, before any widget.
void adapt_look_to_platform();

} // namespace platform
