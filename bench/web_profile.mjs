// Where a page run's time goes: one form run and one typed dialogue at N
// (M = 1000, merged), each under Chromium's sampling profiler, the page's
// own clock split at the run's end (the program's work, then keeping its
// files), and the profile's samples summed by where they ran: the
// program's WebAssembly, the module's JavaScript file system and glue, its
// Asyncify unwinding and rewinding, the page's own scripts, the browser
// idle (waiting for the files' worker, or painting), garbage collection.
// Usage (after make web): node bench/web_profile.mjs [N]   (default 655,359)
import { withChromiumLine } from "../tests/web/chromium.mjs";
import { openPage, startBrowser, waitForExit } from "../tests/web/page_driver.mjs";

const n = Number(process.argv[2] || 655359);

// The page's clock at the first key or the submission, when the page begins
// keeping the files (the program has ended) and when it shows the exit code.
function pageClock() {
  window.times = {};
  addEventListener("keydown", () => (window.times.start ??= performance.now()), true);
  addEventListener("submit", () => (window.times.start = performance.now()), true);
  addEventListener("DOMContentLoaded", () => {
    for (const id of ["status", "form-status"]) {
      new MutationObserver(() => {
        const element = document.getElementById(id);
        if (element.dataset.state === "storing" || /mentése|Storing/.test(element.textContent)) {
          window.times.storing ??= performance.now();
        }
      }).observe(document.getElementById(id), { childList: true, characterData: true,
        subtree: true, attributes: true });
    }
    for (const id of ["exit-code", "form-exit-code"]) {
      new MutationObserver(() => (window.times.exit ??= performance.now())).observe(
        document.getElementById(id), { childList: true, characterData: true, subtree: true });
    }
  });
}

function category(frame) {
  const name = frame.functionName;
  const file = frame.url.split("/").pop();
  if (["(idle)", "(program)", "(garbage collector)"].includes(name)) return name;
  if (frame.url.startsWith("wasm://") || file.endsWith(".wasm")) {
    return /asyncify/i.test(name) ? "Asyncify (WebAssembly)" : "the program (WebAssembly)";
  }
  if (file === "tablagen.js") {
    if (/asyncify|handleSleep|handleAsync|maybeStopUnwind|whenDone|instrumentWasm/i.test(name)) {
      return "Asyncify (JavaScript)";
    }
    if (/write|read|expandFileStorage|llseek|MEMFS|FS|fd_|stream|node/i.test(name)) {
      return "the in-memory file system";
    }
    return "the module's other JavaScript";
  }
  if (/\.js$/.test(file)) return "the page's scripts (" + file + ")";
  return "the browser (" + (name || file || "?") + ")";
}

async function profile(session, label, start) {
  // In the browser's own profile, as a user's page is (a fresh context keeps
  // its private file system in memory, and writes it far slower).
  const { page, close } = await openPage(session, { beforeLoad: pageClock,
    context: session.browser.defaultBrowserContext() });
  const client = await page.createCDPSession();
  await client.send("Profiler.enable");
  await client.send("Profiler.setSamplingInterval", { interval: 500 });
  await client.send("Profiler.start");
  const exit = await start(page);
  const { profile } = await client.send("Profiler.stop");
  const times = await page.evaluate(() => window.times);
  const counts = new Map();
  for (const id of profile.samples) counts.set(id, (counts.get(id) || 0) + 1);
  const sums = new Map();
  const sampleMs = (profile.endTime - profile.startTime) / 1000 / profile.samples.length;
  for (const node of profile.nodes) {
    const c = counts.get(node.id);
    if (!c) continue;
    const key = category(node.callFrame);
    sums.set(key, (sums.get(key) || 0) + c * sampleMs);
  }
  console.log(`${label}, N = ${n}: exit code ${exit}; ` +
    `${(times.exit - times.start).toFixed(0)} ms in all: ` +
    `${(times.storing - times.start).toFixed(0)} ms until the program ended, ` +
    `${(times.exit - times.storing).toFixed(0)} ms keeping its files (profiled, so slower)`);
  for (const [key, ms] of [...sums].sort((a, b) => b[1] - a[1])) {
    if (ms >= 1) console.log(`  ${ms.toFixed(0).padStart(6)} ms  ${key}`);
  }
  await close();
}

await withChromiumLine(async () => {
  const session = await startBrowser();
  try {
    await profile(session, "the form", async (page) => {
      await page.$eval('#form [name="elements"]', (e, v) => (e.value = v), String(n));
      await page.$eval('#form [name="query-count"]', (e) => (e.value = "1000"));
      await page.click("#run");
      return waitForExit(page, "#form-exit-code");
    });
    await profile(session, "the dialogue", async (page) => {
      await page.keyboard.press("Space");
      await page.keyboard.type(`alap\r${n}\rn  kereso\r1000\r Iegyben\r`);
      return waitForExit(page);
    });
  } finally {
    await session.close();
  }
});
