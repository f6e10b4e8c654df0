/*
 * Checks the ketra packet helpers byte for byte: hex conversion, padded text fields, checksums, IP
 * fields, the parsing of discovery and settings replies, and the building of three commands. The
 * helpers at the top put together valid replies and a valid setup record, and the tests compare
 * exact results or spoil a single part and expect a refusal. A test with a slot of the same name
 * plus _data runs once for each row that slot adds. The tests share constant text only, so they
 * need no order, socket or event loop.
 */
#include "network/ketra_packets.h"

#include <QTest>

#include <optional>

using namespace ketra;

// QTest carries column values in its own typed storage, which needs the type registered. The macro
// stands at global scope because it specialises a Qt template.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Six bytes as 12 digits, in lower case because the results are compared as text and bytes_to_hex
// gives lower case.
const QString MAC = QStringLiteral("0a1b2c3d4e5f");
// "Ketra-Module-001": 16 bytes, so the field holds no NUL.
const QString full_name_hex = QStringLiteral("4b657472612d4d6f64756c652d303031");

// Digits 0-9 are the head, 10-17 the address, 18-29 the MAC, 30-37 a fixed part, 38-69 the name
// and 70-71 the last byte. That makes 72 digits, or 36 bytes, only if name_field has 32 digits;
// the helper does not check this.
QString discovery_reply_hex(const QString &name_field)
{
    return QStringLiteral("ff24010000") + QStringLiteral("c0a80114") + MAC
           + QStringLiteral("00010000") + name_field + QStringLiteral("5a");
}

// A 260-byte settings reply with the given allocation byte and the address,
// gateway and mask fields as they travel (last octet first).
QByteArray settings_reply_hex(const char *allocation, const char *fields)
{
    // The allocation byte stands at digit 6 and the ten zeros fill digits 8-17, so the address
    // starts at digit 18, the gateway at 26 and the mask at 34.
    QByteArray hex = QByteArray("ff1303") + allocation + QByteArray(10, '0') + fields;
    // The rest is filled with e, not 0, so that a read past the given fields yields a value no row
    // expects.
    hex.append(QByteArray(settings_reply_hex_length - hex.size(), 'e'));
    return hex;
}

// A record that make_setup_command accepts as it stands. The refusal test changes one field of it,
// so a refusal can only come from that field. The addresses and credentials are plain text, while
// the MAC, the allocation and the name are already hex.
Setup_fields sample_setup()
{
    Setup_fields f;
    f.MAC_hex = MAC;
    f.username = QStringLiteral("admin");
    f.password = QStringLiteral("secret");
    f.ip_allocation = QStringLiteral("80");
    f.new_IP = QStringLiteral("192.168.1.20");
    f.new_gateway = QStringLiteral("192.168.1.1");
    f.new_mask = QStringLiteral("255.255.255.0");
    f.name_hex = full_name_hex;
    f.new_username = QStringLiteral("root");
    f.new_password = QStringLiteral("pw");
    return f;
}

} // namespace

// Qt Test finds the tests through the private slots. It calls a slot ending in _data to fill the
// table of the slot without that ending, and does not run it as a test of its own.
class Tst_ketra_packets : public QObject
{
    Q_OBJECT

private slots:
    void hex_round_trip_data();
    void hex_round_trip();
    void hex_to_bytes_refuses_malformed_text_data();
    void hex_to_bytes_refuses_malformed_text();
    void byte_to_hex_data();
    void byte_to_hex();
    void text_fields_data();
    void text_fields();
    void fits_field_counts_utf8_bytes_data();
    void fits_field_counts_utf8_bytes();
    void checksum_data();
    void checksum();
    void IP_to_hex_data();
    void IP_to_hex();
    void reverse_IP_bytes_data();
    void reverse_IP_bytes();
    void hex_to_IP_data();
    void hex_to_IP();
    void cut_at_null_data();
    void cut_at_null();
    void discovery_reply_fields_data();
    void discovery_reply_fields();
    void discovery_reply_needs_72_hex_digits_data();
    void discovery_reply_needs_72_hex_digits();
    void name_from_short_reply();
    void allocation_from_settings_data();
    void allocation_from_settings();
    void address_from_settings_data();
    void address_from_settings();
    void short_commands_are_byte_exact();
    void short_commands_refuse_what_does_not_fit_data();
    void short_commands_refuse_what_does_not_fit();
    void setup_command_is_byte_exact();
    void setup_command_without_NUL_in_16_byte_name();
    void setup_command_refuses_what_does_not_fit_data();
    void setup_command_refuses_what_does_not_fit();
};

