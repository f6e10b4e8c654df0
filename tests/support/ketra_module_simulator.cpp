/*
 * Plays a set of network modules for tests: a single thread receives UDP datagrams on port 1901,
 * records them and answers from sockets bound to the modules' own addresses. A datagram passes
 * from run() to handle(), which recognises its kind and lets a helper queue replies with a due
 * time; send_due() sends them and poll_timeout() sets how long the thread may sleep. New settings
 * take two packets, one that is kept and a later one that puts it in force. One mutex guards the
 * modules, the recorded packets, the callback and the stop flag, which test threads share with the
 * simulator's thread.
 */
#include "tests/support/ketra_module_simulator.h"

#include "app/platform.h"

#include <QDebug>
#include <QStringList>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::optional<in_addr> parse_address(const QString &dotted)
{
    in_addr address{};
    if (inet_pton(AF_INET, dotted.toLatin1().constData(), &address) != 1)
        return std::nullopt;
    return address;
}

// The four octets, first octet first.
QByteArray address_bytes(const QString &dotted)
{
    const std::optional<in_addr> address = parse_address(dotted);
    // Text that is no IPv4 address becomes four zero octets, so the fields behind it in a reply
    // keep their offsets.
    if (!address)
        return QByteArray(4, '\0');
    // s_addr is in network byte order, so its bytes in memory run from the first octet on whatever
    // the host's endianness.
    return QByteArray(reinterpret_cast<const char *>(&address->s_addr), 4);
}

