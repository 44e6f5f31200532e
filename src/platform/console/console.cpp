/*
 * Turns writes into changes of the one shared Screen and tells the backend about them, and turns
 * backend keys into the codes callers read. The ConWrite functions share WriteItem, which applies
 * the current TextAttribute. A break is a flag that CheckBreak polls after each item written and
 * each key read, so it takes effect at those points.
 */
#include "platform/console/console.h"

#include "platform/process/io_result.h"
#include "platform/process/program_exit.h"

TScreen Screen;
uint8_t TextAttribute = kStandardAttribute;
uint8_t StartupAttribute = kStandardAttribute;
uint8_t PendingScanCode = 0;
volatile std::sig_atomic_t BreakPressed = 0;

namespace {

// Used until a backend is started: every key is Enter.
struct TNoBackend : TConsoleBackend {
  int ReadKey(const TScreen&) override { return 13; }
};
TNoBackend gNoBackend;
TConsoleBackend* gBackend = &gNoBackend;

// While InOutRes holds an error nothing is written, but a break is still noticed. The width is a
// minimum: 42 in width 5 gets a pad of 3, in width 1 none.
void WriteItem(const char* bytes, size_t n, int width) {
  if (InOutRes == 0) {
    int pad = width > static_cast<int>(n) ? width - static_cast<int>(n) : 0;
    if (pad == 0 && n == 2 && bytes[0] == '\r' && bytes[1] == '\n')
      WriteBytes(Screen, bytes, n, TextAttribute);  // a line end: nothing to pad
    else
      WritePadded(Screen, pad, bytes, n, TextAttribute);
    gBackend->Written(std::string_view(bytes, n), width);
    gBackend->ScreenChanged(Screen);
  }
  CheckBreak();
}

}  // namespace

void StartConsole(TConsoleBackend* backend, int rows, uint8_t startupAttribute) {
  gBackend = backend ? backend : &gNoBackend;
  StartupAttribute = startupAttribute & 0x7F;
  TextAttribute = StartupAttribute;
  PendingScanCode = 0;
  BreakPressed = 0;
  InitScreen(Screen, rows, StartupAttribute);
}

// ---- Attributes ----

void SetForeground(int c) {
  // A value with any of bits 4 to 7 set keeps its low four bits and gains bit 7: 0x1C on attribute
  // 0x17 becomes 0x8C and gives 0x9C. A value from 0 to 15 clears bit 7, as the mask 0x70 keeps
  // only the background.
  if (c & 0xF0) c = (c & 0x0F) | 0x80;
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x70) | c);
}

void SetBackground(int c) {
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x8F) | ((c & 7) << 4));
}

void SetHighIntensity() {
  TextAttribute |= 0x08;
}

void RestoreStartupAttribute() {
  TextAttribute = StartupAttribute;
}

void ClearScreen() {
  ClearScreen(Screen, TextAttribute);
  gBackend->ScreenChanged(Screen);
}

// ---- Writing ----

void ConWrite(std::string_view text, int width) {
  WriteItem(text.data(), text.size(), width);
}

void ConWriteChar(char c, int width) {
  WriteItem(&c, 1, width);
}

void ConWriteInt(long long n, int width) {
  // Digits from the right; the magnitude as unsigned, so that the smallest
  // value has one too.
  char buf[24];
  char* at = buf + sizeof buf;
  unsigned long long v = static_cast<unsigned long long>(n);
  if (n < 0) v = 0ull - v;
  do {
    *--at = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (n < 0) *--at = '-';
  WriteItem(at, static_cast<size_t>(buf + sizeof buf - at), width);
}

void ConWriteLn() {
  WriteItem("\r\n", 2, 0);
}

// ---- Keys ----

int ReadKeyNoEcho() {
  // A key from kExtendedKey up takes two calls: the first returns 0 and stores the scan code, the
  // next returns that code without asking the backend.
  if (PendingScanCode != 0) {
    int scan = PendingScanCode;
    PendingScanCode = 0;
    CheckBreak();
    return scan;
  }
  for (;;) {
    int key = gBackend->ReadKey(Screen);
    CheckBreak();
    if (key == kNoKey) continue;
    if (key >= kExtendedKey) {
      PendingScanCode = static_cast<uint8_t>(key - kExtendedKey);
      return 0;
    }
    return key & 0xFF;
  }
}

void PauseTenths(int n) {
  if (n <= 0) return;
  // Flushed first, so that what was written is on view during the pause.
  gBackend->Flush(Screen);
  gBackend->Pause(n);
}

void FlushConsole() {
  gBackend->Flush(Screen);
}

void CheckBreak() {
  if (!BreakPressed) return;
  BreakPressed = 0;
  gBackend->DiscardKeys();
  WriteBytes(Screen, "^C\r\n", 4, TextAttribute);
  gBackend->Flush(Screen);
  ExitProgram(kExitBreak);
}
