#pragma once

// The third phase: asks for the query file and M, then writes the queries.
void GenerateQueries();
// Its work: writes Run.QueryCount keys to Run.QueryFile (created, open for writing), first from
// the base data (Run.BaseFile bound, closed), then generated, each told to the run's watch (the
// dialogue lists it); closes both.
void WriteQueries();
