#include "generator/record_generator.h"

#include "generator/random_source.h"
#include "generator/vocabulary.h"
#include "platform/text/cp852.h"

namespace {

// The share of married women's names among all names, and among those the
// share of the form that keeps her own surname.
constexpr double kMarriedShare = 0.14;
constexpr double kOwnSurnameShare = 0.2;

// Marks the husband's name of a married woman; it is joined to the word it
// follows, with no blank.
constexpr auto kWifeSuffix = Cp852("né");

constexpr int kMaxHouseNumber = 100;

// Appends 0 <= n <= 999 in decimal, without leading zeros.
void AppendNumber(String40& text, int n) {
  if (n >= 100) text.Append(static_cast<char>('0' + n / 100));
  if (n >= 10) text.Append(static_cast<char>('0' + n / 10 % 10));
  text.Append(static_cast<char>('0' + n % 10));
}

}  // namespace

String40 GenerateName() {
  String40 name = Surnames[RandomBelow(kSurnameCount) + 1];
  if (RandomFraction() < kMarriedShare) {
    if (RandomFraction() < kOwnSurnameShare) {
      // Husband's surname with the suffix, then her own surname and a woman's name.
      int ownSurname = static_cast<int>(RandomBelow(kSurnameCount)) + 1;
      int firstName = static_cast<int>(RandomBelow(kWomensFirstNameCount)) + 1;
      name.Append(kWifeSuffix);
      name.Append(' ');
      name.Append(Surnames[ownSurname]);
      name.Append(' ');
      name.Append(FirstNames[firstName]);
    } else {
      // Husband's surname and his first name with the suffix.
      int firstName = static_cast<int>(RandomBelow(kFirstNameCount - kWomensFirstNameCount)) +
                      kWomensFirstNameCount + 1;
      name.Append(' ');
      name.Append(FirstNames[firstName]);
      name.Append(kWifeSuffix);
    }
  } else {
    name.Append(' ');
    name.Append(FirstNames[RandomBelow(kFirstNameCount) + 1]);
  }
  return name;
}

String40 GenerateAddress() {
  String40 address = Streets[RandomBelow(kStreetCount) + 1];
  const String40& kind = StreetKinds[RandomBelow(kStreetKindCount)];
  int houseNumber = static_cast<int>(RandomBelow(kMaxHouseNumber)) + 1;
  address.Append(' ');
  address.Append(kind);
  address.Append(' ');
  AppendNumber(address, houseNumber);
  return address;
}

String40 GeneratePhone() {
  // Six digits are drawn first; the leading digit, never '0', is drawn last.
  String40 phone;
  phone.Len = 7;
  for (int i = 1; i <= 6; ++i) phone.Ch[i] = static_cast<char>('0' + RandomBelow(10));
  phone.Ch[0] = static_cast<char>('1' + RandomBelow(9));
  return phone;
}
