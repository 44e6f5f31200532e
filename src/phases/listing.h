// The dialogue's watch: the work listed on the console as it goes, as the
// phases' screens show it: the base data's count and elements, the key
// check's keys with their counts, the query count and keys. Every write is
// tested right after it, each at a place of its own.
#pragma once

#include "platform/run/work_watch.h"

// The listing's events; the rest of the watch is left empty.
TWorkWatch ScreenListing();
