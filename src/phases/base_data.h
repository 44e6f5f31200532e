#pragma once

// The first phase: asks for the base file and N (and whether to seed from the clock), then
// writes the base data.
void GenerateBaseData();
// Its work: writes ElementCount generated elements to BaseFile (created, open for writing), listed
// on screen as WorkWatch says, and closes it.
void WriteBaseData();
