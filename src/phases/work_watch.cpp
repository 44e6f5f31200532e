/*
 * Defines the one shared WorkWatch, which starts listing with both hooks empty.
 */
#include "phases/work_watch.h"

TWorkWatch WorkWatch;