void Tst_ketra_packets::hex_round_trip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("hex");
    QTest::newRow("empty") << QByteArray() << QString();
    // A plain literal streamed into a row is stored as a QString, so it suits the hex column; the
    // bytes column needs a real QByteArray.
    QTest::newRow("discovery request") << discovery_request() << "ff010102";
    QTest::newRow("every nibble") << QByteArray::fromHex("0123456789abcdef") << "0123456789abcdef";
    // The count is given because a literal would end at its first NUL. Zero bytes must survive
    // both directions, since the packets pad their fields with them.
    QTest::newRow("NUL bytes") << QByteArray(3, '\0') << "000000";
}

void Tst_ketra_packets::hex_round_trip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, hex);
    // Both directions are checked on the same row, so an error made alike in both functions cannot
    // cancel out.
    QCOMPARE(bytes_to_hex(bytes), hex);
    QCOMPARE(hex_to_bytes(hex), bytes);
}

// QByteArray::fromHex skips characters that are not hex digits, so passing the text straight to it
// would accept these rows. The last three have an even length, which leaves only a check of each
// character to refuse them.
void Tst_ketra_packets::hex_to_bytes_refuses_malformed_text_data()
{
    QTest::addColumn<QString>("hex");
    QTest::newRow("odd length") << "ff0";
    QTest::newRow("not a digit") << "ffg0";
    QTest::newRow("blank") << "ff 0";
    QTest::newRow("sign") << "-1";
}

void Tst_ketra_packets::hex_to_bytes_refuses_malformed_text()
{
    QFETCH(QString, hex);
    // An empty result also stands for empty input, as the round trip shows, so a caller that must
    // tell the two apart has to look at the text it passed.
    QVERIFY(hex_to_bytes(hex).isEmpty());
}

void Tst_ketra_packets::byte_to_hex_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("hex");
    QTest::newRow("0") << 0 << "00";
    QTest::newRow("5") << 5 << "05";
    QTest::newRow("255") << 255 << "ff";
    // The value is padded to two digits but not reduced to one byte: 0x105 gives three digits. A
    // caller has to bring its value into 0-255 first or the packet's digit pairs shift.
    QTest::newRow("more than a byte") << 0x105 << "105";
}

void Tst_ketra_packets::byte_to_hex()
{
    QFETCH(int, value);
    QFETCH(QString, hex);
    // The namespace is needed because the slot of the same name hides the function inside this
    // class. The same holds for the other qualified calls below.
    QCOMPARE(ketra::byte_to_hex(value), hex);
}

void Tst_ketra_packets::text_fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hex_6");
    QTest::addColumn<QString>("hex_16");
    // Three bytes, 61 62 63, are followed by three zero bytes in the short field and thirteen in
    // the long one.
    QTest::newRow("3 ASCII characters") << "abc" << "616263000000"
                                        << "61626300000000000000000000000000";
    QTest::newRow("empty") << "" << "000000000000" << QString(32, u'0');
    // The six-byte function does not cut: 16 bytes come back as 32 digits. Whoever builds a packet
    // must refuse too long a text beforehand, or the fields behind it move.
    QTest::newRow("16 characters") << "Ketra-Module-001" << "4b657472612d4d6f64756c652d303031"
                                   << full_name_hex;
    // The padding counts bytes, not characters: c3 a4 is one character but leaves only four zero
    // bytes in the short field.
    QTest::newRow("two-byte character") << QString::fromUtf8("\xc3\xa4") << "c3a400000000"
                                        << "c3a40000000000000000000000000000";
}

