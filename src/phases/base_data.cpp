#include "phases/base_data.h"

void GenerateBaseData() {}
