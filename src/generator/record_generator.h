// The person record generator: the name, address and telephone number of one
// element, each made of vocabulary words and draws of the shared random
// source. The order and kind of every draw are fixed, so one RandomState
// always yields the same fields.
#pragma once

#include "platform/text/string40.h"

// One element of the base data; Name is its key.
struct TElem {
  String40 Name, Address, Phone;
};

// A person's name: "Surname First", or a married woman's "Husbandné Own First"
// or "Husband Firstné". Costs 3, 5 or 4 draws.
String40 GenerateName();

// "Street kind number", e.g. "Balázs utca 68", house numbers 1..100. Costs 3 draws.
String40 GenerateAddress();

// Seven digits, the first never '0'. Costs 7 draws.
String40 GeneratePhone();