QByteArray reversed(QByteArray bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// The cast to unsigned char matters where char is signed: without it the octet c0 would print as
// -64, not 192.
QString dotted(const QByteArray &first_octet_first)
{
    QStringList parts;
    for (char byte : first_octet_first)
        parts.append(QString::number(static_cast<unsigned char>(byte)));
    return parts.join(u'.');
}

// Gives exactly the requested width: longer text is cut, shorter text filled with NULs, so "admin"
// in 6 bytes gains one NUL.
QByteArray field(const QByteArray &text, int bytes)
{
    QByteArray result = text.left(bytes);
    result.append(QByteArray(bytes - result.size(), '\0'));
    return result;
}

// Undoes the padding of field(). Text that fills its field has no NUL and is returned whole.
QByteArray until_nul(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

// The checksum of these packets: the sum modulo 256 of the bytes after the leading one. For ff 01
// 01 it is 02.
char sum_after_first(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (qsizetype i = 1; i < bytes.size(); ++i)
        sum += static_cast<unsigned char>(bytes.at(i));
    return char(sum % 256);
}

// The kernel's receive stamp is on the realtime clock. Only its age, a
// difference on that clock, is taken over to the steady clock.
qint64 steady_ms_of(const timespec &stamp)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const Clock::time_point steady_now = Clock::now();
    // The nanosecond difference may be negative and still adds up: from 9 s 900 ns to 10 s 100 ns
    // is 1 s less 800 ns.
    const std::chrono::nanoseconds age = std::chrono::seconds(now.tv_sec - stamp.tv_sec)
                                         + std::chrono::nanoseconds(now.tv_nsec - stamp.tv_nsec);
    return std::chrono::duration_cast<std::chrono::milliseconds>((steady_now - age).time_since_epoch())
        .count();
}

// Compares the last byte with the sum over the bytes before it. The test for empty has to come
// first, as back() needs at least one byte.
bool checksum_holds(const QByteArray &packet)
{
    return !packet.isEmpty() && sum_after_first(packet.left(packet.size() - 1)) == packet.back();
}

// Returns a non-blocking UDP socket that the caller must close, or -1 with a text in error, which
// must not be null. error_number is written on a failed bind alone, which lets start() tell an
// occupied port from other failures.
int bound_socket(const QString &address, quint16 port, QString *error, int *error_number = nullptr)
{
    const std::optional<in_addr> parsed = parse_address(address);
    if (!parsed) {
        *error = QStringLiteral("not an IPv4 address: ") + address;
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr = *parsed;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0) {
        // errno is read for both the number and the text before close(), which may overwrite it.
        if (error_number)
            *error_number = errno;
        *error = address + u':' + QString::number(port) + QStringLiteral(": ")
                 + QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

struct Ketra_module_simulator::Impl
{
    // A setup packet that was accepted but is not in force until a matching confirmation arrives.
    struct Kept_setup
    {
        QByteArray packet;
        QByteArray credentials;  // the 12 bytes that authorised it
    };

    struct Live_module
    {
        Module module;
        // Bound to the module's own address, so that a reply's source address shows which module
        // sent it.
        int fd = -1;
        // This and settings_reads count from the last set_script(), and the script's limits are
        // compared with them.
        int discovery_requests = 0;
        int settings_reads = 0;
        // Holds the latest accepted setup; a newer one replaces it and applying it empties it.
        std::optional<Kept_setup> kept;
    };

    struct Outgoing
    {
        Clock::time_point due;
        // An index, not a descriptor: the socket is looked up at sending time, so a reply queued
        // before an address change leaves through the socket the module has by then.
        int module;
        QByteArray bytes;
        sockaddr_in to;
    };

    // Changes are gathered while the mutex is held and reported once it is released.
    struct Change
    {
        int module;
        QString old_address;
        QString new_address;
    };

    QString listen_address;
    mutable std::mutex mutex;
    // Signalled for each recorded packet. Mutable, like the mutex, because const methods lock and
    // wait.
    mutable std::condition_variable recorded;
    std::vector<Live_module> modules;
    QList<Packet> packets;
    Address_changed address_changed;
    bool stopping = false;

    int listen_fd = -1;
    // A pipe that ends the thread's poll: the destructor writes to [1], the thread reads from [0].
    int wake[2] = {-1, -1};
    std::thread thread;
    std::vector<Outgoing> outgoing;  // the thread's own

    void run();
    void handle(const QByteArray &bytes, const sockaddr_in &from, qint64 sent_ms,
                std::vector<Change> &changes);
    void answer_discovery(const sockaddr_in &from);
    void answer_short_command(const QByteArray &bytes, const sockaddr_in &from);
    void keep_setup(const QByteArray &bytes);
    void apply_setup(int index, std::vector<Change> &changes);
    void queue(int module, const QByteArray &bytes, const sockaddr_in &to, int delay_ms = 0);
    void send_due();
    int poll_timeout() const;
    // Compares in wire form, 6 bytes of user name followed by 6 of password, both padded or cut by
    // field().
    bool credentials_match(const Module &module, const QByteArray &twelve_bytes) const
    {
        return field(module.username, 6) + field(module.password, 6) == twelve_bytes;
    }
};

// Copies the modules and settles the listening address; sockets and thread come with start().
Ketra_module_simulator::Ketra_module_simulator(const QList<Module> &modules,
                                               const QString &listen_address)
    : d(std::make_unique<Impl>())
{
    d->listen_address =
        listen_address.isEmpty() ? platform::broadcast_address().toString() : listen_address;
    for (const Module &module : modules)
        d->modules.push_back(Impl::Live_module{module, -1, 0, 0, std::nullopt});
}

// The thread polls and sends on these descriptors, so it is joined before they are closed. Without
// a thread, as after a failed start(), whatever was opened is still closed here.
Ketra_module_simulator::~Ketra_module_simulator()
{
    if (d->thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            d->stopping = true;
        }
        // The flag is set before the byte is written, since the thread checks the flag once it
        // wakes and would otherwise go back to sleep.
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(d->wake[1], &byte, 1);
        d->thread.join();
    }
    for (Impl::Live_module &live : d->modules) {
        if (live.fd >= 0)
            ::close(live.fd);
    }
    for (int fd : {d->listen_fd, d->wake[0], d->wake[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool Ketra_module_simulator::start(QString *error, int wait_ms)
{
    QString reason;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        int error_number = 0;
        d->listen_fd = bound_socket(d->listen_address, 1901, &reason, &error_number);
        // Only an occupied port is worth another try; other errors end the loop at once. The
        // deadline is checked after the attempt, so even a wait_ms of 0 makes one.
        if (d->listen_fd >= 0 || error_number != EADDRINUSE || Clock::now() >= deadline)
            break;
        // Another suite's modules are on the port; there is nothing to wait on
        // across processes but the port itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool ok = d->listen_fd >= 0;
    const int on = 1;
    // Makes the kernel attach its receive time to each datagram, which run() reads from the
    // control data. The stamp does not depend on when the thread gets to run.
    if (ok && ::setsockopt(d->listen_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0) {
        reason = QStringLiteral("SO_TIMESTAMPNS: ") + QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    for (Impl::Live_module &live : d->modules) {
        if (!ok)
            break;
        // Port 0 lets the kernel pick a free one. Sockets opened before a failure stay in modules
        // for the destructor to close.
        live.fd = bound_socket(live.module.address, 0, &reason);
        ok = live.fd >= 0;
    }
    if (ok && ::pipe2(d->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        if (error)
            *error = reason;
        return false;
    }
    // Started last, because the thread reads listen_fd and the pipe without the mutex; they must
    // have their final values by now.
    d->thread = std::thread([this] { d->run(); });
    return true;
}

QList<Ketra_module_simulator::Packet> Ketra_module_simulator::packets() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->packets;
}

void Ketra_module_simulator::clear_packets()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->packets.clear();
}

// Counts the packets held now, including earlier ones, so it returns at once if there are enough.
// To wait for new ones, call clear_packets() first. False means the time ran out.
bool Ketra_module_simulator::wait_for_packets(int count, int timeout_ms) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->recorded.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                [&] { return d->packets.size() >= count; });
}

// A copy of the current state, so an applied setup shows in its address, name and credentials. An
// index out of range throws from at().
Ketra_module_simulator::Module Ketra_module_simulator::module(int index) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->modules.at(size_t(index)).module;
}

// Resetting the counters makes limits such as "the first two reads" count from this call. Replies
// already queued and a kept setup are left as they are.
void Ketra_module_simulator::set_script(int index, const Script &script)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    Impl::Live_module &live = d->modules.at(size_t(index));
    live.module.script = script;
    live.discovery_requests = 0;
    live.settings_reads = 0;
}

// The callback runs on the simulator's thread with the mutex released, so it may call packets() or
// module(), but while it runs no replies are sent.
void Ketra_module_simulator::on_address_changed(Address_changed callback)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->address_changed = std::move(callback);
}

// Builds 36 bytes: the address starts at offset 5, first octet first, the MAC at 9, the name at
// 19, and the checksum comes last.
QByteArray Ketra_module_simulator::discovery_reply(const Module &module)
{
    QByteArray reply = QByteArray::fromHex("ff240100");
    reply.append('\0');
    reply += address_bytes(module.address);
    reply += field(module.MAC, 6);
    reply += QByteArray::fromHex("00010000");
    reply += field(module.name, 16);
    reply.append(sum_after_first(reply));
    return reply;
}

// Builds 260 bytes. Unlike in the discovery reply, the addresses are last octet first: address at
// offset 9, gateway at 13, mask at 17, then the MAC at 21 and the name at 27.
QByteArray Ketra_module_simulator::settings_reply(const Module &module)
{
    QByteArray reply = QByteArray::fromHex("ff1303");
    reply.append(module.dhcp ? '\x40' : '\x00');
    reply += QByteArray(5, '\0');
    reply += reversed(address_bytes(module.address));
    reply += reversed(address_bytes(module.gateway));
    reply += reversed(address_bytes(module.mask));
    reply += field(module.MAC, 6);
    reply += field(module.name, 16);
    // The fields so far take 43 bytes, so 216 zeros follow and the checksum lands at offset 259.
    reply += QByteArray(259 - reply.size(), '\0');
    reply.append(sum_after_first(reply));
    return reply;
}

// One pass waits, takes in what has arrived, sends what is due and then reports address changes.
// It ends when the pipe wakes it with stopping set.
void Ketra_module_simulator::Impl::run()
{
    // Larger than a UDP datagram over IPv4 can be, so none is truncated.
    std::vector<char> buffer(65536);
    for (;;) {
        pollfd fds[2] = {{wake[0], POLLIN, 0}, {listen_fd, POLLIN, 0}};
        ::poll(fds, 2, poll_timeout());
        if (fds[0].revents) {
            char drain[16];
            // The pipe is non-blocking, so read() fails once it is empty and the loop ends.
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
                return;
        }
        std::vector<Change> changes;
        if (fds[1].revents & POLLIN) {
            // Takes all waiting datagrams before replying. The loop ends on a negative size, not
            // on zero, because an empty datagram is valid and gets recorded too.
            for (;;) {
                sockaddr_in from{};
                iovec data{buffer.data(), buffer.size()};
                // CMSG_FIRSTHDR and CMSG_NXTHDR read cmsghdr structures in this buffer, so it
                // needs their alignment.
                alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
                msghdr message{};
                message.msg_name = &from;
                message.msg_namelen = sizeof from;
                message.msg_iov = &data;
                message.msg_iovlen = 1;
                message.msg_control = control;
                message.msg_controllen = sizeof control;
                const ssize_t size = ::recvmsg(listen_fd, &message, MSG_DONTWAIT);
                if (size < 0)
                    break;
                // Stays -1 when the kernel supplied no stamp.
                qint64 sent_ms = -1;
                for (cmsghdr *header = CMSG_FIRSTHDR(&message); header;
                     header = CMSG_NXTHDR(&message, header)) {
                    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMPNS) {
                        timespec stamp{};
                        std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
                        sent_ms = steady_ms_of(stamp);
                    }
                }
                // The QByteArray copies the bytes, as the next recvmsg() overwrites the buffer.
                handle(QByteArray(buffer.data(), size), from, sent_ms, changes);
            }
        }
        // Sending comes before the callbacks, so replies already due are not held up by a slow
        // one.
        send_due();
        if (!changes.empty()) {
            // Copied under the lock and called outside it: the mutex is not recursive, so a
            // callback that asked for module() would otherwise deadlock.
            Address_changed callback;
            {
                std::lock_guard<std::mutex> lock(mutex);
                callback = address_changed;
            }
            for (const Change &change : changes) {
                if (callback)
                    callback(change.module, change.old_address, change.new_address);
            }
        }
    }
}

// Holds the mutex to its end, so the helpers it calls must not lock it again.
void Ketra_module_simulator::Impl::handle(const QByteArray &bytes, const sockaddr_in &from,
                                          qint64 sent_ms, std::vector<Change> &changes)
{
    std::lock_guard<std::mutex> lock(mutex);
    char sender[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, sender, sizeof sender);
    // Recorded ahead of the checks below, so malformed packets show up in packets() too. A waiter
    // woken here gets the mutex after handle() has returned and thus sees the state this packet
    // led to, though replies may still be unsent.
    packets.append({bytes, QString::fromLatin1(sender), ntohs(from.sin_port), now_ms(), sent_ms});
    recorded.notify_all();

    // Tested before the general checks because its 4 bytes would fail the minimum of 9.
    if (bytes == QByteArray::fromHex("ff010102")) {
        answer_discovery(from);
        return;
    }
    if (!checksum_holds(bytes) || bytes.size() < 9 || bytes.at(0) != '\xff')
        return;
    // Layout of the 22 bytes: 3 of header, the MAC at offset 3, user name and password at 9, the
    // checksum at 21. Header byte 03 reads the settings, 04 puts a kept setup in force.
    if (bytes.size() == 22 && bytes.at(1) == '\x13' && (bytes.at(2) == '\x03' || bytes.at(2) == '\x04')) {
        if (bytes.at(2) == '\x03') {
            answer_short_command(bytes, from);
            return;
        }
        for (size_t i = 0; i < modules.size(); ++i) {
            const Live_module &live = modules[i];
            // The credentials are compared with those that came with the kept setup, not with the
            // module's present ones. Without a kept setup the packet has no effect.
            if (live.module.script.silent || live.module.MAC != bytes.mid(3, 6) || !live.kept
                || live.kept->credentials != bytes.mid(9, 12))
                continue;
            apply_setup(int(i), changes);
        }
        return;
    }
    if (bytes.size() == 89 && bytes.startsWith(QByteArray::fromHex("ff5605")))
        keep_setup(bytes);
}

void Ketra_module_simulator::Impl::answer_discovery(const sockaddr_in &from)
{
    for (size_t i = 0; i < modules.size(); ++i) {
        Live_module &live = modules[i];
        const Script &script = live.module.script;
        if (script.silent)
            continue;
        ++live.discovery_requests;
        QByteArray reply = Ketra_module_simulator::discovery_reply(live.module);
        // The first wrong_length_discoveries replies are forced to wrong_length: at 30 the 36
        // bytes lose their last 6, at 40 they gain 4 zeros.
        if (live.discovery_requests <= script.wrong_length_discoveries) {
            reply = reply.left(script.wrong_length);
            reply.append(QByteArray(script.wrong_length - reply.size(), '\0'));
        }
        for (int copy = 0; copy < script.discovery_answers; ++copy)
            queue(int(i), reply, from, script.discovery_delay_ms);
        // A negative repeat_after_ms means no repeat. The time counts from the normal reply: a
        // delay of 50 and a repeat after 200 send it at 250 ms.
        if (script.repeat_after_ms >= 0)
            queue(int(i), reply, from, script.discovery_delay_ms + script.repeat_after_ms);
    }
}

void Ketra_module_simulator::Impl::answer_short_command(const QByteArray &bytes,
                                                        const sockaddr_in &from)
{
    for (size_t i = 0; i < modules.size(); ++i) {
        Live_module &live = modules[i];
        const Script &script = live.module.script;
        if (script.silent || live.module.MAC != bytes.mid(3, 6))
            continue;
        ++live.settings_reads;
        // The read was counted just above, so with a limit of 2 the first and second go unanswered
        // and the third gets a reply. A negative limit ignores them all.
        if (script.ignored_settings_reads < 0 || live.settings_reads <= script.ignored_settings_reads)
            continue;
        // Wrong credentials get a 4-byte refusal, not silence, so a client can tell them from an
        // absent module.
        if (credentials_match(live.module, bytes.mid(9, 12))) {
            QByteArray reply = Ketra_module_simulator::settings_reply(live.module)
                                   .left(script.settings_reply_length);
            // Cuts or fills the 260 bytes to the scripted length; 300 would add 40 zeros.
            reply.append(QByteArray(script.settings_reply_length - reply.size(), '\0'));
            queue(int(i), reply, from);
        }
        else
            queue(int(i), QByteArray::fromHex("ff130301"), from);
    }
}

// Stores the packet without replying or changing settings. The MAC has to match at offset 3 and
// again at 74, and the credentials must be the module's current ones.
void Ketra_module_simulator::Impl::keep_setup(const QByteArray &bytes)
{
    for (Live_module &live : modules) {
        if (live.module.script.silent || live.module.MAC != bytes.mid(3, 6)
            || live.module.MAC != bytes.mid(74, 6) || !credentials_match(live.module, bytes.mid(9, 12)))
            continue;
        live.kept = Kept_setup{bytes, bytes.mid(9, 12)};
    }
}

void Ketra_module_simulator::Impl::apply_setup(int index, std::vector<Change> &changes)
{
    Live_module &live = modules[size_t(index)];
    const QByteArray packet = live.kept->packet;
    // The packet was copied first, since reset() destroys the kept one. Emptying it means that a
    // repeated confirmation does nothing.
    live.kept.reset();
    Module &module = live.module;
    const QString old_address = module.address;
    // 80 sets the addresses from the packet, 00 turns DHCP on. Other values leave the addresses
    // alone, yet the name and credentials below still change.
    const char allocation = packet.at(24);
    if (allocation == '\x80') {
        module.dhcp = false;
        module.address = dotted(reversed(packet.mid(30, 4)));
        module.gateway = dotted(reversed(packet.mid(34, 4)));
        module.mask = dotted(reversed(packet.mid(38, 4)));
    } else if (allocation == '\x00') {
        module.dhcp = true;
        // With no dhcp_address given, the module keeps the address it had.
        if (!module.dhcp_address.isEmpty())
            module.address = module.dhcp_address;
    }
    // From here on a settings read must carry the new credentials, even if the address stays the
    // same.
    module.name = until_nul(packet.mid(42, 16));
    module.username = until_nul(packet.mid(58, 6));
    module.password = until_nul(packet.mid(64, 6));
    if (module.address == old_address)
        return;
    QString reason;
    // The new socket is bound before the old one is closed, so a failed bind leaves the module
    // able to send.
    const int fd = bound_socket(module.address, 0, &reason);
    if (fd < 0) {
        // An address outside loopback: the reply carries it, the old socket sends it.
        qWarning("Ketra_module_simulator: %s", qPrintable(reason));
    } else {
        ::close(live.fd);
        live.fd = fd;
    }
    // Reported whether or not the bind succeeded, because the module's address has changed in both
    // cases.
    changes.push_back({index, old_address, module.address});
}

// Touches outgoing, which belongs to the thread, so call it from there.
void Ketra_module_simulator::Impl::queue(int module, const QByteArray &bytes, const sockaddr_in &to,
                                         int delay_ms)
{
    outgoing.push_back({Clock::now() + std::chrono::milliseconds(delay_ms), module, bytes, to});
}

void Ketra_module_simulator::Impl::send_due()
{
    // Read once for the whole pass; a reply that falls due meanwhile waits for the next one.
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex);
    // In the order queued, so one module's answers keep their order.
    for (auto it = outgoing.begin(); it != outgoing.end();) {
        if (it->due > now) {
            ++it;
            continue;
        }
        ::sendto(modules[size_t(it->module)].fd, it->bytes.constData(), size_t(it->bytes.size()), 0,
                 reinterpret_cast<const sockaddr *>(&it->to), sizeof it->to);
        it = outgoing.erase(it);
    }
}

int Ketra_module_simulator::Impl::poll_timeout() const
{
    // -1 makes poll() wait without limit, until a packet or the pipe wakes it.
    if (outgoing.empty())
        return -1;
    Clock::time_point first = outgoing.front().due;
    for (const Outgoing &out : outgoing)
        first = std::min(first, out.due);
    // The cast drops the fraction: 4.6 ms left gives 4, then 5 below. A reply 3 ms overdue gives
    // -2, which becomes 0, since a negative timeout would block poll().
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now());
    // Round up, so the wake-up never comes a millisecond early and loops.
    return int(std::max<long long>(0, left.count() + 1));
}

// On the same clock as steady_ms_of(), so a packet's receive stamp and its recording time can be
// subtracted.
qint64 Ketra_module_simulator::now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
