#pragma once

// The third phase: writes the query file of M keys, first from the base data, then generated.
void GenerateQueries();
