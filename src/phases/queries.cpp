#include "phases/queries.h"

void GenerateQueries() {}
