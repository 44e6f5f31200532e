#include "phases/merge.h"

void MergeFiles() {}
