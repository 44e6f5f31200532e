#pragma once

// The second phase: lists every distinct key of the base file with its count; true when a key
// repeats.
bool CheckKeyRepetition();
