// Whole runs in the web page against the native program of the same commit:
// the dialogue typed in the page against the native dialogue in a tmux
// window (scripts/tmux_whole_run.sh), and the page's form against the native
// scripted run. Every answer is typed ahead once the introduction shows, as
// the tmux script does; each page run's files are checked against the
// native program's. A page run is timed by the page's own clock, from its
// first key (or the form's submission) to its exit code, which the page
// shows once it has kept the files (so their copy into the browser's storage
// counts, as the user waits for it); the time of driving the browser is not
// counted. The pages run in the browser's own profile, as a user's do.
// Prints min / median / max seconds and the two ratios side by side.
// Usage (after make web build): node bench/web_whole_run.mjs [runs] [N ...]
//        (default 3 runs of N = 100,000 and 655,359; M = 1000)
import { execFileSync } from "node:child_process";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import {
  byName,
  nativeProgram,
  nativeRun,
  offeredFiles,
  openPage,
  startBrowser,
  waitForExit,
} from "../tests/web/page_driver.mjs";
import { withChromiumLine } from "../tests/web/chromium.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const runs = Number(process.argv[2] || 3);
const counts = process.argv.slice(3).map(Number);
if (counts.length === 0) counts.push(100000, 655359);
const m = 1000;

// The page's clock at the first key, at the form's submission and when an
// exit code appears, recorded in the page.
function pageClock() {
  window.times = {};
  addEventListener("keydown", () => (window.times.key ??= performance.now()), true);
  addEventListener("submit", () => (window.times.submit = performance.now()), true);
  addEventListener("DOMContentLoaded", () => {
    for (const id of ["exit-code", "form-exit-code"]) {
      new MutationObserver(() => (window.times[id] ??= performance.now())).observe(
        document.getElementById(id), { childList: true, characterData: true, subtree: true });
    }
  });
}
async function pageSeconds(page, from, to) {
  const times = await page.evaluate(() => window.times);
  return (times[to] - times[from]) / 1000;
}
const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return { min: s[0], median: s[Math.floor(s.length / 2)], max: s[s.length - 1] };
};
const show = ({ min, median, max }) => `${min.toFixed(2)} / ${median.toFixed(2)} / ${max.toFixed(2)}`;

function sameFiles(page, native, list) {
  return offeredFiles(page, list).then((files) => {
    if (JSON.stringify(byName(files)) !== JSON.stringify(byName(native.files)))
      throw new Error("the page's files are not the native program's");
  });
}

// The browser's own profile: its private file system on disk, as a user's
// is (a fresh context keeps it in memory, and writes it far slower).
const own = (session) => session.browser.defaultBrowserContext();

// The dialogue in the page, every answer typed ahead.
async function pageDialogue(session, n, native) {
  const { page, close } = await openPage(session, { beforeLoad: pageClock, context: own(session) });
  await page.keyboard.press("Space");
  await page.keyboard.type(`alap\r${n}\rn  kereso\r${m}\r Iegyben\r`);
  await waitForExit(page);
  const time = await pageSeconds(page, "key", "exit-code");
  await sameFiles(page, native, "#files");
  await close();
  return time;
}

// The form in the page, from the click to its exit code.
async function pageForm(session, n, native) {
  const { page, close } = await openPage(session, { beforeLoad: pageClock, context: own(session) });
  const set = (name, value) => page.$eval(`#form [name="${name}"]`, (e, v) => (e.value = v), value);
  await set("base", "alap");
  await set("elements", String(n));
  await set("queries", "kereso");
  await set("query-count", String(m));
  await set("merged", "egyben");
  await page.click("#run");
  await waitForExit(page, "#form-exit-code");
  const time = await pageSeconds(page, "submit", "form-exit-code");
  await sameFiles(page, native, "#form-files");
  await close();
  return time;
}

// The native dialogue's whole run in tmux, as its script times it.
function nativeDialogue(n) {
  const out = execFileSync("bash", [join(here, "../scripts/tmux_whole_run.sh"), nativeProgram,
    String(n), String(m), "1"]).toString();
  return Number(/^([\d.]+) s/m.exec(out)[1]);
}

await withChromiumLine(async () => {
  const session = await startBrowser();
  try {
    for (const n of counts) {
      const args = ["--base", "alap", "--elements", String(n), "--queries", "kereso",
        "--query-count", String(m), "--merged", "egyben"];
      const native = nativeRun(args);
      const rows = { typed: [], tmux: [], form: [], scripted: [] };
      for (let run = 0; run < runs; ++run) {
        rows.typed.push(await pageDialogue(session, n, native));
        rows.tmux.push(nativeDialogue(n));
        rows.form.push(await pageForm(session, n, native));
        rows.scripted.push(nativeRun(args).seconds);
      }
      const s = Object.fromEntries(Object.entries(rows).map(([k, v]) => [k, stats(v)]));
      const ratio = (a, b) => (s[a].median / s[b].median).toFixed(2);
      console.log(`N = ${n}, M = ${m}, ${runs} runs, seconds min / median / max; goal: ratio <= 1.5`);
      console.log("            page                native              ratio");
      console.log(`  dialogue  ${show(s.typed)}  ${show(s.tmux)} (tmux)  ${ratio("typed", "tmux")}`);
      console.log(`  form      ${show(s.form)}  ${show(s.scripted)}         ${ratio("form", "scripted")}`);
    }
  } finally {
    await session.close();
  }
});