void Tst_ketra_packets::text_fields()
{
    QFETCH(QString, text);
    QFETCH(QString, hex_6);
    QFETCH(QString, hex_16);
    QCOMPARE(text_to_hex_6(text), hex_6);
    QCOMPARE(text_to_hex_16(text), hex_16);
}

// The limit applies to the UTF-8 form. The rows include texts whose character count fits while
// their byte count does not.
void Tst_ketra_packets::fits_field_counts_utf8_bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("fits");
    QTest::newRow("6 ASCII in 6") << "abcdef" << 6 << true;
    QTest::newRow("7 ASCII in 6") << "abcdefg" << 6 << false;
    QTest::newRow("empty") << "" << 6 << true;
    // The literal is split because b, c, d, e and f are hex digits and would otherwise be read as
    // part of the escape. Two bytes plus five give 7.
    QTest::newRow("6 characters, 7 bytes") << QString::fromUtf8("\xc3\xa4" "bcdef") << 6 << false;
    QTest::newRow("3 characters, 6 bytes") << QString::fromUtf8("\xc3\xa4\xc3\xb6\xc3\xbc") << 6
                                           << true;
    QTest::newRow("16 ASCII in 16") << "Ketra-Module-001" << 16 << true;
    // Fifteen ASCII bytes plus two for the last character make 17, one too many.
    QTest::newRow("16 characters, 17 bytes")
        << QString::fromUtf8("Ketra-Module-00\xc3\xa9") << 16 << false;
    // QString holds this character as two UTF-16 units, so its size() is 2, neither the one
    // character nor the four bytes that count.
    QTest::newRow("one character, 4 bytes") << QString::fromUtf8("\xf0\x9f\x98\x80") << 4 << true;
}

void Tst_ketra_packets::fits_field_counts_utf8_bytes()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(bool, fits);
    QCOMPARE(fits_field(text, bytes), fits);
}

void Tst_ketra_packets::checksum_data()
{
    QTest::addColumn<QString>("packet");
    QTest::addColumn<QString>("sum");
    // 0x10 + 0xf5 = 0x105, of which the low byte 05 is kept. Adding the leading ff as well would
    // give 04.
    QTest::newRow("FF 10 F5") << "ff10f5" << "05";
    QTest::newRow("first byte only") << "ff" << "00";
    // The first byte is left out by its position, not because it is ff.
    QTest::newRow("the first byte is not added") << "0101" << "01";
    // 13 + 03 is 16, the six MAC bytes bring it to 151, and 61 + 62 + 63 to 277, all in hex; the
    // low byte is 77. The padding adds nothing.
    QTest::newRow("read-settings request")
        << "ff13030a1b2c3d4e5f616263000000000000000000" << "77";
    QTest::newRow("upper case") << "FF10F5" << "05";
    // Text that is no whole number of bytes, or no hex, gives an empty string, which cannot be
    // taken for a sum because a sum has two digits.
    QTest::newRow("odd length") << "ff10f" << "";
    QTest::newRow("not hex") << "ff10zz" << "";
}

void Tst_ketra_packets::checksum()
{
    QFETCH(QString, packet);
    QFETCH(QString, sum);
    QCOMPARE(ketra::checksum(packet), sum);
}

void Tst_ketra_packets::IP_to_hex_data()
{
    QTest::addColumn<QString>("dotted");
    QTest::addColumn<QString>("hex");
    // Each part becomes two digits in the order written: 192 is c0, 168 is a8, 1 is 01 and 20 is
    // 14. The octets are not turned round here.
    QTest::newRow("192.168.1.20") << "192.168.1.20" << "c0a80114";
    QTest::newRow("zeros") << "0.0.0.0" << "00000000";
    QTest::newRow("255s") << "255.255.255.255" << "ffffffff";
    // A leading zero does not mean octal: 010 is ten, hence 0a.
    QTest::newRow("leading zeros") << "010.001.0.9" << "0a010009";
    QTest::newRow("part above 255") << "192.168.1.300" << "";
    QTest::newRow("empty part") << "192..1.20" << "";
    QTest::newRow("trailing dot") << "192.168.1.20." << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("leading blank") << " 192.168.1.20" << "";
    QTest::newRow("failed read") << "-1" << "";
    // The part would be 192 and in range; it is the fourth digit that is refused.
    QTest::newRow("four digits") << "0192.168.1.20" << "";
    // The result has two digits per part, however many parts there are. A caller that needs a
    // whole address must check for eight digits, and make_setup_command is tested below for doing
    // so.
    QTest::newRow("three parts are not counted here") << "1.2.3" << "010203";
}

