/*
 * Turns addresses, names and credentials into hex text for the module's packets, and takes its
 * replies apart again. A builder first checks that each input fits its field, then joins the
 * fields, appends the checksum and compares the total with the known packet length; on a failed
 * test it returns an empty text. Readers cut fields by character position and pass them to the
 * same converters. No function keeps state; the checksum comes last because it sums what stands
 * before it.
 */
#include "network/ketra_packets.h"

#include <QStringList>

namespace ketra {

namespace {

int hex_digit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool is_hex(const QString &text, int length)
{
    if (text.size() != length)
        return false;
    for (QChar c : text) {
        if (hex_digit(c) < 0)
            return false;
    }
    return true;
}

QString text_to_hex_padded(const QString &text, int characters)
{
    QString hex = bytes_to_hex(text.toUtf8());
    // Only pads, never cuts: "ab" becomes "6162" and eight zeros for a 12-character field, while
    // seven ASCII letters stay at 14 characters and would shift what follows.
    if (hex.size() < characters)
        hex.append(QString(characters - hex.size(), u'0'));
    return hex;
}

// A dotted address as it stands in the setup packet: 8 hex digits, last
// octet first; empty when it does not convert to exactly four octets.
QString address_field(const QString &dotted)
{
    const QString hex = IP_to_hex(dotted);
    // IP_to_hex accepts a wrong number of parts: "10.0.0" gives the 6 digits "0a0000", and this
    // length test is what turns it away.
    if (hex.size() != 8)
        return QString();
    return reverse_IP_bytes(hex).value_or(QString());
}

QString make_short_command(const char *head, const QString &MAC_hex, const QString &username,
                           const QString &password)
{
    if (!is_hex(MAC_hex, 12) || !fits_field(username, credential_field_bytes)
        || !fits_field(password, credential_field_bytes))
        return QString();
    QString packet = QLatin1String(head) + MAC_hex.toLower() + text_to_hex_6(username)
                     + text_to_hex_6(password);
    packet += checksum(packet);
    // Head 6, MAC address 12, two credentials of 12 each and checksum 2 make the 44 characters.
    return packet.size() == get_settings_command_hex_length ? packet : QString();
}

} // namespace

QByteArray discovery_request()
{
    return QByteArray::fromHex("ff010102");
}

QString bytes_to_hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QByteArray hex_to_bytes(const QString &hex)
{
    if (hex.size() % 2 != 0)
        return QByteArray();
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = hex_digit(hex.at(i));
        const int low = hex_digit(hex.at(i + 1));
        if (high < 0 || low < 0)
            return QByteArray();
        bytes.append(char(high * 16 + low));
    }
    return bytes;
}

QString byte_to_hex(int value)
{
    return QString::number(value, 16).rightJustified(2, u'0');
}

QString text_to_hex_6(const QString &text)
{
    return text_to_hex_padded(text, 2 * credential_field_bytes);
}

QString text_to_hex_16(const QString &text)
{
    return text_to_hex_padded(text, 2 * name_field_bytes);
}

bool fits_field(const QString &text, int field_bytes)
{
    return text.toUtf8().size() <= field_bytes;
}

QString checksum(const QString &packet_hex)
{
    if (packet_hex.size() < 2)
        return QString();
    const QByteArray bytes = hex_to_bytes(packet_hex.mid(2));
    // No bytes means either malformed hex or nothing after the first pair, and only the former is
    // an error: "ff" alone sums to "00", while "ff0" gives an empty text.
    if (bytes.isEmpty() && packet_hex.size() > 2)
        return QString();
    unsigned sum = 0;
    for (char byte : bytes)
        sum += static_cast<unsigned char>(byte);
    return byte_to_hex(int(sum % 256));
}

QString IP_to_hex(const QString &dotted)
{
    QString hex;
    const QStringList parts = dotted.split(u'.');
    for (const QString &part : parts) {
        // The three-digit limit also keeps value at 999 or less, so the sum below cannot overflow.
        if (part.isEmpty() || part.size() > 3)
            return QString();
        int value = 0;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return QString();
            value = value * 10 + (c.unicode() - u'0');
        }
        if (value > 255)
            return QString();
        hex += byte_to_hex(value);
    }
    return hex;
}

