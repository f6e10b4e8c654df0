/*
 * Finds one module by a discovery search, reads its settings and writes new ones over UDP. Reading
 * and writing both begin with get_data_from_Ketra, which supplies the MAC address that names the
 * module in each packet, and with a bound command socket. The last settings reply stays in
 * settings_hex, from which the address getters answer without further traffic. The new_ members
 * hold what a setup packet will write, while username and password are what it logs in with. Calls
 * block the thread, and failure comes back as -1, "-1" or an empty text.
 */
#include "network/ketra_client.h"

#include "app/messages.h"
#include "app/platform.h"
#include "network/ketra_packets.h"

#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <exception>

namespace {

const char data_error[] = "Error in getting data from the Ketra";
const char setup_error[] = "Error in the setup of Ketra";

} // namespace

// Meant for reading: the new addresses stay empty until the getters fill them from a settings
// reply.
Ketra_client::Ketra_client(const QString &module_IP, const QString &username,
                           const QString &password)
    : module_IP(module_IP), username(username), password(password),
      new_username(username), new_password(password),
      command_socket(std::make_unique<QUdpSocket>())
{
}

// The new credentials start as the present ones, so a setup that changes just the addresses writes
// the login back unchanged.
Ketra_client::Ketra_client(const QString &module_IP, const QString &new_IP,
                           const QString &new_mask, const QString &new_gateway,
                           const QString &ip_allocation, const QString &username,
                           const QString &password)
    : module_IP(module_IP), new_IP(new_IP), new_mask(new_mask), new_gateway(new_gateway),
      ip_allocation(ip_allocation), username(username), password(password),
      new_username(username), new_password(password),
      command_socket(std::make_unique<QUdpSocket>())
{
}

Ketra_client::~Ketra_client()
{
    command_socket->close();
}

int Ketra_client::get_data_from_Ketra()
{
    try {
        // A search that failed (port 4242 held) finds nothing: its lists are
        // those of an earlier search and may show the module where it was.
        if (search_Ketra() == 1) {
            const bool found = take_last_reply(
                [this](const ketra::Discovery_reply &reply) { return reply.address() == module_IP; });
            // A module that moved where nobody saw it is known by its MAC address.
            if (!found && MAC_hex.isEmpty() && !known_MAC_hex.isEmpty())
                take_last_reply([this](const ketra::Discovery_reply &reply) {
                    return reply.MAC_hex == known_MAC_hex;
                });
        }
        // After an address change the module no longer answers with module_IP,
        // and the MAC address found before still names it. A client that never
        // found it has nothing to name the module by.
        if (!MAC_hex.isEmpty())
            return 1;
    } catch (const std::exception &) {
    } catch (...) {
    }
    // An exception ends here too and gets the same report as a module that was not found.
    report_error(data_error);
    return -1;
}

bool Ketra_client::take_last_reply(
    const std::function<bool(const ketra::Discovery_reply &)> &is_the_module)
{
    // Of several replies that name the module the last one wins.
    bool found = false;
    for (const QString &text : std::as_const(replies)) {
        const std::optional<ketra::Discovery_reply> reply = ketra::read_discovery_reply(text);
        if (!reply || !is_the_module(*reply))
            continue;
        // The fields are taken together from one reply, so address, MAC address and name belong to
        // each other. Without a match they keep their earlier values.
        IP_hex = reply->IP_hex;
        MAC_hex = reply->MAC_hex;
        name_hex = reply->name_hex;
        name = reply->name;
        found = true;
    }
    return found;
}

// Each round repeats the discovery, sends the request, waits and judges the answer by its length
// in hex digits. A settings reply or a refusal ends the loop at once; another length, or silence,
// leads to a further round until settings_attempts is reached. A failed discovery or bind is not
// retried.
QString Ketra_client::get_settings_from_Ketra()
{
    credentials_refused = false;
    QString result = QStringLiteral("-1");
    for (;;) {
        if (get_data_from_Ketra() < 0 || !bind_command_socket())
            break;
        const QString request = make_get_settings_command();
        if (request.isEmpty())
            break;
        send(request);
        // The socket queues what arrives during this sleep, so no event loop is needed; a later
        // answer is missed in this round.
        QThread::msleep(500);
        // All waiting datagrams are joined, so the tests below judge their total length: a
        // settings reply followed by more data fails the settings length.
        settings_hex = read_datagrams();
        ++settings_retries;
        if (settings_hex.size() == ketra::refusal_hex_length) {
            credentials_refused = true;
            show_message(QStringLiteral("Bad credentials"), QMessageBox::Warning);
            break;
        }
        if (settings_hex.size() == ketra::settings_reply_hex_length) {
            result = QStringLiteral("1");
            break;
        }
        if (settings_retries >= settings_attempts)
            break;
    }
    // Keep only an answer the getters can read: a settings reply or a refusal.
    if (result != QLatin1String("1") && !credentials_refused)
        settings_hex.clear();
    // A read that used up its attempts takes minutes; the client's later
    // getters report the failure instead of waiting as long again.
    settings_read_failed = result != QLatin1String("1") && !credentials_refused;
    // The early breaks pass here as well, so the next call starts with its full number of
    // attempts.
    settings_retries = 0;
    return result;
}

