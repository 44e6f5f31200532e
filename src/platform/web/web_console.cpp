// The console and the files of the program in a web page.
//
// What crosses to the page (the JavaScript here only hands things over):
//   - page.drawRow(row, html): a changed row of the screen, at every redraw;
//   - page.keyWait(numeric, said): the program waits for a key; numeric when
//     it asks a count, said the text for the live region (web_announce.h);
//   - page.working(): the program has its key and goes on;
//   - page.nextKey(): a promise kept when the page has passed a key the
//     program took (WebKeyEvent returned 1);
//   - page.yield(): a promise kept once the browser has had a turn (painted,
//     delivered events);
//   - page.report(text): text for the report (a scripted run's), in pieces
//     that may end inside a line;
//   - page.progress(line): a progress line to show (a scripted run's);
//   - page.bell(), page.offerFile(name, shown, bytes);
//   - page.ended(code, kind, said): the exit code, how the run ended ("done",
//     "refused", "usage", "error", "break") and the run's last lines for the
//     live region;
//   - page.fileBytesLimit: what the run's files may hold in all, read as
//     they grow.
#include "platform/web/web_console.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "platform/console/console.h"
#include "platform/process/report_output.h"
#include "platform/process/signals.h"
#include "platform/run/run.h"
#include "platform/text/screen_model.h"
#include "platform/web/web_announce.h"
#include "platform/web/web_cells.h"
#include "platform/web/web_files.h"
#include "platform/web/web_keys.h"

namespace {

constexpr double kRedrawIntervalMs = 50;  // about 20 redraws a second while output flows
constexpr int kCallsPerClockRead = 64;    // write statements or units of work
constexpr int kPauseSliceMs = 50;
constexpr size_t kReportBufferSize = 65536;  // the report reaches the page in pieces this large
constexpr const char* kRunFolder = "/home/web_user";
enum : int { kWaitKey = 0, kWaitTurn = 1, kWaitTime = 2 };  // what PageWait waits for

// ---- What crosses to the page ----
// JavaScript, which clang-format would take for C++.
// clang-format off

EM_JS(void, PageDrawRow, (int row, const char* html), {
  Module.page.drawRow(row, UTF8ToString(html));
});
EM_JS(void, PageKeyWait, (int numeric, const char* said), {
  Module.page.keyWait(!!numeric, UTF8ToString(said));
});
EM_JS(void, PageWorking, (), { Module.page.working(); });
EM_JS(void, PageBell, (), { Module.page.bell(); });
// The file's bytes as they lie in the page's memory, not a copy: the run has
// ended, and the page may take them over.
EM_JS(void, PageOfferFile, (const char* path, const char* name, const char* shown), {
  var node = FS.lookupPath(UTF8ToString(path)).node;
  Module.page.offerFile(UTF8ToString(name), UTF8ToString(shown),
                        MEMFS.getFileDataAsTypedArray(node));
});
EM_JS(void, PageReport, (const char* text, size_t n), {
  Module.page.report(UTF8ToString(text, n));
});
EM_JS(void, PageProgress, (const char* line), {
  Module.page.progress(UTF8ToString(line));
});
EM_JS(void, PageEnded, (int code, const char* kind, const char* said), {
  Module.page.ended(code, UTF8ToString(kind), UTF8ToString(said));
});
// The program's one wait (the only import Asyncify may suspend in, so the
// only one that needs the functions on the stack instrumented): the module's
// stack is put aside until the page has passed a key (kWaitKey), the browser
// has had a turn (kWaitTurn) or ms have passed (kWaitTime). A run that ends
// after it goes on leaves the module's stack by the "unwind" exception (the
// run's end, EndWebRun), which ends here as the run does.
EM_JS(void, PageWait, (int what, int ms), {
  Asyncify.handleSleep(function(wakeUp) {
    var waited = what == 0 ? Module.page.nextKey()
               : what == 1 ? Module.page.yield()
               : new Promise(function(done) { setTimeout(done, ms); });
    waited.then(function() {
      try {
        wakeUp();
      } catch (e) {
        if (e !== "unwind") throw e;
      }
    });
  });
});

// The files of the page's memory hold at most page.fileBytesLimit bytes in
// all, as the page says at each growth (the page's disk, whose room changes
// as the page keeps and lets go other runs' files; a browser tab that holds
// far more may be ended by the system without a word). A file that would
// grow past it fails the write with noSpace, as on a full disk, and so does
// one whose larger buffer the browser refuses even at the size it needs.
// Each growth copies the file, and the browser gives a large buffer's pages
// only as they are written: so a file grows at once to 256 MiB (or the room
// left), then by half, never past the limit while the bytes it needs still
// fit; a buffer the browser refuses is asked again at half the size.
EM_JS(void, GuardFileGrowth, (int noSpace), {
  function used(node) {
    if (FS.isFile(node.mode)) return node.usedBytes;
    if (!FS.isDir(node.mode) || !node.contents) return 0;
    var bytes = 0;
    for (var name in node.contents) bytes += used(node.contents[name]);
    return bytes;
  }
  MEMFS.expandFileStorage = function(node, needed) {
    var old = node.contents;
    var capacity = old ? old.length : 0;
    if (capacity >= needed) return;
    var room = Module.page.fileBytesLimit - (used(FS.root) - node.usedBytes);
    if (needed > room) throw new FS.ErrnoError(noSpace);
    var size = Math.floor(Math.min(Math.max(needed, capacity < 268435456 ? 268435456 : capacity * 1.5), room));
    var contents = null;
    while (contents === null) {
      try {
        contents = new Uint8Array(size);
      } catch (e) {
        if (!(e instanceof RangeError)) throw e;
        if (size <= needed) throw new FS.ErrnoError(noSpace);
        size = Math.max(needed, Math.floor(size / 2));
      }
    }
    if (node.usedBytes > 0) contents.set(old.subarray(0, node.usedBytes), 0);
    node.contents = contents;
  };
});

// clang-format on

// ---- The page's own state ----

struct TDrawnRow {
  bool Valid = false;
  int CursorCol = -1;
  TCell Cells[TScreen::kColumns];
};

// When the browser last had a turn, and whether it is due one.
struct TYieldClock {
  int CallsToClockRead = kCallsPerClockRead;
  double Last = 0;

