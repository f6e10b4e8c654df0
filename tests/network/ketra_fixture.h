#pragma once

// Shared by the suites that talk to the module simulator.

#include "app/platform.h"
#include "tests/support/ketra_module_simulator.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

#include <memory>

namespace ketra_fixture {

using Module = Ketra_module_simulator::Module;

// A static module at 127.0.0.<last_octet>, user "admin", password "secret".
inline Module module_at(int last_octet, const QByteArray &name = "Desk")
{
    Module module;
    module.address = QStringLiteral("127.0.0.%1").arg(last_octet);
    module.MAC = QByteArray::fromHex("020000000000");
    module.MAC[5] = char(last_octet);
    module.name = name;
    module.username = "admin";
    module.password = "secret";
    module.mask = QStringLiteral("255.0.0.0");
    module.gateway = QStringLiteral("127.0.0.1");
    return module;
}

// Each suite has a network namespace of its own, or else CTest's lock keeps
// the suites of one run apart; this keeps a run clear of a discovery that
// another build folder's suite still has under way.
inline bool wait_for_discovery_port(int timeout_ms = 30000)
{
    QDeadlineTimer deadline(timeout_ms);
    for (;;) {
        QUdpSocket probe;
        if (probe.bind(QHostAddress::AnyIPv4, 4242, QAbstractSocket::DontShareAddress))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

inline std::unique_ptr<Ketra_module_simulator> start_simulator(const QList<Module> &modules)
{
    auto simulator = std::make_unique<Ketra_module_simulator>(modules);
    QString error;
    if (!simulator->start(&error)) {
        qWarning("module simulator: %s", qPrintable(error));
        return nullptr;
    }
    if (!wait_for_discovery_port()) {
        qWarning("port 4242 stays held");
        return nullptr;
    }
    return simulator;
}

inline QList<QByteArray> packet_bytes(const Ketra_module_simulator &simulator)
{
    QList<QByteArray> result;
    for (const Ketra_module_simulator::Packet &packet : simulator.packets())
        result.append(packet.bytes);
    return result;
}

inline QByteArray discovery_request_bytes()
{
    return QByteArray::fromHex("ff010102");
}

// The packets as the module's documentation lays them out, assembled here
// independently of the client's own builders.
inline QByteArray with_checksum(QByteArray packet)
{
    unsigned sum = 0;
    for (qsizetype i = 1; i < packet.size(); ++i)
        sum += static_cast<unsigned char>(packet.at(i));
    packet.append(char(sum % 256));
    return packet;
}

// A text field: the bytes, then NUL bytes up to the field's size.
inline QByteArray field(const QByteArray &text, int bytes)
{
    return text + QByteArray(bytes - text.size(), '\0');
}

inline QByteArray last_octet_first(const QString &dotted)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(QHostAddress(dotted).toIPv4Address(), bytes.data());
    return bytes;
}

// The read-settings request (kind 0x03) or the 1304 packet (kind 0x04).
inline QByteArray short_command(char kind, const Module &module, const QByteArray &username,
                                const QByteArray &password)
{
    return with_checksum(QByteArray::fromHex("ff13") + kind + module.MAC + field(username, 6)
                         + field(password, 6));
}

struct Setup
{
    QByteArray username = "admin";
    QByteArray password = "secret";
    char allocation = '\x80';
    QString address;
    QString gateway;
    QString mask;
    QByteArray name;
    QByteArray new_username = "admin";
    QByteArray new_password = "secret";
};

inline QByteArray setup_packet(const Module &module, const Setup &s)
{
    return with_checksum(QByteArray::fromHex("ff5605") + module.MAC + field(s.username, 6)
                         + field(s.password, 6) + QByteArray::fromHex("093803") + s.allocation
                         + QByteArray::fromHex("2019500002") + last_octet_first(s.address)
                         + last_octet_first(s.gateway) + last_octet_first(s.mask)
                         + field(s.name, 16) + field(s.new_username, 6)
                         + field(s.new_password, 6) + QByteArray::fromHex("02010000")
                         + module.MAC + QByteArray::fromHex("100e000001000000"));
}

// What the log gained since the mark was taken.
class Log_mark
{
public:
    Log_mark() : start(QFile(platform::log_file_path()).size()) {}
    QByteArray since() const
    {
        QFile file(platform::log_file_path());
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        file.seek(start);
        return file.readAll();
    }

private:
    qint64 start;
};

} // namespace ketra_fixture
