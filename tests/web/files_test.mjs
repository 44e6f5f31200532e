// Runs and their files: the dialogue and the form at once, the files kept by
// run across Run and Again and across visits until the user removes them,
// the question before leaving, the download names the browser keeps, and
// the page over plain http with its lower maximum.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  byName,
  downloadedFiles,
  endKind,
  nativeRun,
  nativeRunStreamed,
  offeredFiles,
  openPage,
  press,
  sessionForTests,
  streamedFiles,
  typeLine,
  waitForExit,
  waitForKeyWait,
  waitForScreen,
} from "./page_driver.mjs";

const session = sessionForTests();

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function setForm(page, fields) {
  for (const [name, value] of Object.entries(fields)) {
    await page.$eval(`#form [name="${name}"]`, (e, v) => {
      if (typeof v === "boolean") e.checked = v;
      else e.value = v;
    }, value);
  }
}

const formArgs = (n, m) => ["--base", "alap", "--elements", String(n), "--queries", "kereso",
  "--query-count", String(m), "--merged", "egyben"];
const dialogueArgs = (n, m) => ["--base", "d", "--elements", String(n), "--queries", "k",
  "--query-count", String(m), "--merged", "e"];

// The dialogue's whole run typed ahead at once.
const typeDialogue = (page, n, m) => page.keyboard.type(` d\r${n}\rn  k\r${m}\r Ie\r`);

test("the dialogue and the form run side by side at ten timings, each with the native files", async () => {
  const { page, errors, close } = await openPage(session);
  const natives = new Map();
  const native = (args) => {
    const key = args.join(" ");
    if (!natives.has(key)) natives.set(key, nativeRun(args).files);
    return natives.get(key);
  };
  // The dialogue's keys this many ms after Run (before it where negative).
  const timings = [
    { at: -300, form: 200000, dialogue: 20000 },
    { at: -50, form: 200000, dialogue: 20000 },
    { at: 0, form: 200000, dialogue: 20000 },
    { at: 10, form: 50000, dialogue: 100000 },
    { at: 40, form: 200000, dialogue: 3000 },
    { at: 100, form: 400000, dialogue: 20000 },
    { at: 200, form: 5000000, dialogue: 0 }, // a single Space
    { at: 300, form: 200000, dialogue: 50000 },
    { at: 600, form: 300000, dialogue: 20000 },
    { at: 1000, form: 100000, dialogue: 100000 },
  ];
  for (const [i, timing] of timings.entries()) {
    const label = JSON.stringify(timing);
    await setForm(page, { elements: String(timing.form), "query-count": "1000", "merged-on": true });
    await page.$eval("#form-exit-code", (e) => (e.textContent = ""));
    const dialogueKeys = async () => {
      await page.focus("#screen-input");
      if (timing.dialogue) await typeDialogue(page, timing.dialogue, 100);
      else await press(page, "Space");
    };
    if (timing.at < 0) {
      await dialogueKeys();
      await sleep(-timing.at);
      await page.click("#run");
    } else {
      await page.click("#run");
      await sleep(timing.at);
      await dialogueKeys();
    }
    assert.equal(await waitForExit(page, "#form-exit-code"), "0", label);
    assert.deepEqual(byName(await offeredFiles(page, "#form-files")),
      byName(native(formArgs(timing.form, 1000))), label);
    if (timing.dialogue) {
      assert.equal(await waitForExit(page), "0", label);
      assert.deepEqual(byName(await offeredFiles(page)),
        byName(native(dialogueArgs(timing.dialogue, 100))), label);
    } else {
      await waitForKeyWait(page);
      await waitForScreen(page, "Adat file neve");
    }
    if (i < timings.length - 1) {
      if (timing.dialogue) await page.click("#again");
      else await press(page, "c", "Control");
      if (!timing.dialogue) await page.click("#again");
      await waitForScreen(page, "TElem");
    }
  }
  assert.deepEqual(errors, []);
  await close();
});

