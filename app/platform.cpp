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
    // A missing Windows family falls back to one with its metrics (Arial) or,
    // for Segoe UI, which has no free twin, to Carlito, a little narrower, so
    // that every caption still fits the sizes the forms were made with.
    const QList<QPair<QString, QStringList>> stand_ins = {
        {QStringLiteral("Segoe UI"), {QStringLiteral("Carlito"), QStringLiteral("Liberation Sans")}},
        {QStringLiteral("Segoe UI Emoji"), {QStringLiteral("Carlito"), QStringLiteral("Liberation Sans")}},
        {QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")}},
    };
    for (const auto &[family, substitutes] : stand_ins)
        if (!QFontDatabase::hasFamily(family))
            QFont::insertSubstitutions(family, substitutes);
    // The default font on Windows.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Segoe UI"));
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
