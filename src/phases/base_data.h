#pragma once

// The first phase: asks for the base file and N (and whether to seed from the clock), then
// writes the base data.
void GenerateBaseData();
// Its work: writes Run.ElementCount generated elements to Run.BaseFile (created, open for
// writing), each told to the run's watch (the dialogue lists it), and closes it.
void WriteBaseData();
