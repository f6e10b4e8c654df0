// The hex and address conversions and the packet builders on arbitrary texts:
// no crash, and a builder's packet is whole or absent.

#include "network/ketra_packets.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Runs one input through the ketra conversions and then the packet builders, aborting the process
// on the first property that fails. The first text read feeds the text conversions; later reads
// fill the builder fields, so the order of the reads fixes which input bytes become which field.
// Conversions are checked by round trips and lengths, and each packet goes through one shared
// check of size, hex and checksum.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

QString text(FuzzedDataProvider &provider)
{
    return QString::fromStdString(provider.ConsumeRandomLengthString(48));
}

void check_packet(const QString &packet, int hex_length)
{
    // Empty is how a builder refuses its fields, so it passes.
    if (packet.isEmpty())
        return;
    require(packet.size() == hex_length);
    const QByteArray bytes = ketra::hex_to_bytes(packet);
    require(bytes.size() == hex_length / 2);
    // The last two digits are the checksum of all the hex before them.
    require(ketra::checksum(packet.left(hex_length - 2)) == packet.right(2));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider provider(data, size);

    const QString any = text(provider);
    const QByteArray bytes = ketra::hex_to_bytes(any);
    // The bytes come back as lower-case digits, "0A" as "0a", hence toLower. An empty result
    // leaves nothing to compare.
    if (!bytes.isEmpty())
        require(ketra::bytes_to_hex(bytes) == any.toLower());
    const QByteArray raw = any.toUtf8();
    require(ketra::hex_to_bytes(ketra::bytes_to_hex(raw)) == raw);

    const QString hex = ketra::IP_to_hex(any);
    if (hex.size() == 8)
        require(ketra::IP_to_hex(ketra::hex_to_IP(hex)) == hex);
    const std::optional<QString> reversed = ketra::reverse_IP_bytes(any);
    // Six characters are enough for a result, five give none.
    require(reversed.has_value() == (any.size() >= 6));
    if (reversed)
        require(reversed->size() <= 8);
    const QString dotted = ketra::hex_to_IP(any);
    if (!dotted.isEmpty())
        require(ketra::IP_to_hex(dotted).size() == 8);
    require(any.startsWith(ketra::cut_at_null(any)));
    ketra::hex_to_text(any);
    const QString sum = ketra::checksum(any);
    require(sum.isEmpty() || sum.size() == 2);
    ketra::byte_to_hex(provider.ConsumeIntegral<int>());

    require(ketra::text_to_hex_6(any).size() >= 12);
    // A text too long for its field is not cut: it gives more than 12 digits, so the length alone
    // tells whether it fitted.
    require((ketra::text_to_hex_6(any).size() == 12) == ketra::fits_field(any, 6));
    require((ketra::text_to_hex_16(any).size() == 32) == ketra::fits_field(any, 16));

    // Valid-looking fields now and then, so the builders get past their checks.
    const bool plausible = provider.ConsumeBool();
    // Six bytes make 12 digits, but fewer once the input runs out.
    const QString MAC = plausible ? ketra::bytes_to_hex(QByteArray::fromStdString(
                                        provider.ConsumeBytesAsString(6)))
                                  : text(provider);
    const QString username = text(provider);
    const QString password = text(provider);
    check_packet(ketra::make_get_settings_command(MAC, username, password),
                 ketra::get_settings_command_hex_length);
    check_packet(ketra::make_1304_command(MAC, username, password),
                 ketra::get_settings_command_hex_length);

    ketra::Setup_fields fields;
    fields.MAC_hex = MAC;
    fields.username = username;
    fields.password = password;
    fields.ip_allocation = plausible ? QStringLiteral("80") : text(provider);
    // The first number goes up to 300, so some addresses have an octet above 255.
    fields.new_IP = plausible ? QStringLiteral("%1.%2.%3.%4")
                                    .arg(provider.ConsumeIntegralInRange(0, 300))
                                    .arg(provider.ConsumeIntegral<uint8_t>())
                                    .arg(provider.ConsumeIntegral<uint8_t>())
                                    .arg(provider.ConsumeIntegral<uint8_t>())
                              : text(provider);
    fields.new_gateway = plausible ? QStringLiteral("10.0.0.1") : text(provider);
    fields.new_mask = plausible ? QStringLiteral("255.255.255.0") : text(provider);
    // Texts reach 48 bytes, so even this name can exceed the 32 digits of a 16-byte field.
    fields.name_hex = plausible ? ketra::text_to_hex_16(text(provider)) : text(provider);
    fields.new_username = text(provider);
    fields.new_password = text(provider);
    check_packet(ketra::make_setup_command(fields), ketra::setup_command_hex_length);
    return 0;
}
