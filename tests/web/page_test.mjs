// The web page in a headless Chromium, typed with real key events: its
// files against the native program's for the same answers, the clock answer,
// the break, an extended key at the merge question, refused names and their
// colours, and the form against the native scripted run.
// Run by `make web-test` (scripts/web_test.sh), as every *_test.mjs here.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  byName,
  endKind,
  exitCode,
  nativeRun,
  offeredBytes,
  offeredFiles,
  openPage,
  press,
  screenText,
  sessionForTests,
  typeLine,
  waitForExit,
  waitForKeyWait,
  waitForScreen,
} from "./page_driver.mjs";

const session = sessionForTests();

const kMergeQuestion = "Egyesítsük a file-okat? (I/N):";

// A character as a real key event with its key value: puppeteer's own
// keyboard knows only a US layout.
async function typeCharacter(page, ch, code) {
  const client = await page.createCDPSession();
  await client.send("Input.dispatchKeyEvent", { type: "keyDown", key: ch, code, text: ch });
  await client.send("Input.dispatchKeyEvent", { type: "keyUp", key: ch, code });
  await client.detach();
}

// The base and query answers of a run, up to its merge question.
async function answerUpToMerge(page, { base, n, clock = false, queries, m }) {
  await press(page, "Space"); // the introduction
  await typeLine(page, base);
  await typeLine(page, String(n));
  await page.keyboard.type(clock ? "I" : "n");
  await press(page, "Space"); // after the listing
  await press(page, "Space"); // after the key check's answer
  await typeLine(page, queries);
  await typeLine(page, String(m));
  await press(page, "Space"); // after the queries
  await waitForScreen(page, kMergeQuestion);
}

test("a whole run typed in the page writes the native program's three files", async () => {
  const { page, errors, close } = await openPage(session);
  assert.equal(await exitCode(page), "", "no exit code while the program runs");
  await press(page, "Space");
  // A name with a letter beyond ASCII, as a Hungarian keyboard types it.
  await page.keyboard.type("alap");
  await typeCharacter(page, "ő", "BracketLeft");
  await page.keyboard.press("Enter");
  await typeLine(page, "5000");
  await page.keyboard.type("n");
  await waitForScreen(page, /\s5000\s+\S+.*▒/);
  assert.equal(await exitCode(page), "", "no exit code while the program runs");
  await press(page, "Space");
  await press(page, "Space");
  await typeLine(page, "kereso");
  await typeLine(page, "500");
  await press(page, "Space");
  await waitForScreen(page, kMergeQuestion);
  await page.keyboard.type("I");
  await typeLine(page, "egyben");
  assert.equal(await waitForExit(page), "0");

  assert.equal(await endKind(page), "done");
  const native = nativeRun(["--base", "alapő", "--elements", "5000", "--queries", "kereso",
    "--query-count", "500", "--merged", "egyben"]);
  assert.deepEqual(byName(await offeredFiles(page)), byName(native.files));
  assert.deepEqual(errors, []);
  await close();
});

test("the clock answer seeds from the clock, and Again starts from state 0, the files kept", async () => {
  const { page, errors, close } = await openPage(session);
  await answerUpToMerge(page, { base: "alap", n: 300, clock: true, queries: "kereso", m: 30 });
  await page.keyboard.type("N");
  assert.equal(await waitForExit(page), "0");
  const clocked = await offeredFiles(page);
  assert.deepEqual(clocked.map((f) => f.name), ["alap.dat", "kereso.dat"]);
  const base = await offeredBytes(page, "alap.dat");
  assert.equal(base.toString("latin1").split("\r\n").length, 1 + 3 * 300 + 1);

  const native = nativeRun(["--base", "alap", "--elements", "300", "--queries", "kereso",
    "--query-count", "30"]);
  assert.notDeepEqual(byName(clocked), byName(native.files), "the clock run is not state 0's");

  await page.click("#again");
  await waitForScreen(page, "TElem");
  assert.equal(await exitCode(page), "");
  await answerUpToMerge(page, { base: "alap", n: 300, queries: "kereso", m: 30 });
  await page.keyboard.type("N");
  assert.equal(await waitForExit(page), "0");
  assert.deepEqual(byName(await offeredFiles(page)), byName(native.files));
  // The clock run's files are still there, below.
  const groups = await page.$$eval("#files .run", (runs) => runs.map((run) =>
    [...run.querySelectorAll("a.file")].map((a) => a.download)));
  assert.deepEqual(groups, [["alap.dat", "kereso.dat"], ["alap.dat", "kereso.dat"]]);
  assert.deepEqual(errors, []);
  await close();
});

