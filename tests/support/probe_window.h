#pragma once

#include "app/brisalon_korvane_nelo.h"

// A Nelo window whose receive path a test drives directly. Its port list is
// a path that does not exist, so it opens nothing.
class Probe_window : public Brisalon_Korvane_NELO
{
public:
    Probe_window();
    using Main_window::take_serial_chunk;
    using Main_window::take_udp_chunk;
};
