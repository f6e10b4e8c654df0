#pragma once

// Shared by the suites that talk to the module simulator.

#include "app/platform.h"
#include "tests/support/ketra_module_simulator.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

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