void Tst_ketra_packets::IP_to_hex()
{
    QFETCH(QString, dotted);
    QFETCH(QString, hex);
    QCOMPARE(ketra::IP_to_hex(dotted), hex);
}

void Tst_ketra_packets::reverse_IP_bytes_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<std::optional<QString>>("reversed");
    QTest::newRow("192.168.1.20") << "c0a80114" << std::optional<QString>("1401a8c0");
    // The order of the bytes is turned round, not that of the digits, and any four-byte length is
    // not insisted on: c0 a8 01 becomes 01 a8 c0.
    QTest::newRow("6 characters") << "c0a801" << std::optional<QString>("01a8c0");
    // Half a byte and empty text give no value at all, unlike the helpers above that report a
    // refusal by an empty string.
    QTest::newRow("5 characters") << "c0a80" << std::optional<QString>();
    QTest::newRow("empty") << "" << std::optional<QString>();
}

void Tst_ketra_packets::reverse_IP_bytes()
{
    QFETCH(QString, hex);
    QFETCH(std::optional<QString>, reversed);
    QCOMPARE(ketra::reverse_IP_bytes(hex), reversed);
}

void Tst_ketra_packets::hex_to_IP_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("dotted");
    QTest::newRow("192.168.1.20") << "c0a80114" << "192.168.1.20";
    // The function reads the bytes from left to right and knows nothing of the settings reply's
    // order. A field from that reply has to go through reverse_IP_bytes first, or the address
    // comes out backwards as here.
    QTest::newRow("as the settings reply holds it") << "1401a8c0" << "20.1.168.192";
    QTest::newRow("upper case") << "C0A80114" << "192.168.1.20";
    // Exactly eight digits are accepted, although IP_to_hex can produce six.
    QTest::newRow("6 characters") << "c0a801" << "";
    QTest::newRow("10 characters") << "c0a8011400" << "";
    QTest::newRow("not hex") << "c0a8011g" << "";
}

void Tst_ketra_packets::hex_to_IP()
{
    QFETCH(QString, hex);
    QFETCH(QString, dotted);
    QCOMPARE(ketra::hex_to_IP(hex), dotted);
}

void Tst_ketra_packets::cut_at_null_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("cut");
    QTest::newRow("name and padding") << "4465736b000000" << "4465736b";
    QTest::newRow("no NUL") << full_name_hex << full_name_hex;
    QTest::newRow("all NUL") << "0000" << "";
    // The bytes are a0 and 0b. The two zeros in the middle belong to different bytes, so the
    // search for the NUL must step by whole pairs.
    QTest::newRow("00 across a pair boundary") << "a00b" << "a00b";
    // The bytes are 41 00 42 00 00; the text ends at the first NUL and what follows is dropped,
    // even where it is not zero.
    QTest::newRow("first of several") << "4100420000" << "41";
    QTest::newRow("empty") << "" << "";
}

void Tst_ketra_packets::cut_at_null()
{
    QFETCH(QString, hex);
    QFETCH(QString, cut);
    QCOMPARE(ketra::cut_at_null(hex), cut);
}

// Each name field is 32 digits long, for example 8 + 24 for the padded one, because
// discovery_reply_hex relies on it.
void Tst_ketra_packets::discovery_reply_fields_data()
{
    QTest::addColumn<QString>("name_field");
    QTest::addColumn<QString>("name");
    QTest::newRow("16 bytes without NUL") << full_name_hex << "Ketra-Module-001";
    QTest::newRow("padded") << QStringLiteral("4465736b") + QString(24, u'0') << "Desk";
    QTest::newRow("all NUL") << QString(32, u'0') << "";
    QTest::newRow("UTF-8") << QStringLiteral("c3a4") + QString(28, u'0')
                           << QString::fromUtf8("\xc3\xa4");
}