test("Ctrl-C is the break at a key wait and while the program computes", async () => {
  const { page, errors, close } = await openPage(session);
  await press(page, "c", "Control");
  assert.equal(await waitForExit(page), "255");
  assert.equal(await endKind(page), "break");
  assert.match(await screenText(page), /\^C/);
  assert.equal(await page.$$eval("#files .run", (runs) => runs.length), 0, "no files, no group");

  // Again, now in the middle of a long listing: the page answers keys
  // while it works, and the base file stays as far as it was written.
  await page.click("#again");
  await waitForScreen(page, "TElem");
  await press(page, "Space");
  await typeLine(page, "alap");
  await typeLine(page, "2000000");
  await page.keyboard.type("n");
  await waitForScreen(page, /^ *\d{4,} +\S.*▒/m); // past element 999
  await press(page, "c", "Control");
  assert.equal(await waitForExit(page), "255");
  assert.match(await screenText(page), /\^C\s*$/m);
  const [base] = await offeredFiles(page);
  assert.equal(base.name, "alap.dat");
  const bytes = await offeredBytes(page, "alap.dat");
  assert.ok(bytes.toString("latin1").startsWith("2000000\r\n"));
  assert.ok(bytes.length < 2000000 * 40, `the base file stopped early (${bytes.length} bytes)`);
  assert.equal(await endKind(page), "break");
  assert.deepEqual(errors, []);
  await close();
});

test("Ctrl-C during the key check's count is taken at its first screen write", async () => {
  const { page, errors, close } = await openPage(session);
  await press(page, "Space");
  await page.keyboard.type("alap\r1000000\rn ");
  await waitForScreen(page, "-- Van-e kulcsismétlôdés");
  // The count writes nothing to the screen; the page still takes the key.
  await press(page, "c", "Control");
  assert.equal(await waitForExit(page), "255");
  const rows = (await screenText(page)).split("\n");
  assert.match(rows[0], /Tábla-input-generálás -- Van-e kulcsismétlôdés/);
  assert.ok(rows.slice(1, 4).some((row) => row.includes("^C")), rows.slice(0, 5).join("\n"));
  assert.deepEqual(errors, []);
  await close();
});

test("an extended key at the merge question is two keys, each asking again", async () => {
  const { page, errors, close } = await openPage(session);
  await answerUpToMerge(page, { base: "alap", n: 20, queries: "kereso", m: 5 });
  await waitForKeyWait(page);
  await press(page, "F1");
  await waitForScreen(page, new RegExp(`(${kMergeQuestion.replace(/[?()/]/g, "\\$&")}[^]*){3}`));
  const asked = (await screenText(page)).split(kMergeQuestion).length - 1;
  assert.equal(asked, 3, "asked first, after the 0, after the scan code");
  await page.keyboard.type("N");
  assert.equal(await waitForExit(page), "0");
  assert.equal((await offeredFiles(page)).length, 2);
  assert.deepEqual(errors, []);
  await close();
});

// The attribute classes and the look of the first cells of the row that
// shows text.
function rowLook(page, text) {
  return page.$$eval(
    "#screen > div",
    (rows, wanted) => {
      const row = rows.findLast((r) => r.innerText.startsWith(wanted));
      if (!row) return null;
      const span = row.querySelector("span");
      const style = getComputedStyle(span);
      return {
        classes: span.className.split(" ").filter((c) => c !== "c").sort().join(" "),
        color: style.color,
        background: style.backgroundColor,
        animation: style.animationName,
      };
    },
    text,
  );
}

