#include "phases/listing.h"

#include "phases/key_check.h"
#include "platform/console/console.h"
#include "platform/run/run.h"

namespace {

constexpr char kSeparator = '\xB1';  // ▒, after a field that is not last on its line
constexpr int kCountWidth = 9;       // N or M, right-aligned above the listing

// The columns of an element line: its number, name, address, phone.
constexpr int kElementNumberWidth = 5;
constexpr int kNameWidth = 25;
constexpr int kAddressWidth = 37;
constexpr int kPhoneWidth = 10;
// A query key takes 6 + 33 + 1 = 40 columns: two share a screen line.
constexpr int kKeyNumberWidth = 6;
constexpr int kKeyWidth = 33;

// Each helper's test is located at its caller's statement, so that every
// write of the listing stops at a place of its own.

// N or M on a line of its own.
void WriteCount(int64_t total, TSite caller = {}) {
  ConWriteInt(total, kCountWidth);
  ConWriteLn();
  CheckIO(caller);
}

// The number that opens an item, in high intensity; the start-up attribute
// follows.
void WriteNumber(int32_t number, int width, TSite caller = {}) {
  SetHighIntensity();
  ConWriteInt(number, width);
  CheckIO(caller);
  RestoreStartupAttribute();
}

// A field right-aligned in width columns, then the separator, or the line
// end after the last field of a line.
void WriteField(const String40& text, int width, bool lastOnLine, TSite caller = {}) {
  ConWrite(text, width);
  if (lastOnLine)
    ConWriteLn();
  else
    ConWriteChar(kSeparator);
  CheckIO(caller);
}

void ListPlanned(void*, TWorkUnit unit, int64_t total) {
  if (unit == TWorkUnit::Elements) WriteCount(total);
  if (unit == TWorkUnit::Keys) WriteCount(total);
}

void ListItemBegun(void*, int32_t number) {
  if (Run.Progress.Unit == TWorkUnit::Keys)
    WriteNumber(number, kKeyNumberWidth);
  else
    WriteNumber(number, kElementNumberWidth);
}

void ListItemPart(void*, TItemPart part, const String40& text) {
  switch (part) {
    case TItemPart::Name:
      return WriteField(text, kNameWidth, false);
    case TItemPart::Address:
      return WriteField(text, kAddressWidth, false);
    case TItemPart::Phone:
      return WriteField(text, kPhoneWidth, true);
    case TItemPart::Key:  // no line end: the screen wraps after two keys
      return WriteField(text, kKeyWidth, false);
  }
}

void ListKeyCount(void*, const String40& key, int32_t count) {
  ConWrite(key, kKeyCheckKeyWidth);
  ConWrite(kKeyCheckCountSeparator);
  CheckIO();
  ConWriteInt(count);
  ConWriteLn();
  CheckIO();
}

}  // namespace

TWorkWatch ScreenListing() {
  TWorkWatch watch;
  watch.Planned = ListPlanned;
  watch.ItemBegun = ListItemBegun;
  watch.ItemWritten = ListItemPart;
  watch.KeyCounted = ListKeyCount;
  return watch;
}