void Tst_ketra_packets::discovery_reply_fields()
{
    QFETCH(QString, name_field);
    QFETCH(QString, name);
    const QString text = discovery_reply_hex(name_field);
    // Checks the helper itself first, so that a wrong length is not mistaken for a parser error.
    QCOMPARE(text.size(), discovery_reply_hex_length);
    const std::optional<Discovery_reply> reply = read_discovery_reply(text);
    // The accesses below need a value in the optional; on failure the macro leaves the function
    // before they are reached.
    QVERIFY(reply);
    QCOMPARE(reply->IP_hex, QStringLiteral("c0a80114"));
    QCOMPARE(reply->address(), QStringLiteral("192.168.1.20"));
    QCOMPARE(reply->MAC_hex, MAC);
    // The raw field keeps its padding, whereas the decoded name ends at the first NUL.
    QCOMPARE(reply->name_hex, name_field);
    QCOMPARE(reply->name, name);
    QCOMPARE(name_from_reply(text), name);
}

void Tst_ketra_packets::discovery_reply_needs_72_hex_digits_data()
{
    QTest::addColumn<QString>("text");
    const QString good = discovery_reply_hex(full_name_hex);
    QTest::newRow("71") << good.left(71);
    QTest::newRow("74") << good + QStringLiteral("00");
    // Eight more digits turn the 36 bytes into 40.
    QTest::newRow("40 bytes") << good + QStringLiteral("00000000");
    // The length stays 72 and digit 20 lies inside the MAC, so only a check of the characters can
    // refuse this text. The copy is needed because replace() changes the string it is called on.
    QTest::newRow("not hex") << QString(good).replace(20, 1, u'x');
    QTest::newRow("empty") << QString();
}

void Tst_ketra_packets::discovery_reply_needs_72_hex_digits()
{
    QFETCH(QString, text);
    QVERIFY(!read_discovery_reply(text));
}

// The name starts at digit 38, so 46 digits hold its first eight, 4b657472, which read Ketr.
// Unlike read_discovery_reply, this function does not insist on the full length.
void Tst_ketra_packets::name_from_short_reply()
{
    // What a short text holds of the name field, and nothing past its end.
    QCOMPARE(name_from_reply(discovery_reply_hex(full_name_hex).left(46)), QStringLiteral("Ketr"));
    // The text ends long before digit 38, which gives an empty name, not a failure.
    QCOMPARE(name_from_reply(QStringLiteral("ff")), QString());
}

// The reply and the setup command code the allocation differently: 40 in the reply becomes 00, and
// the other values become 80.
void Tst_ketra_packets::allocation_from_settings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("allocation");
    QTest::newRow("0x40 is DHCP") << settings_reply_hex("40", "") << "00";
    QTest::newRow("0x00") << settings_reply_hex("00", "") << "80";
    QTest::newRow("0x80") << settings_reply_hex("80", "") << "80";
    // Bit 0x40 is set here too, yet the result is 80: the whole byte is compared, not the bit.
    QTest::newRow("0x41") << settings_reply_hex("41", "") << "80";
    // Without the byte at digit 6 the result falls back to 80, so the caller cannot tell a short
    // reply from a static allocation.
    QTest::newRow("too short") << QByteArray("ff1303") << "80";
}

void Tst_ketra_packets::allocation_from_settings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, allocation);
    QCOMPARE(ketra::allocation_from_settings(settings), allocation);
}