  // Cheap: the clock is read only every so many calls.
  bool Due() {
    if (--CallsToClockRead > 0) return false;
    CallsToClockRead = kCallsPerClockRead;
    return DueNow();
  }
  // For calls that come seldom: the clock read at each.
  bool DueNow() const { return emscripten_get_now() - Last >= kRedrawIntervalMs; }
  void Had() { Last = emscripten_get_now(); }
};

// What the page shows and has taken: the adapter's state, apart from the
// run's (the screen model is the run record's).
struct TPage {
  bool ConsoleStarted = false;
  bool TakingKeys = false;
  TDrawnRow Drawn[kStandardRows];
  uint64_t DrawnBells = 0;
  std::string Html;                   // the row being handed over, kept for its room
  std::deque<int> Keys;               // taken from the page, not yet read
  char KeyText[2 * kWebKeyTextSize];  // the key event's texts, written by the page
  TScreenSeen Seen;                   // the screen at the last key wait
  std::vector<std::string> CountPrompts;
  std::string ProgressStep;  // the last progress line's step: its text before the colon
  TYieldClock YieldClock;
};
TPage gPage;

// ---- Drawing ----

// Hands over every row that differs from what the page shows.
void Draw(const TScreen& s, bool showCursor) {
  for (int r = 0; r < s.Rows && r < kStandardRows; ++r) {
    const TCell* row = s.Row(r);
    int cursor = showCursor && r == s.CursorRow ? s.CursorCol : -1;
    TDrawnRow& drawn = gPage.Drawn[r];
    if (drawn.Valid && drawn.CursorCol == cursor &&
        std::memcmp(drawn.Cells, row, sizeof drawn.Cells) == 0)
      continue;
    gPage.Html.clear();
    AppendRowHtml(row, cursor, gPage.Html);
    PageDrawRow(r, gPage.Html.c_str());
    std::memcpy(drawn.Cells, row, sizeof drawn.Cells);
    drawn.CursorCol = cursor;
    drawn.Valid = true;
  }
  if (s.Bells != gPage.DrawnBells) {
    gPage.DrawnBells = s.Bells;
    PageBell();
  }
}

// ---- Yielding ----

// The browser paints what was handed over and delivers the keys typed
// meanwhile.
void Yield() {
  PageWait(kWaitTurn, 0);
  gPage.YieldClock.Had();
}

// ---- The console backend ----

struct TWebConsole : TConsoleBackend {
  int ReadKey(const TScreen& screen) override {
    for (;;) {
      if (BreakPressed) return kNoKey;
      if (!gPage.Keys.empty()) {
        int key = gPage.Keys.front();
        gPage.Keys.pop_front();
        return key;
      }
      Draw(screen, true);
      bool numeric = CursorAfterPrompt(screen, gPage.CountPrompts);
      PageKeyWait(numeric, KeyWaitAnnouncement(screen, gPage.Seen).c_str());
      PageWait(kWaitKey, 0);
      PageWorking();
      gPage.YieldClock.Had();
    }
  }

