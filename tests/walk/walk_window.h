#pragma once

#include "tests/support/udp_window.h"

#include <QSerialPort>
#include <QUdpSocket>

#include <sys/ioctl.h>

namespace walk {

// What the walk asks of the window's link: whether anything the switch sent
// still waits to be read.
class Link_probe
{
public:
    virtual ~Link_probe() = default;
    // Bytes in the serial port's buffer and in the pseudo-terminal not yet read.
    virtual qint64 unread_serial_bytes() const = 0;
    virtual bool datagram_pending() const = 0;
    // What the window has written and its port not yet sent.
    virtual qint64 bytes_to_write() const = 0;
};

// A window with its link open to the walk's questions: the Nelo window as it
// is, the network windows as Udp_window, whose connection method the walk chooses.
template <class Window>
class Walk_window : public Window, public Link_probe
{
public:
    qint64 unread_serial_bytes() const override
    {
        const QSerialPort *port = this->serial_port;
        if (!port || !port->isOpen())
            return 0;
        int in_kernel = 0;
        if (port->handle() >= 0)
            ::ioctl(port->handle(), FIONREAD, &in_kernel);
        return port->bytesAvailable() + in_kernel;
    }

    qint64 bytes_to_write() const override
    {
        const QSerialPort *port = this->serial_port;
        const QUdpSocket *socket = this->socket;
        return (port && port->isOpen() ? port->bytesToWrite() : 0) + (socket ? socket->bytesToWrite() : 0);
    }

    bool datagram_pending() const override
    {
        const QUdpSocket *socket = this->socket;
        return socket && (socket->hasPendingDatagrams() || socket->bytesAvailable() > 0);
    }
};

} // namespace walk
