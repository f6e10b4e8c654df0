/*
 * Takes a clock reading at start and at stop and gives the difference in seconds, cutting 1234.9
 * ms to 1.234.
 */
#include "network/stopwatch.h"

void Stopwatch::start()
{
    start_time = Clock::now();
    running = true;
}

void Stopwatch::stop()
{
    end_time = Clock::now();
    running = false;
}

double Stopwatch::elapsed_seconds() const
{
    const Clock::time_point end = running ? Clock::now() : end_time;
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(end - start_time);
    return double(milliseconds.count()) / 1000.0;
}
