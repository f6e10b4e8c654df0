#include "app/platform.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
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

void adapt_look_to_platform()
{
#ifndef Q_OS_WIN
    // Windows' default font; Liberation Sans has Arial's metrics, which are
    // close enough to it for every text to fit the forms' sizes.
    const QString windows_default = QStringLiteral("Segoe UI");
    const QStringList windows_families = {windows_default, QStringLiteral("Segoe UI Emoji"),
                                          QStringLiteral("Arial")};
    const QString metric_family = QStringLiteral("Liberation Sans");
    if (QFontDatabase::hasFamily(metric_family)) {
        for (const QString &family : windows_families)
            if (!QFontDatabase::hasFamily(family))
                QFont::insertSubstitution(family, metric_family);
    }
    QFont font = QApplication::font();
    font.setFamily(windows_default);
    font.setPointSize(9);
    QApplication::setFont(font);

    // The platform style paints disabled text in nearly the button sheet's own
    // grey; Windows' grey text stays readable on it.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(109, 109, 109));
    QApplication::setPalette(palette);
#endif
}

} // namespace platform
