/*
 * Edits one typed line in place over the caller's buffer and echoes each change itself. Keys work
 * only at the end of the line: removing lowers Len and leaves the bytes, so a recall can take them
 * back by raising Len again. Enter closes the line, and the next call on the same buffer starts at
 * Len 0 over what it left.
 */
#include "dialogue/line_input.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/run/run.h"

namespace {

constexpr int kKeyCtrlA = 1;
constexpr int kKeyCtrlD = 4;
constexpr int kKeyCtrlF = 6;
constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyCtrlS = 19;
constexpr int kKeyEsc = 27;

constexpr char kCR = 13;
constexpr char kLF = 10;
constexpr std::string_view kRubOut = "\b \b";  // erases the character left of the cursor

void EchoRubOut(int count) {
  if (count <= 0) return;
  std::string echo;
  echo.reserve(kRubOut.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) echo += kRubOut;
  ConWrite(echo);
}

void EchoBytes(const TLineEdit& e, int from) {
  if (e.Len > from)
    ConWrite({reinterpret_cast<const char*>(e.Buf + from), static_cast<size_t>(e.Len - from)});
}

}  // namespace

bool InsertChar(TLineEdit& e, unsigned char c) {
  if (e.Len >= kLineMax) return false;
  e.Buf[e.Len++] = c;
  return true;
}

bool DeleteCharBefore(TLineEdit& e) {
  if (e.Len == 0) return false;
  --e.Len;
  return true;
}

int DeleteAll(TLineEdit& e) {
  int removed = e.Len;
  e.Len = 0;
  return removed;
}

bool RecallChar(TLineEdit& e) {
  if (e.Len >= kLineMax || e.Buf[e.Len] < kFirstGlyph) return false;
  ++e.Len;
  return true;
}

int RecallRest(TLineEdit& e) {
  int from = e.Len;
  // With "abc" left from the last line, typing x and recalling the rest gives "xbc": the CR at
  // index 3 is below kFirstGlyph and stops the loop.
  while (RecallChar(e)) {
  }
  return e.Len - from;
}

int EndLine(TLineEdit& e) {
  e.Buf[e.Len] = kCR;
  e.Buf[e.Len + 1] = kLF;
  // At the full 126 characters CR and LF take bytes 126 and 127, and the count here is 0.
  std::memset(e.Buf + e.Len + 2, 0, static_cast<size_t>(kLineBufSize - e.Len - 2));
  return e.Len + 2;
}

int ReadEditedLine(unsigned char* buf) {
  Run.PendingScanCode = 0;
  TLineEdit e{buf, 0};
  for (;;) {
    int key = ReadKeyNoEcho();
    int before = e.Len;
    switch (key) {
      case 0:  // an extended key: its scan code follows and is dropped
        // Character 0 itself leaves no scan code pending; an unconditional second read would
        // swallow the next key.
        if (Run.PendingScanCode != 0) ReadKeyNoEcho();
        break;
      case kKeyBackspace:
      case kKeyCtrlS:
        if (DeleteCharBefore(e)) EchoRubOut(1);
        break;
      case kKeyEsc:
      case kKeyCtrlA:
        EchoRubOut(DeleteAll(e));
        break;
      case kKeyCtrlD:
        RecallChar(e);
        // The bytes from before to Len are just what the recall added, so a refused recall echoes
        // nothing.
        EchoBytes(e, before);
        break;
      case kKeyCtrlF:
        RecallRest(e);
        EchoBytes(e, before);
        break;
      case kKeyEnter:
        ConWriteLn();
        FlushConsole();  // the line is taken: show it before the work it starts
        return EndLine(e);
      default:  // Ctrl-Z and the other control keys do nothing
        if (key >= kFirstGlyph && InsertChar(e, static_cast<unsigned char>(key)))
          ConWriteChar(static_cast<char>(key));
        break;
    }
  }
}