// The names and sizes of each run group of a list, newest first.
const groups = (page, list) => page.$$eval(`${list} .run`, (runs) => runs.map((run) =>
  [...run.querySelectorAll("a.file")].map((a) => a.download)));

test("files stay, grouped by run, across Run, Again and later visits, until the user removes them", async () => {
  const context = await session.browser.createBrowserContext();
  const { page, errors } = await openPage(session, { context });
  await setForm(page, { elements: "100", "query-count": "10", "merged-on": false });
  await page.click("#run");
  await waitForExit(page, "#form-exit-code");
  await setForm(page, { base: "masik", "answers-on": true });
  await page.$eval("#form-exit-code", (e) => (e.textContent = ""));
  await page.click("#run");
  await waitForExit(page, "#form-exit-code");
  await page.focus("#screen-input");
  await press(page, "c", "Control"); // no files: no group
  await waitForExit(page);
  await page.click("#again");
  await waitForScreen(page, "TElem");
  await typeDialogue(page, 50, 5);
  await waitForExit(page);
  assert.deepEqual(await groups(page, "#form-files"),
    [["masik.dat", "kereso.dat", "valasz.dat"], ["alap.dat", "kereso.dat"]]);
  assert.deepEqual(await groups(page, "#files"), [["d.dat", "k.dat", "e.dat"]]);
  const before = await offeredFiles(page, "#form-files");
  await page.close();

  // A later visit lists them, marked so, and delivers them whole.
  const later = (await openPage(session, { context })).page;
  assert.deepEqual(await groups(later, "#form-files"),
    [["masik.dat", "kereso.dat", "valasz.dat"], ["alap.dat", "kereso.dat"]]);
  assert.match(await later.$eval("#form-files .run h4", (e) => e.textContent), /korábbi látogatás/);
  assert.deepEqual(await offeredFiles(later, "#form-files"), before);
  // One file removed, then a whole run: the rest stays, also on the next visit.
  await later.click('#form-files .run:first-of-type button[aria-label="valasz.dat törlése"]');
  await later.waitForFunction(() => document.querySelectorAll("#form-files a.file").length === 4);
  await later.click("#files .run button.remove-run");
  await later.waitForFunction(() => document.querySelectorAll("#files .run").length === 0);
  await later.reload();
  await waitForScreen(later, "TElem");
  assert.deepEqual(await groups(later, "#form-files"), [["masik.dat", "kereso.dat"],
    ["alap.dat", "kereso.dat"]]);
  assert.deepEqual(await groups(later, "#files"), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test("leaving the page asks first while a kept file has not been downloaded", async () => {
  const { page, errors, close } = await openPage(session);
  const asked = [];
  page.on("dialog", (dialog) => {
    asked.push(dialog.type());
    dialog.dismiss();
  });
  await typeDialogue(page, 30, 3);
  await waitForExit(page);
  // Asked, and answered "stay": the page and its files stay.
  await page.evaluate(() => location.reload());
  for (let i = 0; i < 50 && asked.length === 0; ++i) await sleep(100);
  assert.deepEqual(asked, ["beforeunload"]);
  assert.equal((await offeredFiles(page)).length, 3);
  // Once every file is downloaded, the page is left without a question.
  assert.equal((await downloadedFiles(page)).length, 3);
  await page.reload();
  await waitForScreen(page, "TElem");
  assert.deepEqual(asked, ["beforeunload"], "no question once every file was downloaded");
  assert.deepEqual(errors, []);
  await close();
});

test("each download is saved under the safe name the page shows", async () => {
  const { page, errors, close } = await openPage(session);
  // A leading blank, an empty name, a folder in the name.
  await press(page, "Space");
  await typeLine(page, " alap");
  await typeLine(page, "40");
  await page.keyboard.type("n  ");
  await typeLine(page, "");
  await typeLine(page, "4");
  await press(page, "Space");
  await waitForScreen(page, "Egyesítsük a file-okat? (I/N):");
  await page.keyboard.type("I");
  await typeLine(page, "/tmp/egy ben");
  assert.equal(await waitForExit(page), "0");
  const shown = await page.$$eval("#files .run:first-of-type li", (items) =>
    items.map((li) => li.textContent));
  const offered = await offeredFiles(page);
  const names = offered.map((f) => f.name);
  assert.deepEqual([...names].sort(), ["_.dat", "_alap.dat", "_tmp_egy ben.dat"]);
  assert.ok(shown.some((text) => /^_tmp_egy ben\.dat .*a programban: \/tmp\/egy ben\.dat/.test(text)),
    JSON.stringify(shown));
  assert.deepEqual(byName(await downloadedFiles(page)), byName(offered));
  assert.deepEqual(errors, []);
  await close();
});

test("over plain http the files live in memory with a lower maximum, stated; a form run beyond it is refused", async () => {
  const { page, errors, close } = await openPage(session, { url: session.plainUrl });
  assert.equal(await page.evaluate(() => window.isSecureContext), false);
  const note = await page.$eval("#storage-note", (e) => [e.dataset.mode, e.textContent]);
  assert.equal(note[0], "memory");
  assert.match(note[1], /400 MiB/);
  assert.match(note[1], /N = 5\s000\s000/);
  // Beyond the maximum: refused before it starts.
  await setForm(page, { elements: "6000000", "query-count": "1000", "merged-on": true });
  await page.click("#run");
  assert.equal(await endKind(page, "#form-status"), "too-big");
  assert.match(await page.$eval("#form-status", (e) => e.textContent), /nem indul el/);
  assert.equal(await page.$eval("#form-exit-code", (e) => e.textContent), "");
  // Within it, the files are offered, and the room left shrinks.
  await setForm(page, { elements: "4000000" });
  await page.click("#run");
  assert.equal(await waitForExit(page, "#form-exit-code"), "0");
  assert.deepEqual(byName(await streamedFiles(page, "#form-files")),
    byName(await nativeRunStreamed(formArgs(4000000, 1000))));
  // The dialogue cannot refuse: at the limit (here its key check's scratch
  // file beside its base file) it stops with 101, and the files it leaves
  // are offered whole, each of the size its link shows.
  await page.focus("#screen-input");
  await typeDialogue(page, 2000000, 100);
  assert.equal(await waitForExit(page), "101");
  const files = await streamedFiles(page);
  const native = await nativeRunStreamed(dialogueArgs(2000000, 100));
  assert.deepEqual(files, native.filter((f) => f.name === "d.dat"));
  const shownSizes = await page.$$eval("#files .run:first-of-type .size", (sizes) =>
    sizes.map((e) => Number(e.textContent.replace(/\D/g, ""))));
  assert.deepEqual(shownSizes, files.map((f) => f.size));
  assert.deepEqual(errors, []);
  await close();
});

test("a file the browser cannot keep is said plainly not to be offered, with why", async () => {
  // The browser's storage refuses the merged file (e.dat), as a full disk would.
  const refuseMerged = () => {
    const open = FileSystemDirectoryHandle.prototype.getFileHandle;
    FileSystemDirectoryHandle.prototype.getFileHandle = function (name, options) {
      if (name === "e.dat") return Promise.reject(new DOMException("no room", "QuotaExceededError"));
      return open.call(this, name, options);
    };
  };
  const { page, errors, close } = await openPage(session, { beforeLoad: refuseMerged });
  await typeDialogue(page, 200, 10);
  assert.equal(await waitForExit(page), "0");
  const items = await page.$$eval("#files .run:first-of-type li", (lis) =>
    lis.map((li) => [!!li.querySelector("a.file"), li.textContent]));
  assert.deepEqual(items.map(([link]) => link), [true, true, false]);
  assert.match(items[2][1], /^e\.dat: nem adható le: a böngésző nem tudta eltárolni \(.*no room.*\)/);
  assert.equal((await offeredFiles(page)).length, 2);
  assert.deepEqual(errors, []);
  await close();
});