void Tst_ketra_packets::address_from_settings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("position");
    QTest::addColumn<std::optional<QString>>("address");
    // The adjacent literals join into one text of 24 digits: address, gateway and mask, each with
    // its last octet first.
    const QByteArray reply = settings_reply_hex("00", "1401a8c0" "0101a8c0" "00ffffff");
    QTest::newRow("address") << reply << settings_address_position
                             << std::optional<QString>("192.168.1.20");
    QTest::newRow("gateway") << reply << settings_gateway_position
                             << std::optional<QString>("192.168.1.1");
    QTest::newRow("mask") << reply << settings_mask_position
                          << std::optional<QString>("255.255.255.0");
    // Eight digits end before the field at digit 18, so the position must be checked against the
    // length before anything is read.
    QTest::newRow("refusal") << QByteArray("ff130301") << settings_address_position
                             << std::optional<QString>();
    QTest::newRow("empty") << QByteArray() << settings_mask_position << std::optional<QString>();
    // The address takes digits 18-25. A text of 24 digits holds six of them and gives no value;
    // the row below, with 26, holds exactly enough.
    QTest::newRow("field cut short") << reply.left(24) << settings_address_position
                                     << std::optional<QString>();
    QTest::newRow("field just held") << reply.left(26) << settings_address_position
                                     << std::optional<QString>("192.168.1.20");
}

void Tst_ketra_packets::address_from_settings()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, position);
    QFETCH(std::optional<QString>, address);
    QCOMPARE(ketra::address_from_settings(settings, position), address);
}

void Tst_ketra_packets::short_commands_are_byte_exact()
{
    // The missing password still fills its six bytes with zeros, so the checksum stays at the same
    // place. The sum is the 77 worked out in the checksum rows.
    QCOMPARE(make_get_settings_command(MAC, QStringLiteral("abc"), QString()),
             QStringLiteral("ff13030a1b2c3d4e5f61626300000000000000000077"));
    QCOMPARE(make_get_settings_command(MAC, QStringLiteral("admin"), QStringLiteral("secret")),
             QStringLiteral("ff13030a1b2c3d4e5f61646d696e00736563726574e0"));
    // Only the command byte differs from the packet above, 04 for 03, and so the checksum is one
    // higher, e1 for e0.
    QCOMPARE(make_1304_command(MAC, QStringLiteral("admin"), QStringLiteral("secret")),
             QStringLiteral("ff13040a1b2c3d4e5f61646d696e00736563726574e1"));
}

void Tst_ketra_packets::short_commands_refuse_what_does_not_fit_data()
{
    QTest::addColumn<QString>("MAC_hex");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::newRow("no MAC (module never found)") << "" << "admin" << "secret";
    QTest::newRow("MAC of 5 bytes") << "0a1b2c3d4e" << "admin" << "secret";
    // Twelve characters, so the length alone would pass it.
    QTest::newRow("MAC not hex") << "0a1b2c3d4e5z" << "admin" << "secret";
    QTest::newRow("user name of 7 bytes") << MAC << "abcdefg" << "secret";
    // The split literal keeps the c of cret out of the hex escape. Two bytes for the accented
    // letter plus five make 7.
    QTest::newRow("password of 6 characters, 7 bytes")
        << MAC << "admin" << QString::fromUtf8("s\xc3\xa9" "cret");
}

void Tst_ketra_packets::short_commands_refuse_what_does_not_fit()
{
    QFETCH(QString, MAC_hex);
    QFETCH(QString, username);
    QFETCH(QString, password);
    // A refusal is an empty string and never a shortened packet, so a caller must test for it
    // before sending.
    QCOMPARE(make_get_settings_command(MAC_hex, username, password), QString());
    QCOMPARE(make_1304_command(MAC_hex, username, password), QString());
}

void Tst_ketra_packets::setup_command_is_byte_exact()
{
    // Offsets: MAC 3, credentials 9 and 15, 09 38 03, allocation 24,
    // 20 19 50 00 02, address 30, gateway 34, mask 38 (last octet first),
    // name 42, new credentials 58 and 64, 02 01 00 00, MAC 74, fixed tail 80,
    // checksum 88.
    const QString expected = QStringLiteral(
        "ff5605" "0a1b2c3d4e5f" "61646d696e00" "736563726574" "093803" "80" "2019500002"
        "1401a8c0" "0101a8c0" "00ffffff" "4b657472612d4d6f64756c652d303031" "726f6f740000"
        "707700000000" "02010000" "0a1b2c3d4e5f" "100e000001000000" "a8");
    // Counts the digits of the expected text itself, so that a slip in typing it shows up as a
    // length and not as a long text difference.
    QCOMPARE(expected.size(), setup_command_hex_length);
    QCOMPARE(make_setup_command(sample_setup()), expected);

    Setup_fields dhcp = sample_setup();
    dhcp.ip_allocation = QStringLiteral("00");
    const QString packet = make_setup_command(dhcp);
    // Byte 24 starts at digit 48.
    QCOMPARE(packet.mid(48, 2), QStringLiteral("00"));
    // The checksum covers the 88 bytes before it, which are 176 digits, and not itself. It is
    // computed anew because the changed allocation byte changes it.
    QCOMPARE(packet.right(2), ketra::checksum(packet.left(176)));
}

