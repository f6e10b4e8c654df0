#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// One or more Ketra modules on loopback, served from their own thread so that
// they answer while the GUI thread of the tool under test blocks in a
// discovery or a settings read. Every public member is thread-safe.
//
// The simulator listens where the tool broadcasts (BRISALON_BROADCAST_ADDRESS,
// 127.0.0.1 in the tests), UDP port 1901. Each module answers from a socket of
// its own address (127.0.0.2, 127.0.0.3, ...), so the tool sees one sender
// address per module. The modules speak only the administration packets:
//
//   FF 01 01 02                 every module answers with its 36-byte reply
//   read-settings (FF 13 03)    the module with that MAC: the 260-byte settings
//                               reply, or a 4-byte answer for wrong credentials
//   setup (FF 56 05)            the module with that MAC and those credentials
//                               keeps it until the 1304 packet
//   1304 (FF 13 04)             with the same MAC and credentials, applies the
//                               kept setup: address, allocation, mask, gateway,
//                               name and credentials
//
// The settings reply carries 0x40 at byte 3 for DHCP and 0x00 for static. A
// static setup (0x80) takes address, gateway and mask from the packet; a DHCP
// one (0x00) takes dhcp_address and keeps mask and gateway. A module with a new
// address answers from a socket of that address from then on.
//
// Packets with a wrong length or checksum are recorded and otherwise ignored.
// Every datagram that reaches port 1901 is recorded byte for byte, in order.
//
//   Ketra_module_simulator modules({module});   // a Module filled in by the test
//   QVERIFY(modules.start());
//   modules.on_address_changed([&](int, const QString &, const QString &to) {
//       switch_simulator.listen_udp(QHostAddress(to));
//   });
//
// The listening port is held exclusively; start() waits while another suite
// (of any build folder) holds it, which also keeps their discoveries apart.
class Ketra_module_simulator
{
public:
    // Odd behaviour of one module.
    struct Script
    {
        bool silent = false;              // answers nothing at all
        int discovery_answers = 1;        // datagrams per discovery request
        int discovery_delay_ms = 0;       // e.g. 1700: after the collection second
        int repeat_after_ms = -1;         // one answer more, this much after the others (-1: none)
        int wrong_length_discoveries = 0; // the first n requests get a reply of wrong_length bytes
        int wrong_length = 40;
        int ignored_settings_reads = 0;   // the first n read-settings requests go unanswered; -1: all
        int settings_reply_length = 260;  // the settings reply cut or padded to this length
    };

    struct Module
    {
        QString address;           // in 127.0.0.0/8
        QByteArray MAC;            // 6 bytes
        QByteArray name;           // UTF-8, at most 16 bytes
        QByteArray username;       // at most 6 bytes
        QByteArray password;       // at most 6 bytes
        bool dhcp = false;
        QString mask = QStringLiteral("255.255.255.0");
        QString gateway = QStringLiteral("127.0.0.1");
        QString dhcp_address;      // taken when a setup switches it to DHCP (empty: keep)
        Script script;
    };

    struct Packet
    {
        QByteArray bytes;
        QString sender_address;
        quint16 sender_port;
        qint64 at_ms = 0; // when this thread read it, on the clock of now_ms()
        // When it was sent, on the same clock: the kernel stamps a datagram as
        // it reaches the socket, which on loopback is within the sender's
        // call, however late this thread runs. -1 when the kernel gave none.
        qint64 sent_ms = -1;
    };

    // Monotonic milliseconds, the clock of Packet::at_ms.
    static qint64 now_ms();

    // Called on the simulator's thread after a module took a new address.
    using Address_changed =
        std::function<void(int module, const QString &old_address, const QString &new_address)>;

    // An empty listen address: where the tool broadcasts (platform::broadcast_address()).
    explicit Ketra_module_simulator(const QList<Module> &modules,
                                    const QString &listen_address = QString());
    ~Ketra_module_simulator();
    Ketra_module_simulator(const Ketra_module_simulator &) = delete;
    Ketra_module_simulator &operator=(const Ketra_module_simulator &) = delete;

    // Binds every socket and starts the thread; false (with the reason) when a
    // port cannot be had within wait_ms.
    bool start(QString *error = nullptr, int wait_ms = 30000);

    QList<Packet> packets() const;
    void clear_packets();
    // Until at least count packets were recorded.
    bool wait_for_packets(int count, int timeout_ms = 2000) const;

    Module module(int index) const;
    // Replaces a module's script and starts its request counts again.
    void set_script(int index, const Script &script);
    void on_address_changed(Address_changed callback);

    // What a module sends, for tests that compare bytes.
    static QByteArray discovery_reply(const Module &module);
    static QByteArray settings_reply(const Module &module);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
