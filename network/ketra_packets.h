#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The Ketra module's administration packets, as pure functions (Qt Core only,
// so the fuzz build compiles them without widgets or sockets).
//
// Packets are assembled as lower-case hex text, two characters per byte, and
// turned into bytes just before sending; answers are kept as such text, so the
// character position of a field is twice its byte offset. Readers of what the
// network sent check lengths first and never cut past the end.
namespace ketra {

constexpr quint16 module_port = 1901;
constexpr quint16 discovery_port = 4242;

constexpr int discovery_reply_hex_length = 72;       // 36 bytes
constexpr int settings_reply_hex_length = 520;       // 260 bytes
constexpr int refusal_hex_length = 8;                // 4 bytes: credentials refused
constexpr int get_settings_command_hex_length = 44;  // 22 bytes, also the 1304 packet
constexpr int setup_command_hex_length = 178;        // 89 bytes

constexpr int credential_field_bytes = 6;
constexpr int name_field_bytes = 16;

// Character positions of the address fields in a settings reply.
constexpr int settings_address_position = 18;
constexpr int settings_gateway_position = 26;
constexpr int settings_mask_position = 34;

// FF 01 01 02.
QByteArray discovery_request();

// Each byte as two lower-case hex digits.
QString bytes_to_hex(const QByteArray &bytes);

// Two characters per byte; an odd length or a character that is no hex digit
// gives an empty result, so a malformed text can never become a short packet.
QByteArray hex_to_bytes(const QString &hex);

// Lower-case hex digits, at least two (zero-filled).
QString byte_to_hex(int value);

// UTF-8 bytes as hex, then "0" up to 12 (resp. 32) characters. A text whose
// UTF-8 form is longer than the field stays longer: check with fits_field.
QString text_to_hex_6(const QString &text);
QString text_to_hex_16(const QString &text);

// True when the UTF-8 form of the text fits a field of that many bytes. The
// dialogs use it for their "too long" checks, as characters and bytes differ.
bool fits_field(const QString &text, int field_bytes);

// Sum of every byte after the first (0xFF), modulo 256, as two hex digits;
// empty when the text is not whole hex bytes.
QString checksum(const QString &packet_hex);

// "192.168.1.20" -> "c0a80114". Parts are split at every "." (empty parts
// kept); a part that is not one to three decimal digits or lies above 255
// makes the whole result empty. The number of parts is not checked here.
QString IP_to_hex(const QString &dotted);

// The pairs at characters 6-7, 4-5, 2-3 and 0-1, in this order; none for a
// text shorter than 6 characters.
std::optional<QString> reverse_IP_bytes(const QString &hex);

// Exactly 8 hex digits, first pair first, to a dotted address; empty otherwise.
QString hex_to_IP(const QString &hex);

// The text up to the first pair "00" at an even position.
QString cut_at_null(const QString &hex);

// The bytes the hex spells, decoded as UTF-8.
QString hex_to_text(const QString &hex);

// One 36-byte discovery reply, taken apart.
struct Discovery_reply
{
    QString IP_hex;    // first octet first
    QString MAC_hex;   // 12 hex digits
    QString name_hex;  // the 16-byte name field, 32 hex digits
    QString name;      // up to the first NUL
    QString address() const { return hex_to_IP(IP_hex); }
};

// Only a reply of exactly 72 hex digits is read.
std::optional<Discovery_reply> read_discovery_reply(const QString &reply_hex);

// The device name of a reply text (characters 38-69, up to the first NUL);
// whatever part of the field a short text holds.
QString name_from_reply(const QString &reply_hex);

// "00" when characters 6-7 are "40" (DHCP), else "80" (static).
QString allocation_from_settings(const QByteArray &settings_hex);

// The address field at that character position, read last octet first, as a
// dotted address; none when the text does not hold the field.
std::optional<QString> address_from_settings(const QByteArray &settings_hex, int position);

// The builders return the whole packet as hex text, or an empty text when an
// input does not fit its field (MAC not 12 hex digits, a credential longer
// than 6 UTF-8 bytes, an address that does not convert, ...). They never
// return a packet of another length.
QString make_get_settings_command(const QString &MAC_hex, const QString &username,
                                  const QString &password);
QString make_1304_command(const QString &MAC_hex, const QString &username,
                          const QString &password);

struct Setup_fields
{
    QString MAC_hex;
    QString username;       // current credentials, which authorise the packet
    QString password;
    QString ip_allocation;  // "00" (DHCP) or "80" (static)
    QString new_IP;         // dotted
    QString new_gateway;
    QString new_mask;
    QString name_hex;       // the 16-byte name field, 32 hex digits
    QString new_username;   // credentials the module takes
    QString new_password;
};

QString make_setup_command(const Setup_fields &fields);

} // namespace ketra
