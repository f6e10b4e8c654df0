#pragma once

#include <chrono>

// Times the discovery's collection window. A steady clock, so that a change
// of the system time during a search neither ends it early nor stretches it.
struct Stopwatch
{
    using Clock = std::chrono::steady_clock;

    Clock::time_point start_time{};
    Clock::time_point end_time{};
    bool running = false;

    void start();
    void stop();

    // Whole milliseconds, as seconds: up to now while running, else up to stop.
    double elapsed_seconds() const;
};
