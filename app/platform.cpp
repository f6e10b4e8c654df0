#include "app/platform.h"

#include <QDir>
#include <QSerialPortInfo>
#include <QStandardPaths>

namespace platform {

QString log_file_path()
{
    if (qEnvironmentVariableIsSet("BRISALON_LOG_FILE"))
        return qEnvironmentVariable("BRISALON_LOG_FILE");
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Users\\Public\\Documents\\KM_log.txt");
#else
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir(documents).filePath(QStringLiteral("KM_log.txt"));
#endif
}

QStringList available_serial_ports()
{
    if (qEnvironmentVariableIsSet("BRISALON_SERIAL_PORTS"))
        return qEnvironmentVariable("BRISALON_SERIAL_PORTS").split(u';', Qt::SkipEmptyParts);
    QStringList names;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        names.append(info.portName());
    return names;
}

QHostAddress broadcast_address()
{
    if (qEnvironmentVariableIsSet("BRISALON_BROADCAST_ADDRESS")) {
        const QHostAddress address(qEnvironmentVariable("BRISALON_BROADCAST_ADDRESS"));
        if (!address.isNull())
            return address;
    }
    return QHostAddress(QHostAddress::Broadcast);
}

} // namespace platform
