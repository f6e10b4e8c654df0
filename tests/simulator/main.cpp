// A switch without hardware, for trying the tool by hand:
//   brisalon_simulator --pty-link /tmp/dralo   (serial: set BRISALON_SERIAL_PORTS=/tmp/dralo)
//   brisalon_simulator --module 127.0.0.2      (TCP/IP: set BRISALON_BROADCAST_ADDRESS=127.0.0.1)
//   brisalon_simulator --udp 127.0.0.2         (the switch alone on UDP port 23)
// Each device option adds one device; they combine. UDP needs root. Serves
// until SIGINT or SIGTERM.

#include "tests/support/ketra_module_simulator.h"
#include "tests/support/switch_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Commands as a person reads them: control bytes escaped.
QByteArray printable(const QByteArray &bytes)
{
    // Reading as unsigned char matters: bytes from 0x80 up would be negative as plain char and
    // fall under the < 0x20 test. As it is they pass through unchanged. Other control bytes become
    // two hex digits, so 0x01 prints as \x01 and 0x1b as \x1b.
    QByteArray text;
    for (unsigned char c : bytes) {
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else if (c < 0x20 || c == 0x7f)
            text += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
        else
            text += char(c);
    }
    return text;
}

// One link made by this run: the path given by the user and the pseudo-terminal it points to. Both
// are kept so that cleanup can check the link before deleting it.
struct Pty_link
{
    QString link;
    QString target;
};

// Replaces an old symbolic link, never a real file.
bool make_link(const QString &target, const QString &link)
{
    // The symbolic link test has to come first: exists() follows links, so a dangling link left by
    // an earlier run counts as not existing. It would then stay in place and symlink() would fail.
    const QByteArray path = link.toLocal8Bit();
    const QFileInfo info(link);
    if (info.isSymLink()) {
        ::unlink(path.constData());
    } else if (info.exists()) {
        std::fprintf(stderr, "%s exists and is not a symbolic link; not replacing it\n",
                     path.constData());
        return false;
    }
    if (::symlink(target.toLocal8Bit().constData(), path.constData()) != 0) {
        std::perror(path.constData());
        return false;
    }
    return true;
}

// Deletes a link only while it still points to this run's terminal. If another process has since
// replaced it, the targets differ and the link stays.
void remove_links(const std::vector<Pty_link> &links)
{
    for (const Pty_link &link : links)
        if (QFileInfo(link.link).symLinkTarget() == QFileInfo(link.target).absoluteFilePath())
            ::unlink(link.link.toLocal8Bit().constData());
}

} // namespace

