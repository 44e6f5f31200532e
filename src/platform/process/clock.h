// The host's clock: the local time of day, the one clock reading the program makes.
#pragma once

// The local time of day: hour 0..23, minute 0..59, second 0..59 and hundredths 0..99.
void GetTimeOfDay(int& hour, int& minute, int& second, int& hundredths);

// A clock GetTimeOfDay reads instead of the host's, so that a test can set the time.
using TClock = void (*)(int& hour, int& minute, int& second, int& hundredths);
// Installs clock; nullptr puts the host's clock back.
void SetClock(TClock clock);