// A name of 16 bytes leaves no room for a NUL, and none may be added: the new user name has to
// start right behind it, at byte 58.
void Tst_ketra_packets::setup_command_without_NUL_in_16_byte_name()
{
    Setup_fields f = sample_setup();
    f.name_hex = text_to_hex_16(QStringLiteral("Ketra-Module-001"));
    const QByteArray packet = hex_to_bytes(make_setup_command(f));
    // A refused command would convert to zero bytes, so this also shows that the full name was
    // accepted.
    QCOMPARE(packet.size(), 89);
    QCOMPARE(packet.mid(42, 16), QByteArray("Ketra-Module-001"));
    // The explicit size keeps the two NULs, at which a plain literal would be cut.
    QCOMPARE(packet.mid(58, 6), QByteArray("root\0\0", 6));
}

void Tst_ketra_packets::setup_command_refuses_what_does_not_fit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("address part above 255") << "new_IP" << "192.168.1.300";
    QTest::newRow("address with an empty part") << "new_IP" << "192..1.20";
    QTest::newRow("empty address") << "new_IP" << "";
    // IP_to_hex accepts this and returns six digits, so the command has to check the length as
    // well. The five parts of the next row give ten digits.
    QTest::newRow("address of three parts") << "new_IP" << "192.168.1";
    QTest::newRow("gateway of five parts") << "new_gateway" << "192.168.1.1.1";
    QTest::newRow("failed mask read") << "new_mask" << "-1";
    QTest::newRow("no allocation") << "ip_allocation" << "";
    // Two characters, as a valid allocation has, but not hex.
    QTest::newRow("allocation -1") << "ip_allocation" << "-1";
    QTest::newRow("no MAC") << "MAC_hex" << "";
    QTest::newRow("no name field") << "name_hex" << "";
    // 34 digits instead of 32. The name arrives as hex, so the command has to check the field's
    // length itself.
    QTest::newRow("name field of 17 bytes") << "name_hex" << full_name_hex + "41";
    QTest::newRow("new user name of 7 bytes") << "new_username" << QString::fromUtf8("\xc3\xa4" "bcdef");
    QTest::newRow("new password of 7 bytes") << "new_password" << "abcdefg";
    QTest::newRow("current user name of 7 bytes") << "username" << "abcdefg";
}

void Tst_ketra_packets::setup_command_refuses_what_does_not_fit()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    Setup_fields f = sample_setup();
    // Maps the names used in the rows to the members of the local record, so one function can
    // spoil whichever field a row names. The pointers hold only while f lives.
    const QHash<QString, QString *> fields{
        {"MAC_hex", &f.MAC_hex},           {"username", &f.username},
        {"ip_allocation", &f.ip_allocation}, {"new_IP", &f.new_IP},
        {"new_gateway", &f.new_gateway},   {"new_mask", &f.new_mask},
        {"name_hex", &f.name_hex},         {"new_username", &f.new_username},
        {"new_password", &f.new_password}};
    // For an unknown name value() would return a null pointer, which the next line would write
    // through.
    QVERIFY(fields.contains(field));
    *fields.value(field) = value;
    QCOMPARE(make_setup_command(f), QString());
}

// No application object is made, since these functions work on values alone. The include of the
// moc output below must follow the class, because Q_OBJECT stands in a source file.
QTEST_APPLESS_MAIN(Tst_ketra_packets)
#include "tst_ketra_packets.moc"