test("refused names show their two lines blinking red, then the prompt again", async () => {
  const { page, errors, close } = await openPage(session);
  await press(page, "Space");
  // A folder that does not exist, typed with corrections: Ctrl-A removes
  // the whole line, Backspace a character.
  await page.keyboard.type("xyz");
  await press(page, "a", "Control");
  await page.keyboard.type("nincs/alapx");
  await press(page, "Backspace");
  await typeLine(page, "");
  await waitForScreen(page, "Hibás file-név.");
  assert.match(await screenText(page), /^Adat file neve \(\*\.dat\):nincs\/alap *$/m);
  // Phase 1: black on light grey, so the lines are blinking red on light grey.
  assert.deepEqual(await rowLook(page, "  Hibás file-név."), {
    classes: "b7 f4 k",
    color: "rgb(170, 0, 0)",
    background: "rgb(170, 170, 170)",
    animation: "blink",
  });
  assert.equal((await rowLook(page, "A file nem nyitható meg:")).classes, "b7 f4 k");
  await typeLine(page, "alap");
  await typeLine(page, "10");
  await page.keyboard.type("n");
  await press(page, "Space");
  await press(page, "Space");
  // Phase 3, on the start-up background: an existing name.
  await typeLine(page, "alap");
  await waitForScreen(page, "Ilyen file már van.");
  assert.equal((await rowLook(page, "  Ilyen file már van.")).classes, "b0 f4 k");
  const text = await screenText(page);
  assert.match(text, /A file nem nyitható meg: *\n {2}Ilyen file már van\. *\nAdat file neve \(\*\.dat\):/);
  // The prompt after them is black on black until the next attribute change.
  assert.equal((await rowLook(page, "Adat file neve (*.dat):")).classes, "b0 f0");
  await typeLine(page, "kereso");
  await typeLine(page, "3");
  await press(page, "Space");
  await page.keyboard.type("N");
  assert.equal(await waitForExit(page), "0");
  assert.deepEqual((await offeredFiles(page)).map((f) => f.name), ["alap.dat", "kereso.dat"]);
  assert.deepEqual(errors, []);
  await close();
});

test("a file the browser cannot grow stops the run with run-time error 101, and the page lives on", async () => {
  // The browser refuses every buffer above 4 MiB, as one short of memory does.
  const refuseLargeBuffers = () => {
    const limit = 4 << 20;
    window.Uint8Array = new Proxy(Uint8Array, {
      construct(target, args) {
        if (typeof args[0] === "number" && args[0] > limit) {
          throw new RangeError("Array buffer allocation failed");
        }
        return Reflect.construct(target, args);
      },
    });
  };
  const { page, errors, close } = await openPage(session, { beforeLoad: refuseLargeBuffers });
  await press(page, "Space");
  await typeLine(page, "alap");
  await typeLine(page, "200000");
  await page.keyboard.type("n");
  assert.equal(await waitForExit(page), "101");
  assert.equal(await endKind(page), "error");
  // At the cursor, right after the last text written, as on a terminal
  // (wrapped at the screen's edge where it reaches it); the last text there.
  const flowing = (await screenText(page)).split("\n").join("");
  assert.match(flowing, /\SRuntime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\. *$/);
  const [base] = await offeredFiles(page);
  assert.equal(base.name, "alap.dat");
  assert.ok(base.size > 1 << 20 && base.size <= 4 << 20, `written as far as it could (${base.size})`);

  await page.click("#again");
  await waitForScreen(page, "TElem");
  assert.equal(await exitCode(page), "");
  assert.deepEqual(errors, []);
  await close();
});

async function fillForm(page, fields) {
  for (const [name, value] of Object.entries(fields)) {
    const selector = `#form [name="${name}"]`;
    if (typeof value === "boolean") {
      const checked = await page.$eval(selector, (e) => e.checked);
      if (checked !== value) await page.click(selector);
    } else if (name === "encoding") {
      await page.select(selector, value);
    } else if (name === "start") {
      await page.click(`#form [name="start"][value="${value}"]`);
    } else {
      await page.$eval(selector, (e) => (e.value = ""));
      await page.type(selector, value);
    }
  }
}