// Returns 2 when its own argument checks fail, 1 when a device could not be set up, and 0 after a
// stop signal. Both paths that follow link creation pass through remove_links.
int main(int argc, char *argv[])
{
    // Blocked before the simulator's thread starts, so only sigtimedwait sees them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // SIGHUP is in the set too, so closing the controlling terminal also ends the loop normally
    // and the links are removed.
    sigaddset(&stop_signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("brisalon_simulator");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Simulates a Dralo switch on a pseudo-terminal and/or on UDP port 23.");
    parser.addHelpOption();
    const QCommandLineOption pty_option(
        "pty-link", "Open a pseudo-terminal and make <path> a symbolic link to it (repeatable).",
        "path");
    const QCommandLineOption udp_option(
        "udp", "Serve the switch on UDP port 23 at <address> (a loopback address such as 127.0.0.2).",
        "address");
    const QCommandLineOption module_option(
        "module",
        "Serve a Ketra module at <address> (discovery on 127.0.0.1 port 1901) with the switch "
        "behind it on UDP port 23; the switch follows the module's address when it changes.",
        "address");
    const QCommandLineOption model_option(
        "model", "The switch model: nelo, vasq or quor (default quor; only the Quor routes audio).",
        "model", "quor");
    const QCommandLineOption quiet_option("quiet", "Do not print the commands received.");
    parser.addOptions({pty_option, udp_option, module_option, model_option, quiet_option});
    parser.process(app);

    const QStringList pty_links = parser.values(pty_option);
    QStringList udp_addresses = parser.values(udp_option);
    const QStringList module_addresses = parser.values(module_option);
    if (pty_links.isEmpty() && udp_addresses.isEmpty() && module_addresses.isEmpty()) {
        std::fprintf(stderr,
                     "Nothing to serve: give --pty-link <path>, --module <address> or --udp <address>.\n");
        return 2;
    }
    // The sum catches two --udp, two --module and one of each. Pseudo-terminals are not counted,
    // as several can be open at once.
    if (udp_addresses.size() + module_addresses.size() > 1) {
        std::fprintf(stderr, "The switch has one network address: give --module or --udp once.\n");
        return 2;
    }
    // The module's address joins the UDP list so that one branch below binds the switch in both
    // cases. module_addresses stays as it was and later decides whether a module is started.
    udp_addresses += module_addresses;

    Switch_simulator simulator;
    const QString model = parser.value(model_option).toLower();
    if (model == "nelo")
        simulator.set_model(Switch_simulator::Model::nelo);
    else if (model == "vasq")
        simulator.set_model(Switch_simulator::Model::vasq);
    else if (model != "quor") {
        // Reaching the end of the chain with "quor" calls no setter: the simulator keeps the model
        // it was constructed with.
        std::fprintf(stderr, "Unknown model %s\n", qPrintable(model));
        return 2;
    }

    std::vector<Pty_link> links;
    int status = 0;
    for (const QString &link : pty_links) {
        const QString slave = simulator.open_pty();
        if (slave.isEmpty()) {
            std::fprintf(stderr, "Could not open a pseudo-terminal\n");
            status = 1;
            break;
        }
        if (!make_link(slave, link)) {
            status = 1;
            break;
        }
        // Recorded only after make_link succeeded, so cleanup never considers a path this run did
        // not create.
        links.push_back({link, slave});
        std::printf("serial: %s -> %s\n", qPrintable(link), qPrintable(slave));
    }
    if (status == 0 && !udp_addresses.isEmpty()) {
        const QHostAddress address(udp_addresses.first());
        // QHostAddress is null for text it cannot parse, and the check stops there without trying
        // to bind.
        if (address.isNull() || !simulator.listen_udp(address)) {
            std::fprintf(stderr, "Could not bind UDP %s:23 (a valid IPv4 address? root?)\n",
                         qPrintable(udp_addresses.first()));
            status = 1;
        } else {
            std::printf("udp: %s port 23\n", qPrintable(address.toString()));
        }
    }
    // Declared after the simulator and so destroyed before it, which keeps the reference captured
    // by the address callback valid for the module's whole life.
    std::unique_ptr<Ketra_module_simulator> module;
    if (status == 0 && !module_addresses.isEmpty()) {
        Ketra_module_simulator::Module record;
        // The text was already parsed without error in the UDP branch, since it is the single
        // entry of that list.
        record.address = QHostAddress(module_addresses.first()).toString();
        record.MAC = QByteArray::fromHex("020000000001");
        record.name = "Ketra-Sim";
        record.username = "admin";
        record.password = "admin";
        module = std::make_unique<Ketra_module_simulator>(QList<Ketra_module_simulator::Module>{record});
        // The switch sits behind the module: it moves with it.
        module->on_address_changed([&simulator](int, const QString &, const QString &new_address) {
            // A failed move is only reported; the program goes on serving its other links.
            if (!simulator.listen_udp(QHostAddress(new_address)))
                std::fprintf(stderr, "Could not move the switch to %s:23\n", qPrintable(new_address));
            else
                std::printf("udp: moved to %s port 23\n", qPrintable(new_address));
        });
        QString error;
        // Started after the callback is registered, so an address change cannot arrive before
        // there is something to handle it.
        if (!module->start(&error, 2000)) {
            std::fprintf(stderr, "Could not start the Ketra module: %s\n", qPrintable(error));
            status = 1;
        } else {
            std::printf("module: %s, name Ketra-Sim, user admin, password admin\n",
                        qPrintable(record.address));
        }
    }
    if (status != 0) {
        remove_links(links);
        return status;
    }
    // Output to a pipe or file is block buffered, so without this flush a waiting script would not
    // see the lines that tell it the devices are ready.
    std::fflush(stdout);

    const bool quiet = parser.isSet(quiet_option);
    // Index of the first command not yet printed. Each tick fetches the whole record again, and
    // this index keeps earlier commands from being printed twice.
    int printed = 0;
    const timespec tick{0, 100 * 1000 * 1000};
    // Waiting and polling in one call: it returns -1 when the 100 ms pass without a signal, which
    // runs the body, and the signal's number otherwise, which ends the loop.
    while (sigtimedwait(&stop_signals, nullptr, &tick) < 0) {
        if (quiet)
            continue;
        const QList<Switch_simulator::Received> received = simulator.received();
        for (; printed < received.size(); ++printed) {
            const Switch_simulator::Received &r = received[printed];
            const QByteArray link = r.link == Switch_simulator::udp_link
                ? QByteArray("udp")
                : "pty" + QByteArray::number(r.link);
            std::printf("%s <- %s\n", link.constData(), printable(r.bytes).constData());
        }
        std::fflush(stdout);
    }
    remove_links(links);
    return 0;
}
