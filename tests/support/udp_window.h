#pragma once

#include <QString>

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