std::optional<QString> reverse_IP_bytes(const QString &hex)
{
    // With 6 or 7 characters the last pair is missing or incomplete and the result is shorter than
    // 8, which hex_to_IP then refuses.
    if (hex.size() < 6)
        return std::nullopt;
    return hex.mid(6, 2) + hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

QString hex_to_IP(const QString &hex)
{
    if (hex.size() != 8)
        return QString();
    const QByteArray bytes = hex_to_bytes(hex);
    if (bytes.size() != 4)
        return QString();
    QStringList parts;
    // Without the cast a signed char would show c0 as -64 instead of 192.
    for (char byte : bytes)
        parts.append(QString::number(static_cast<unsigned char>(byte)));
    return parts.join(u'.');
}

QString cut_at_null(const QString &hex)
{
    // Steps by whole pairs so that zeros of two neighbouring bytes do not count: "500a" is kept
    // whole, "4100" becomes "41".
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        if (hex.at(i) == u'0' && hex.at(i + 1) == u'0')
            return hex.left(i);
    }
    return hex;
}

QString hex_to_text(const QString &hex)
{
    return QString::fromUtf8(hex_to_bytes(hex));
}

std::optional<Discovery_reply> read_discovery_reply(const QString &reply_hex)
{
    // With the length settled here, the cuts below need no tests of their own; the last one ends
    // at character 70 of 72.
    if (!is_hex(reply_hex, discovery_reply_hex_length))
        return std::nullopt;
    Discovery_reply reply;
    reply.IP_hex = reply_hex.mid(10, 8);
    reply.MAC_hex = reply_hex.mid(18, 12);
    reply.name_hex = reply_hex.mid(38, 32);
    reply.name = hex_to_text(cut_at_null(reply.name_hex));
    return reply;
}

QString name_from_reply(const QString &reply_hex)
{
    return hex_to_text(cut_at_null(reply_hex.mid(38, 32)));
}

QString allocation_from_settings(const QByteArray &settings_hex)
{
    // Anything but "40" counts as static, even a reply too short to hold the pair, so the length
    // has to be checked beforehand.
    return settings_hex.mid(6, 2) == "40" ? QStringLiteral("00") : QStringLiteral("80");
}

std::optional<QString> address_from_settings(const QByteArray &settings_hex, int position)
{
    if (position < 0 || settings_hex.size() < position)
        return std::nullopt;
    // At position 18, "1401a8c0" is turned into "c0a80114" and then into 192.168.1.20. A field cut
    // short fails either here or in hex_to_IP.
    const std::optional<QString> field =
        reverse_IP_bytes(QString::fromLatin1(settings_hex.mid(position, 8)));
    if (!field)
        return std::nullopt;
    const QString address = hex_to_IP(*field);
    if (address.isEmpty())
        return std::nullopt;
    return address;
}

QString make_get_settings_command(const QString &MAC_hex, const QString &username,
                                  const QString &password)
{
    return make_short_command("ff1303", MAC_hex, username, password);
}

QString make_1304_command(const QString &MAC_hex, const QString &username,
                          const QString &password)
{
    return make_short_command("ff1304", MAC_hex, username, password);
}

QString make_setup_command(const Setup_fields &f)
{
    if (!is_hex(f.MAC_hex, 12) || !is_hex(f.name_hex, 2 * name_field_bytes))
        return QString();
    // The value goes into the packet as it stands. Another hex pair such as "12" would still give
    // the right length, so only this test keeps it out.
    if (f.ip_allocation != QLatin1String("00") && f.ip_allocation != QLatin1String("80"))
        return QString();
    for (const QString *credential : {&f.username, &f.password, &f.new_username, &f.new_password}) {
        if (!fits_field(*credential, credential_field_bytes))
            return QString();
    }
    const QString address = address_field(f.new_IP);
    const QString gateway = address_field(f.new_gateway);
    const QString mask = address_field(f.new_mask);
    if (address.isEmpty() || gateway.isEmpty() || mask.isEmpty())
        return QString();

    const QString MAC = f.MAC_hex.toLower();
    // Before the checksum this makes 176 characters. The current credentials stand ahead of the IP
    // settings, the new ones after the name, and the gateway comes before the mask.
    QString packet = QStringLiteral("ff5605") + MAC + text_to_hex_6(f.username)
                     + text_to_hex_6(f.password) + QStringLiteral("093803") + f.ip_allocation
                     + QStringLiteral("2019500002") + address + gateway + mask
                     + f.name_hex.toLower() + text_to_hex_6(f.new_username)
                     + text_to_hex_6(f.new_password) + QStringLiteral("02010000") + MAC
                     + QStringLiteral("100e000001000000");
    packet += checksum(packet);
    return packet.size() == setup_command_hex_length ? packet : QString();
}

} // namespace ketra