  void ScreenChanged(const TScreen& screen) override {
    if (!gPage.YieldClock.Due()) return;
    Draw(screen, true);
    Yield();
  }

  void Flush(const TScreen& screen) override {
    Draw(screen, true);
    Yield();
  }

  // Ends early for the break key.
  void Pause(int tenths) override {
    double end = emscripten_get_now() + tenths * 100.0;
    for (double left; !BreakPressed && (left = end - emscripten_get_now()) > 0;)
      PageWait(kWaitTime, left < kPauseSliceMs ? static_cast<int>(left) + 1 : kPauseSliceMs);
    gPage.YieldClock.Had();
  }

  void DiscardKeys() override { gPage.Keys.clear(); }
};

TWebConsole gConsole;

// ---- The end of a run ----

void OfferWrittenFiles() {
  for (const TWrittenFile& file : ListWrittenFiles("/", kRunFolder, {"/dev", "/proc"}))
    PageOfferFile(file.Path.c_str(), file.Name.c_str(), file.Shown.c_str());
}

// How the run ended, as the page names it: from the stop's kind. A page has
// no signals and no terminal to fail to start on: those ends cannot come
// here, and would be named as errors.
const char* EndName(TStopKind kind) {
  switch (kind) {
    case TStopKind::Normal:
      return "done";
    case TStopKind::Refusal:
      return "refused";
    case TStopKind::UsageError:
      return "usage";
    case TStopKind::Break:
      return "break";
    case TStopKind::RunTimeError:
    case TStopKind::FailedStart:
    case TStopKind::Termination:
    case TStopKind::Signal:
    case TStopKind::Fatal:
      break;
  }
  return "error";
}

}  // namespace

void StartWebRun() {
  mkdir(kRunFolder, 0777);
  if (chdir(kRunFolder) != 0) std::perror(kRunFolder);
  GuardFileGrowth(ENOSPC);
}

void StartWebConsole(std::vector<std::string> countPrompts) {
  gPage.CountPrompts = std::move(countPrompts);
  gPage.Html.reserve(8192);
  StartConsole(&gConsole);
  gPage.ConsoleStarted = true;
  gPage.TakingKeys = true;
  Draw(Run.Screen, true);
}

void EndWebRun(TStopKind kind, int code, std::string_view report) {
  gPage.TakingKeys = false;
  std::string said;
  if (gPage.ConsoleStarted) {
    if (!report.empty()) WriteBytes(Run.Screen, report.data(), report.size(), kStandardAttribute);
    Draw(Run.Screen, false);
    said = EndAnnouncement(Run.Screen, gPage.Seen);
  } else {
    WriteReport(report);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  OfferWrittenFiles();
  PageEnded(code, EndName(kind), said.c_str());
  // Nothing more runs: the module's stack is left at once, from wherever the
  // stop came (no function needs to be ready to be put aside for it), and a
  // new run is a new module.
  emscripten_unwind_to_js_event_loop();
}

void RepaintPage(void*, int64_t) {
  if (!gPage.YieldClock.Due()) return;
  if (gPage.ConsoleStarted) Draw(Run.Screen, true);
  Yield();
}

void ShowWebProgress(const char* line) {
  std::string_view text = line;
  std::string_view now = text.substr(0, text.find(':'));
  PageProgress(line);
  if (now != gPage.ProgressStep || gPage.YieldClock.DueNow()) Yield();
  gPage.ProgressStep = now;
}

FILE* OpenWebReport() {
  cookie_io_functions_t io{};
  io.write = [](void*, const char* bytes, size_t n) -> ssize_t {
    PageReport(bytes, n);
    return static_cast<ssize_t>(n);
  };
  FILE* report = fopencookie(nullptr, "w", io);
  if (report != nullptr) std::setvbuf(report, nullptr, _IOFBF, kReportBufferSize);
  return report != nullptr ? report : stdout;
}

int WebKeyEvent(const char* key, const char* code, int modifiers) {
  if (!gPage.TakingKeys) return 0;
  int decoded = DecodeWebKey(key, code, static_cast<unsigned>(modifiers));
  if (decoded == kIgnoredKey) return 0;
  if (decoded == kWebBreak)
    BreakPressed = 1;
  else
    gPage.Keys.push_back(decoded);
  return 1;
}

char* WebKeyText() {
  return gPage.KeyText;
}