QString Ketra_client::get_ip_allocation()
{
    const char error[] = "Get ip allocation error";
    ip_allocation.clear();
    // The order of the tests saves traffic: a stored answer is used as it is, and after a failed
    // read the module is not asked again.
    if (settings_hex.isEmpty() && (settings_read_failed || get_settings_from_Ketra() != QLatin1String("1"))) {
        // A refusal has already been shown as "Bad credentials", so a second message is left out.
        if (!credentials_refused)
            report_error(error);
        return QStringLiteral("-1");
    }
    if (settings_hex.size() != ketra::settings_reply_hex_length) {
        // The refusal of an earlier read holds no allocation.
        report_error(error);
        return QStringLiteral("-1");
    }
    ip_allocation = ketra::allocation_from_settings(settings_hex);
    return ip_allocation;
}

// Fetches the settings if none are stored, then cuts the address out at the given position. member
// is written on success alone, so a failed read leaves the earlier new_ value in place.
QString Ketra_client::read_address(int position, const char *error_text, QString &member)
{
    if (settings_hex.isEmpty() && !settings_read_failed)
        get_settings_from_Ketra();
    const std::optional<QString> address = ketra::address_from_settings(settings_hex, position);
    if (!address) {
        report_error(error_text);
        return QStringLiteral("-1");
    }
    member = *address;
    return member;
}

QString Ketra_client::get_static_IP()
{
    const QString address =
        read_address(ketra::settings_address_position, "Get static IP error", new_IP);
    // Keeps the error text "-1" from being converted as if it were an address.
    if (address != QLatin1String("-1"))
        IP_hex = ketra::IP_to_hex(address);
    return address;
}

QString Ketra_client::get_gateway()
{
    return read_address(ketra::settings_gateway_position, "Get gateway error", new_gateway);
}

QString Ketra_client::get_subnet_mask()
{
    return read_address(ketra::settings_mask_position, "Get subnet mask error", new_mask);
}

QString Ketra_client::get_name()
{
    // The name comes from the discovery replies and not from the settings, hence the test of that
    // list.
    if (replies.isEmpty() && !settings_read_failed)
        get_settings_from_Ketra();
    return name;
}

// The discovery has to come first, because both packets need its MAC address and the setup packet
// its name field. A result of 1 says that both datagrams were written in full; no answer is
// awaited.
int Ketra_client::setup_Ketra()
{
    if (get_data_from_Ketra() < 0 || !bind_command_socket()) {
        // make_setup_command, which normally clears this flag, is not reached here; left set, it
        // would put the abandoned name into the next setup.
        use_new_name = false;
        return fail_setup();
    }
    const QString setup = make_setup_command();
    const QString command_1304 = make_1304_command();
    // Both packets are built before either is sent, so one that cannot be built does not leave the
    // module with half of the pair.
    if (setup.isEmpty() || command_1304.isEmpty())
        return fail_setup();
    if (!send(setup) || !send(command_1304))
        return fail_setup();
    return 1;
}

int Ketra_client::fail_setup()
{
    report_error(setup_error);
    return -1;
}

int Ketra_client::change_username_password_and_name(const QString &new_username_text,
                                                    const QString &new_password_text,
                                                    const QString &new_name)
{
    // Tested before any member changes, so a name that does not fit leaves the client as it was.
    if (!ketra::fits_field(new_name, ketra::name_field_bytes))
        return -1;
    return change_credentials(new_username_text, new_password_text, &new_name);
}

int Ketra_client::change_username_and_password(const QString &new_username_text,
                                               const QString &new_password_text)
{
    return change_credentials(new_username_text, new_password_text, nullptr);
}

