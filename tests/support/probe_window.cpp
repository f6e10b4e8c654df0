/*
 * A comma expression sets the port variable before the base constructor runs, then passes nullptr.
 */
#include "tests/support/probe_window.h"

namespace {

bool use_missing_port()
{
    qputenv("BRISALON_SERIAL_PORTS", "/nonexistent/brisalon-probe-port");
    return true;
}

} // namespace

Probe_window::Probe_window()
    : Brisalon_Korvane_NELO((use_missing_port(), nullptr))
{
}