async function runForm(page, fields) {
  await fillForm(page, fields);
  await page.click("#run");
  const code = await waitForExit(page, "#form-exit-code");
  return { code, report: await page.$eval("#report", (e) => e.textContent) };
}

test("the form writes the command line's files and report (seed, UTF-8, answers)", async () => {
  const { page, errors, close } = await openPage(session);
  const { code, report } = await runForm(page, {
    base: "alap", elements: "3000", queries: "kereso", "query-count": "200",
    "merged-on": true, merged: "egyben", "answers-on": true, answers: "valasz",
    start: "seed", seed: "12345", encoding: "utf-8",
  });
  assert.equal(code, "0");
  const native = nativeRun(["--base", "alap", "--elements", "3000", "--queries", "kereso",
    "--query-count", "200", "--merged", "egyben", "--answers", "valasz", "--seed", "12345",
    "--encoding", "utf-8"]);
  assert.equal(native.files.length, 4);
  assert.deepEqual(byName(await offeredFiles(page, "#form-files")), byName(native.files));
  assert.equal(report, native.stdout.replace(/\n$/, ""));
  assert.match(report, /Van-e kulcsismétlôdés a file-ban\?: (TRUE|FALSE)$/);
  assert.equal(await exitCode(page), "", "the dialogue beside it still runs");
  assert.deepEqual(errors, []);
  await close();
});

test("the form shows its progress while it runs, and the page paints meanwhile", async () => {
  const watchPage = () => {
    window.frames = 0;
    const tick = () => {
      window.frames++;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    window.progressSteps = new Set();
    addEventListener("DOMContentLoaded", () => {
      new MutationObserver(() => {
        const line = document.querySelector("#report > div").textContent.trim();
        if (line) window.progressSteps.add(line.slice(0, line.indexOf(":")));
      }).observe(document.getElementById("report"), { subtree: true, childList: true,
        characterData: true });
    });
  };
  const { page, errors, close } = await openPage(session, { beforeLoad: watchPage });
  await fillForm(page, { elements: "400000", "query-count": "1000", "merged-on": true });
  const before = await page.evaluate(() => window.frames);
  const { code, report } = await runForm(page, {});
  assert.equal(code, "0");
  const steps = await page.evaluate(() => [...window.progressSteps]);
  assert.deepEqual(steps, ["base data", "key check", "queries", "merge"]);
  const painted = (await page.evaluate(() => window.frames)) - before;
  assert.ok(painted >= 3, `frames painted while the form ran: ${painted}`);
  assert.match(report, /Van-e kulcsismétlôdés a file-ban\?: (TRUE|FALSE)$/, "no progress line left");
  assert.deepEqual(errors, []);
  await close();
});

test("the form refuses what the command line refuses, with its messages", async () => {
  const { page, errors, close } = await openPage(session);
  let kept = 0; // runs with files
  const cases = [
    { fields: { base: "egy", queries: "egy" }, code: "1", kind: "refused",
      report: "tablagen: egy.dat: --base and --queries name the same file" },
    { fields: { base: "alap", queries: "kereso", elements: "12x" }, code: "2", kind: "usage",
      report: /^tablagen: .*--elements.*12x/ },
    { fields: { elements: "10", "merged-on": false, start: "clock" }, code: "0", kind: "done",
      report: /^seed: \d+\n[^]*Van-e kulcsismétlôdés a file-ban\?: (TRUE|FALSE)$/ },
  ];
  for (const { fields, code, kind, report } of cases) {
    const result = await runForm(page, fields);
    assert.equal(result.code, code, JSON.stringify(fields));
    assert.equal(await endKind(page, "#form-status"), kind);
    if (typeof report === "string") assert.equal(result.report, report);
    else assert.match(result.report, report);
    const groups = await page.$$eval("#form-files .run", (runs) => runs.length);
    if (code === "0") ++kept;
    assert.equal(groups, kept, "nothing is kept of a refusal");
  }
  assert.deepEqual(errors, []);
  await close();
});