// Places the wanted values in the new_ members, runs the common setup and then either makes them
// the present ones or takes them back. new_name may be null, which means that the name stays.
int Ketra_client::change_credentials(const QString &new_username_text,
                                     const QString &new_password_text, const QString *new_name)
{
    // A longer text would shift every later field of the setup packet.
    if (!ketra::fits_field(new_username_text, ketra::credential_field_bytes)
        || !ketra::fits_field(new_password_text, ketra::credential_field_bytes))
        return -1;
    try {
        new_username = new_username_text;
        new_password = new_password_text;
        // Without a new name the packet carries the module's own name field.
        new_name_hex = new_name ? ketra::text_to_hex_16(*new_name) : QString();
        use_new_name = new_name != nullptr;
        // Copied because setup_Ketra clears use_new_name on its way.
        const bool renamed = use_new_name;
        if (setup_Ketra() == 1) {
            // Later packets of this client have to log in with the credentials just written.
            username = new_username;
            password = new_password;
            if (renamed)
                name_hex = new_name_hex;
            return 1;
        }
    } catch (const std::exception &) {
        report_error("Error changing username, password and name of Ketra");
    } catch (...) {
        report_error("Error changing username, password and name of Ketra");
    }
    // A failed setup and an exception both end here. Without this step a later address change
    // would write the rejected credentials along with it.
    new_username = username;
    new_password = password;
    new_name_hex = name_hex;
    use_new_name = false;
    return -1;
}

QString Ketra_client::get_IP_after_changing()
{
    try {
        // A search that could not run leaves the lists of the discovery
        // before the change, which show the module at its old address.
        if (search_Ketra() != 1)
            return QString();
        for (const QString &text : std::as_const(replies)) {
            const std::optional<ketra::Discovery_reply> reply = ketra::read_discovery_reply(text);
            // The MAC address stays the same when the address changes, so it picks out the module.
            // Here the first match is returned, whereas take_last_reply keeps the last one.
            if (reply && reply->MAC_hex == MAC_hex)
                return reply->address();
        }
    } catch (const std::exception &) {
        report_error("Get IP after hanging error");
    } catch (...) {
        report_error("Get IP after hanging error");
    }
    return QString();
}

QString Ketra_client::make_get_settings_command() const
{
    return ketra::make_get_settings_command(MAC_hex, username, password);
}

QString Ketra_client::make_1304_command() const
{
    return ketra::make_1304_command(MAC_hex, username, password);
}

// The packet has a place for each setting, so those that are not to change must be filled with
// their present values.
QString Ketra_client::make_setup_command()
{
    ketra::Setup_fields fields;
    fields.MAC_hex = MAC_hex;
    fields.username = username;
    fields.password = password;
    fields.ip_allocation = ip_allocation;
    fields.new_IP = new_IP;
    fields.new_gateway = new_gateway;
    fields.new_mask = new_mask;
    fields.name_hex = use_new_name ? new_name_hex : name_hex;
    fields.new_username = new_username;
    fields.new_password = new_password;
    // The new name serves for one packet; the next setup uses name_hex unless a rename sets the
    // flag again.
    use_new_name = false;
    return ketra::make_setup_command(fields);
}

QByteArray Ketra_client::read_datagrams()
{
    QByteArray hex;
    while (command_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = command_socket->receiveDatagram();
        if (!datagram.isValid())
            break;
        // Each byte becomes two hex digits, so a datagram of 10 bytes adds 20 characters; the
        // lengths compared by the caller count digits, not bytes.
        hex += datagram.data().toHex();
    }
    return hex;
}

bool Ketra_client::bind_command_socket()
{
    // The socket stays bound between calls and cannot be bound again, so a repeated call just
    // confirms it.
    if (command_socket->state() == QAbstractSocket::BoundState)
        return true;
    // Port 0 lets the system pick a free port, so the socket does not compete for a fixed one.
    return command_socket->bind(QHostAddress::AnyIPv4, 0);
}

bool Ketra_client::send(const QString &packet_hex)
{
    const QByteArray bytes = ketra::hex_to_bytes(packet_hex);
    // A text that yields no bytes counts as a failure and is not sent. The packet goes out by
    // broadcast, so the MAC address inside it, not the destination, says which module is meant; an
    // error or a partial write gives false.
    return !bytes.isEmpty()
           && command_socket->writeDatagram(bytes, platform::broadcast_address(),
                                            ketra::module_port)
                  == bytes.size();
}
