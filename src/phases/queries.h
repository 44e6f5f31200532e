#pragma once

// The third phase: asks for the query file and M, then writes the queries.
void GenerateQueries();
// Its work: writes QueryCount keys to QueryFile (created, open for writing), first from the base
// data (BaseFile bound, closed), then generated, listed on screen as WorkWatch says; closes both.
void WriteQueries();
