// A whole settings-file load through the real window code: the file dialog
// answered with a file holding the fuzz input, part 1, then part 2 as the
// window's 2000 ms timer would run it, in each of the three windows.

#include "tests/fuzz/switch/window_driver.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzz_windows::start((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int model = input.ConsumeIntegralInRange(0, 2);
    fuzz_windows::windows[model]->run(input, fuzz_windows::Mode::settings_load);
    return 0;
}
