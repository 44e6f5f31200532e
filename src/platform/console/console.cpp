/*
 * Sends each text write through one path: the run's screen model takes the bytes in the current
 * attribute, the backend is told, and the break flag is tested. Key reads test that flag too, so a
 * break takes effect at the next write or read. StartConsole sets the backend and attributes in
 * Run that the rest works on.
 */
#include "platform/console/console.h"

#include "platform/console/pc_keys.h"
#include "platform/process/io_result.h"
#include "platform/process/signals.h"
#include "platform/run/run.h"

namespace {

// The backend of a console started with none: every key is Enter.
struct TNoBackend : TConsoleBackend {
  int ReadKey(const TScreen&) override { return 13; }
};
TNoBackend gNoBackend;

// The console's backend; only a started console is written to or read.
TConsoleBackend& Backend() {
  return *Run.Backend;
}

void WriteItem(const char* bytes, size_t n, int width) {
  // A pending error silences the write, but the break test below still runs. A 3-byte text in
  // width 9 gets 6 blanks; one of 9 or more gets none.
  if (InOutRes == 0) {
    int pad = width > static_cast<int>(n) ? width - static_cast<int>(n) : 0;
    if (pad == 0 && n == 2 && bytes[0] == '\r' && bytes[1] == '\n')
      WriteBytes(Run.Screen, bytes, n, Run.TextAttribute);  // a line end: nothing to pad
    else
      WritePadded(Run.Screen, pad, bytes, n, Run.TextAttribute);
    Backend().Written(std::string_view(bytes, n), width);
    Backend().ScreenChanged(Run.Screen);
  }
  CheckBreak();
}

}  // namespace

void StartConsole(TConsoleBackend* backend, int rows, uint8_t startupAttribute) {
  Run.Backend = backend != nullptr ? backend : &gNoBackend;
  Run.StartupAttribute = startupAttribute & 0x7F;
  Run.TextAttribute = Run.StartupAttribute;
  Run.PendingScanCode = 0;
  BreakPressed = 0;
  InitScreen(Run.Screen, rows, Run.StartupAttribute);
}

// ---- Attributes ----

void SetForeground(int c) {
  // A colour above 15 turns into its low four bits plus the blink bit: 20 (0x14) becomes 0x84, and
  // over attribute 0x17 gives 0x94.
  if (c & 0xF0) c = (c & 0x0F) | 0x80;
  Run.TextAttribute = static_cast<uint8_t>((Run.TextAttribute & 0x70) | c);
}

void SetBackground(int c) {
  Run.TextAttribute = static_cast<uint8_t>((Run.TextAttribute & 0x8F) | ((c & 7) << 4));
}

void SetHighIntensity() {
  Run.TextAttribute |= 0x08;
}

void RestoreStartupAttribute() {
  Run.TextAttribute = Run.StartupAttribute;
}

void ClearScreen() {
  ClearScreen(Run.Screen, Run.TextAttribute);
  Backend().ScreenChanged(Run.Screen);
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
  // Tested after the digit is stored, so that 0 still yields one.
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
  if (Run.PendingScanCode != 0) {
    int scan = Run.PendingScanCode;
    Run.PendingScanCode = 0;
    CheckBreak();
    return scan;
  }
  for (;;) {
    int key = Backend().ReadKey(Run.Screen);
    // Must precede the kNoKey test, which would otherwise wait again after a break.
    CheckBreak();
    if (key == kNoKey || key == kIgnoredKey) continue;
    if (key >= kExtendedKey) {
      // F1 arrives as 256 + 59: this call returns 0, the next one 59.
      Run.PendingScanCode = static_cast<uint8_t>(key - kExtendedKey);
      return 0;
    }
    return key & 0xFF;
  }
}

void PauseTenths(int n) {
  if (n <= 0) return;
  Backend().Flush(Run.Screen);
  Backend().Pause(n);
}

void FlushConsole() {
  Backend().Flush(Run.Screen);
}

void CheckBreak() {
  if (!BreakPressed) return;
  BreakPressed = 0;
  Backend().DiscardKeys();
  // Written straight to the screen model: WriteItem would drop it while an error is pending, and
  // would call back into this function.
  WriteBytes(Run.Screen, "^C\r\n", 4, Run.TextAttribute);
  Backend().Flush(Run.Screen);
  Stop(TStopKind::Break, kExitBreak);
}
