// Any datagram on port 4242 or on the command socket, through the readers of
// the discovery reply and the settings reply, both as the client stores it
// (hex) and as raw text (what a damaged list could hold).

#include "network/ketra_packets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void read_as_discovery_reply(const QString &text, bool whole_reply)
{
    const std::optional<ketra::Discovery_reply> reply = ketra::read_discovery_reply(text);
    require(reply.has_value() == whole_reply || !whole_reply);
    if (reply) {
        require(reply->IP_hex.size() == 8 && reply->MAC_hex.size() == 12
                && reply->name_hex.size() == 32);
        require(!reply->address().isEmpty());
        require(reply->name == ketra::name_from_reply(text));
    }
    ketra::name_from_reply(text);
}

void read_as_settings_reply(const QByteArray &settings_hex, bool whole_reply)
{
    const QString allocation = ketra::allocation_from_settings(settings_hex);
    require(allocation == QLatin1String("00") || allocation == QLatin1String("80"));
    for (int position : {ketra::settings_address_position, ketra::settings_gateway_position,
                         ketra::settings_mask_position}) {
        const std::optional<QString> address = ketra::address_from_settings(settings_hex, position);
        require(address.has_value() || !whole_reply);
        if (address)
            require(ketra::IP_to_hex(*address).size() == 8);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString reply = ketra::bytes_to_hex(datagram);
    read_as_discovery_reply(reply, size == 36);
    read_as_discovery_reply(QString::fromLatin1(datagram), false);
    read_as_discovery_reply(QString::fromUtf8(datagram), false);

    read_as_settings_reply(datagram.toHex(), size == 260);
    read_as_settings_reply(datagram, false);
    return 0;
}
