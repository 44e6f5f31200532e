// Keys the page keeps from the program and keys it gives the browser, with
// real input events: a paste typed as keys into each kind of prompt, Ctrl-C
// with and without a selection on the screen, the zoom keys and the other
// browser keys never cancelled during a run, and the key that leaves the
// screen.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  byName,
  endKind,
  exitCode,
  nativeRun,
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

async function allowClipboard(session, context) {
  await context.overridePermissions(new URL(session.url).origin,
    ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
}

// A paste as the user makes one: the text on the clipboard, then
// Ctrl-Shift-V, which the program leaves to the browser.
async function paste(page, text) {
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await press(page, "V", "Control", "Shift");
}

test("a paste types its text as keys at every kind of prompt, a line end (CR LF once) as Enter", async () => {
  const { page, errors, context, close } = await openPage(session);
  await allowClipboard(session, context);
  await press(page, "Space");
  // The file name and the count in one paste, CR LF between and after.
  await paste(page, "alapő\r\n2000\r\n");
  await waitForScreen(page, /Elemszám:2000\s/);
  await waitForKeyWait(page);
  // Each line end once: no prompt asked again after an empty line.
  const rows = (await screenText(page)).split("\n").map((r) => r.trimEnd());
  assert.deepEqual(rows.slice(1, 5), ["Adat file neve (*.dat):alapő", "Elemszám:2000",
    '"Teljesen" véletlen adatgenerálás? (I/.)', ""]);
  // The yes/no question takes one key: the first character of the paste,
  // the next goes on (here the key after the listing).
  await waitForKeyWait(page);
  await paste(page, "n");
  await waitForScreen(page, /\s2000\s+\S+.*▒/);
  await press(page, "Space");
  await press(page, "Space");
  // A paste with characters code page 852 lacks: they are left out, and
  // the page says so.
  await paste(page, "kere€so\n");
  await waitForScreen(page, /Adat file neve \(\*\.dat\):kereso\s/);
  assert.match(await page.$eval("#input-notice", (e) => e.textContent), /1/);
  // A lone CR is a line end too.
  await paste(page, "300\r");
  await press(page, "Space");
  await waitForScreen(page, "Egyesítsük a file-okat? (I/N):");
  await paste(page, "N");
  assert.equal(await waitForExit(page), "0");
  const native = nativeRun(["--base", "alapő", "--elements", "2000", "--queries", "kereso",
    "--query-count", "300"]);
  assert.deepEqual(byName(await offeredFiles(page)), byName(native.files));
  assert.deepEqual(errors, []);
  await close();
});

test("Ctrl-C copies the text selected on the screen, and without a selection is the break", async () => {
  const { page, errors, context, close } = await openPage(session);
  await allowClipboard(session, context);
  await press(page, "Space");
  await page.keyboard.type("alap");
  await waitForScreen(page, /Adat file neve \(\*\.dat\):alap/);
  // The prompt's row selected, as a mouse would select it.
  const row = await page.evaluate(() => {
    const rows = [...document.querySelectorAll("#screen > div")];
    const line = rows.find((r) => r.innerText.startsWith("Adat file neve"));
    const range = document.createRange();
    range.selectNodeContents(line);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    return line.innerText;
  });
  await press(page, "c", "Control");
  assert.equal((await page.evaluate(() => navigator.clipboard.readText())).trimEnd(), row.trimEnd());
  assert.equal(await exitCode(page), "", "no break");
  // The run goes on where it was; without a selection Ctrl-C breaks.
  await page.evaluate(() => getSelection().removeAllRanges());
  await page.focus("#screen-input");
  await typeLine(page, "x");
  await waitForScreen(page, "Elemszám:");
  await press(page, "c", "Control");
  assert.equal(await waitForExit(page), "255");
  assert.equal(await endKind(page), "break");
  assert.deepEqual(errors, []);
  await close();
});

test("zoom, the Cmd shortcuts and Alt-Enter reach the browser during a run; the program's keys do not", async () => {
  // Whether each keydown was cancelled, seen after the page's own handler.
  const watchKeys = () => {
    window.cancelled = [];
    addEventListener("keydown", (event) => {
      if (["Control", "Alt", "Meta", "Shift"].includes(event.key)) return;
      const held = ["ctrl", "alt", "meta", "shift"].filter((m) => event[m + "Key"]).join("+");
      window.cancelled.push([held + " " + event.key, event.defaultPrevented]);
    });
  };
  const { page, errors, close } = await openPage(session, { beforeLoad: watchKeys });
  await press(page, "Space");
  await waitForKeyWait(page);
  await page.evaluate(() => (window.cancelled = []));
  await press(page, "Equal", "Control");
  await press(page, "Minus", "Control");
  await press(page, "Digit0", "Control");
  await press(page, "NumpadAdd", "Control");
  await press(page, "Enter", "Alt");
  await press(page, "KeyC", "Meta");
  await press(page, "KeyV", "Meta");
  const browsers = await page.evaluate(() => window.cancelled);
  assert.deepEqual(browsers.filter(([, cancelled]) => cancelled), [], JSON.stringify(browsers));
  assert.equal(browsers.length, 7);
  // The program's keys are kept from the browser.
  await page.evaluate(() => (window.cancelled = []));
  await page.keyboard.type("a");
  await press(page, "Tab");
  await press(page, "F5");
  await press(page, "KeyS", "Control");
  const programs = await page.evaluate(() => window.cancelled);
  assert.deepEqual(programs.map(([, cancelled]) => cancelled), [true, true, true, true],
    JSON.stringify(programs));
  assert.equal(await page.evaluate(() => document.activeElement.id), "screen-input",
    "Tab is the program's");
  assert.deepEqual(errors, []);
  await close();
});

test("Ctrl-Alt-End moves the focus out of the screen while a dialogue runs, and the page says so", async () => {
  const { page, errors, close } = await openPage(session);
  assert.match(await page.$eval("#keys", (e) => e.textContent), /Ctrl-Alt-End/);
  await press(page, "Space");
  await waitForKeyWait(page);
  assert.equal(await page.$eval("#focus-hint", (e) => e.hidden), true);
  await press(page, "End", "Control", "Alt");
  const left = await page.evaluate(() => {
    const input = document.getElementById("screen-input");
    const now = document.activeElement;
    return { id: now.id || now.tagName, after: !!(input.compareDocumentPosition(now) & 4) };
  });
  assert.notEqual(left.id, "screen-input");
  assert.ok(left.after, `the focus went on to ${left.id}`);
  // The screen says it has lost the keyboard; a click gives it back.
  assert.equal(await page.$eval("#focus-hint", (e) => e.hidden), false);
  await page.click("#screen");
  assert.equal(await page.evaluate(() => document.activeElement.id), "screen-input");
  assert.equal(await page.$eval("#focus-hint", (e) => e.hidden), true);
  // The screens are as before: the key typed nothing.
  assert.match(await screenText(page), /^Adat file neve \(\*\.dat\): *$/m);
  await typeLine(page, "alap");
  await waitForScreen(page, "Elemszám:");
  assert.deepEqual(errors, []);
  await close();
});
