#pragma once

#include "app/brisalon_korvane_quor.h"
#include "app/brisalon_korvane_vasq.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A Vasq or Quor window on the UDP link without the connection set-up: built
// with its set-up dialog closed, told the module's address, and linked by On.
// No discovery runs, so only the switch's port 23 is bound.
class Udp_access
{
public:
    virtual ~Udp_access() = default;
    virtual void set_module_address(const QString &address) = 0;
    virtual void set_tcp_ip(bool tcp_ip) = 0;
    virtual void set_write_enabled(bool enabled) = 0;
};

// A network window whose connection method a test chooses.
template <class Window>
class Udp_window : public Window, public Udp_access
{
public:
    Udp_window() : Window(nullptr) {}
    void set_module_address(const QString &address) override { this->module_address = address; }
    void set_tcp_ip(bool tcp_ip) override { use_tcp_ip = tcp_ip; }
    void set_write_enabled(bool enabled) override { this->write_enabled = enabled; }

protected:
    bool is_TCP_IP() const override { return use_tcp_ip; }

private:
    bool use_tcp_ip = true;
};

// The Quor window for "Quor", else the Vasq window; access, when given, is
// set to the test's handle on it.
inline std::unique_ptr<Main_window> make_udp_window(const QByteArray &model, Udp_access **access = nullptr)
{
    Udp_access *handle = nullptr;
    std::unique_ptr<Main_window> window;
    if (model == "Quor") {
        auto *quor = new Udp_window<Brisalon_Korvane_QUOR>;
        handle = quor;
        window.reset(quor);
    } else {
        auto *vasq = new Udp_window<Brisalon_Korvane_VASQ>;
        handle = vasq;
        window.reset(vasq);
    }
    if (access)
        *access = handle;
    return window;
}
