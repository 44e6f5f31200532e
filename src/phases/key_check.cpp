#include "phases/key_check.h"

bool CheckKeyRepetition() { return false; }
