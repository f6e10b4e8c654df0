// What the switch sends, through the real window code: serial and UDP
// chunks, the three answers to the query set, the notices and the layout
// re-read, and the settings apply routine for every id. The whole load of a
// settings file, with its file dialog, is fuzz_settings_file_load's.

#include "tests/fuzz/switch/window_driver.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzz_windows::start((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using fuzz_windows::Mode;
    FuzzedDataProvider input(data, size);
    const int model = input.ConsumeIntegralInRange(0, 2);
    const Mode mode = Mode(input.ConsumeIntegralInRange(0, int(Mode::settings_lines)));
    fuzz_windows::windows[model]->run(input, mode);
    return 0;
}
