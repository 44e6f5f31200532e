// What the page says, to the eye and to a screen reader: the live region at
// each prompt, after a refusal and at the end; the labels of the form in the
// accessibility tree; the status after each kind of end; the languages.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  endKind,
  openPage,
  press,
  saidText,
  sessionForTests,
  typeLine,
  waitForExit,
  waitForKeyWait,
  waitForScreen,
} from "./page_driver.mjs";

const session = sessionForTests();

const lines = (text) => text.split("\n").map((line) => line.trim()).filter(Boolean);

test("the live region says the prompt and what is typed at each key wait, and a refusal's lines", async () => {
  const { page, errors, close } = await openPage(session);
  assert.equal(await page.$eval("#said", (e) => e.lang + " " + e.getAttribute("aria-live")),
    "hu polite");
  await press(page, "Space");
  await waitForKeyWait(page);
  assert.deepEqual(lines(await saidText(page)), ["Adat file neve (*.dat):"]);
  await page.keyboard.type("nincs/x");
  await waitForScreen(page, "nincs/x");
  await waitForKeyWait(page);
  assert.deepEqual(lines(await saidText(page)), ["Adat file neve (*.dat):nincs/x"]);
  await press(page, "Enter");
  await waitForScreen(page, "Hibás file-név.");
  await waitForKeyWait(page);
  assert.deepEqual(lines(await saidText(page)),
    ["A file nem nyitható meg:", "Hibás file-név.", "Adat file neve (*.dat):"]);
  await typeLine(page, "alap");
  await waitForScreen(page, "Elemszám:");
  await waitForKeyWait(page);
  assert.deepEqual(lines(await saidText(page)), ["Elemszám:"]);
  // A count that is no number ends the run with its run-time error, said.
  await typeLine(page, "12x");
  assert.equal(await waitForExit(page), "106");
  const said = lines(await saidText(page));
  assert.match(said.at(-2), /Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\./);
  assert.equal(said.at(-1), "Futási hiba.");
  assert.equal(await endKind(page), "error");
  assert.deepEqual(errors, []);
  await close();
});

// A name's accessible name and role for every control of the page.
async function controls(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const found = [];
  const walk = (node) => {
    if (["textbox", "checkbox", "radio", "combobox", "button", "link"].includes(node.role)) {
      found.push({ role: node.role, name: node.name });
    }
    for (const child of node.children || []) walk(child);
  };
  walk(tree);
  return found;
}

test("every control has a label that says what it is, in either language", async () => {
  const { page, errors, close } = await openPage(session);
  const hu = await controls(page);
  assert.deepEqual(hu.filter((c) => !c.name || !c.name.trim()), [], "every control is named");
  const names = hu.map((c) => `${c.role}: ${c.name}`);
  for (const expected of [
    "textbox: A program képernyője, 80 oszlop és 25 sor. Gépeljen ide.",
    "textbox: Az alapadatok fájlja",
    "textbox: Elemszám (N)",
    "checkbox: Egyesített fájl is",
    "textbox: Az egyesített fájl neve",
    "checkbox: Válaszfájl is: a lekérdezések várt eredményei",
    "radio: a kezdőértékből",
    "textbox: Kezdőérték",
    "radio: az órából",
    "checkbox: A jelentésben csak a válaszsor",
    "button: Megszakítás: a futás vége Ctrl-C-vel",
    "button: Indítás",
  ]) {
    assert.ok(names.includes(expected), `${expected} in ${JSON.stringify(names)}`);
  }
  await page.click("#language");
  const en = (await controls(page)).map((c) => `${c.role}: ${c.name}`);
  for (const expected of ["checkbox: Only the answer line in the report", "textbox: Seed",
    "combobox: Encoding", "button: Run"]) {
    assert.ok(en.includes(expected), `${expected} in ${JSON.stringify(en)}`);
  }
  assert.deepEqual(errors, []);
  await close();
});

