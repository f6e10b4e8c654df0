#pragma once

#include "network/ketra_searcher.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QUdpSocket;
namespace ketra {
struct Discovery_reply;
}

// Administers one Ketra module, named by its current IPv4 address. Every
// exchange begins with a discovery that finds the module's reply by that
// address and takes its MAC address and device name from it; the packets are
// broadcast to port 1901 and name the module by its MAC address.
//
// The operations block the calling thread: a discovery takes at least 1.5 s,
// each attempt of a settings read at least 2 s. Failures are logged and shown
// with the texts below; "Bad credentials" is only shown.
//
// A client that has never found its module (no MAC address known) sends
// nothing: its operations fail with "Error in getting data from the Ketra"
// followed by their own message.
class Ketra_client : public Ketra_searcher
{
public:
    static constexpr int default_settings_attempts = 100;

    Ketra_client(const QString &module_IP, const QString &username, const QString &password);
    Ketra_client(const QString &module_IP, const QString &new_IP, const QString &new_mask,
                 const QString &new_gateway, const QString &ip_allocation,
                 const QString &username, const QString &password);
    ~Ketra_client();

    // The settings getters read the module once and then answer from that
    // reply. A read that used up its attempts without an answer is not
    // repeated: the later getters fail at once with their own texts.
    QString get_ip_allocation();  // "00", "80" or "-1"
    QString get_static_IP();      // dotted, or "-1"; also the address the setup writes
    QString get_gateway();        // dotted, or "-1"; also the gateway the setup writes
    QString get_subnet_mask();    // dotted, or "-1"; also the mask the setup writes
    QString get_name();           // the device name, empty when the module was never found

    // Sends the setup packet and then the 1304 packet; 1 or -1.
    int setup_Ketra();

    // Writes new credentials and device name with the present IP settings.
    // -1 without a message when a text's UTF-8 form is longer than its field
    // (6, 6 and 16 bytes): the dialogs say which one.
    int change_username_password_and_name(const QString &new_username_text,
                                          const QString &new_password_text,
                                          const QString &new_name);

    // The same with the module's own device name field kept byte for byte
    // (a name cut inside a character would not survive decoding and encoding).
    int change_username_and_password(const QString &new_username_text,
                                     const QString &new_password_text);

    // The current address of the module with this client's MAC address, or an
    // empty text when it does not answer or the search could not run.
    QString get_IP_after_changing();

    // The module's MAC address as its discovery reply gave it; empty until found.
    QString get_MAC() const { return MAC_hex; }
    // A module whose new address was never learnt: when no reply carries
    // module_IP, the reply with this MAC address is the module's.
    void look_for_MAC(const QString &MAC) { known_MAC_hex = MAC; }

    // Attempts of a settings read; tests lower it so a silent module ends soon.
    void set_settings_attempts(int attempts) { settings_attempts = attempts > 0 ? attempts : 1; }

private:
    int get_data_from_Ketra();
    QString get_settings_from_Ketra();
    QString make_get_settings_command() const;
    QString make_1304_command() const;
    QString make_setup_command();
    QByteArray read_datagrams();
    bool bind_command_socket();
    bool send(const QString &packet_hex);
    int fail_setup();
    int change_credentials(const QString &new_username_text, const QString &new_password_text,
                           const QString *new_name);
    // Takes the module's data from the last reply the test accepts; false when none does.
    bool take_last_reply(const std::function<bool(const ketra::Discovery_reply &)> &is_the_module);
    // The address field at that position of the settings reply, also stored
    // in member; "-1" after the getter's message.
    QString read_address(int position, const char *error_text, QString &member);

    QString module_IP;
    QString new_IP;
    QString new_mask;
    QString new_gateway;
    QString IP_hex;
    QString MAC_hex;
    QString ip_allocation;
    QString name;
    QString name_hex;
    QString new_name_hex;
    QString username;
    QString password;
    QString new_username;
    QString new_password;
    bool use_new_name = false;
    int settings_retries = 0;
    QByteArray settings_hex;
    std::unique_ptr<QUdpSocket> command_socket;

    int settings_attempts = default_settings_attempts;
    bool credentials_refused = false;  // the last read ended with the 4-byte answer
    bool settings_read_failed = false; // a read used up its attempts without an answer
    QString known_MAC_hex;
};