test("the status after each kind of end names it, taken from the program's stop", async () => {
  // The form's run-time error: the browser refuses every buffer above 4 MiB.
  const refuseLargeBuffers = () => {
    window.Uint8Array = new Proxy(Uint8Array, {
      construct(target, args) {
        if (typeof args[0] === "number" && args[0] > 4 << 20) throw new RangeError("no memory");
        return Reflect.construct(target, args);
      },
    });
  };
  const { page, errors, close } = await openPage(session, { beforeLoad: refuseLargeBuffers });
  const form = async (fields) => {
    for (const [name, value] of Object.entries(fields)) {
      await page.$eval(`#form [name="${name}"]`, (e, v) => (e.value = v), value);
    }
    await page.$eval("#form-exit-code", (e) => (e.textContent = ""));
    await page.click("#run");
    const code = await waitForExit(page, "#form-exit-code");
    return [code, await endKind(page, "#form-status"),
      await page.$eval("#form-status", (e) => e.textContent)];
  };
  assert.deepEqual(await form({ base: "a", queries: "b", elements: "10" }), ["0", "done", "Kész."]);
  assert.deepEqual(await form({ base: "c", queries: "c" }),
    ["1", "refused", "Elutasítva: nem jött létre fájl."]);
  assert.deepEqual(await form({ base: "d", elements: "10x" }),
    ["2", "usage", "Nem értelmezhető beállítás."]);
  assert.deepEqual(await form({ base: "e", queries: "f", elements: "300000" }),
    ["101", "error", "Futási hiba."]);
  // The report's own English lines are marked as English.
  const message = await page.$eval("#report .message", (e) => [e.lang, e.textContent]);
  assert.match(message[1], /^tablagen: /);
  assert.equal(message[0], "en");

  // The dialogue's break and its normal end.
  await page.click("#screen");
  await press(page, "c", "Control");
  assert.equal(await waitForExit(page), "255");
  assert.equal(await endKind(page), "break");
  assert.equal(await page.$eval("#status", (e) => e.textContent), "Megszakítva (Ctrl-C).");
  assert.deepEqual(lines(await saidText(page)).slice(-2), ["^C", "Megszakítva (Ctrl-C)."]);
  await page.click("#again");
  await waitForScreen(page, "TElem");
  await press(page, "Space");
  await page.keyboard.type("alap\r20\rn  kereso\r5\r N");
  assert.equal(await waitForExit(page), "0");
  assert.equal(await endKind(page), "done");
  assert.equal(await page.$eval("#status", (e) => e.textContent), "Kész.");
  assert.deepEqual(errors, []);
  await close();
});

test("the page speaks Hungarian, and English behind a visible switch that it keeps", async () => {
  const { page, errors, context, close } = await openPage(session);
  const look = () => page.evaluate(() => ({
    lang: document.documentElement.lang,
    screen: document.getElementById("screen").lang,
    title: document.getElementById("form-title").textContent,
    run: document.getElementById("run").textContent,
    button: [document.getElementById("language").textContent,
      document.getElementById("language").lang],
  }));
  assert.deepEqual(await look(), { lang: "hu", screen: "hu", title: "Futás párbeszéd nélkül",
    run: "Indítás", button: ["English", "en"] });
  assert.ok(await page.$eval("#language", (e) => e.getClientRects().length > 0), "visible");
  await page.click("#language");
  assert.deepEqual(await look(), { lang: "en", screen: "hu", title: "A run without the dialogue",
    run: "Run", button: ["Magyar", "hu"] });
  // The next visit keeps the language chosen.
  const again = await context.newPage();
  await again.goto(session.url);
  await again.waitForFunction(() => document.getElementById("run").textContent === "Run");
  assert.equal(await again.evaluate(() => document.documentElement.lang), "en");
  await again.close();
  assert.deepEqual(errors, []);
  await close();
});
