// The dialogue on a phone: a 390-px touch profile whose keyboard sends no
// usable keydown, typing whole runs through Android's and iOS's event
// sequences (real input events of the browser's editing machinery, as the
// DevTools protocol makes them), the on-page keys, and the numeric keyboard
// at the count prompts.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  byName,
  nativeRun,
  offeredFiles,
  openPage,
  screenText,
  sessionForTests,
  waitForExit,
  waitForKeyWait,
  waitForScreen,
} from "./page_driver.mjs";

const session = sessionForTests();

const kPhone = { width: 390, height: 844, mobile: true, touch: true, scale: 3 };

// The phone's keyboard: each keystroke a keydown without a usable key (as
// Android's "Unidentified" 229, or iOS's empty one), then what the input
// element receives.
function phoneKeyboard(client, { key, keyCode }) {
  const keystroke = async (commands = []) => {
    await client.send("Input.dispatchKeyEvent", { type: "keyDown", key, windowsVirtualKeyCode: keyCode,
      commands });
    await client.send("Input.dispatchKeyEvent", { type: "keyUp", key, windowsVirtualKeyCode: keyCode });
  };
  return {
    // Text as the keyboard commits it, a character at a time.
    async type(text) {
      for (const ch of text) {
        await keystroke();
        await client.send("Input.insertText", { text: ch });
      }
    },
    // A word composed as Android's keyboards do: the composition grows (and
    // shrinks for a Backspace) letter by letter, then is committed.
    async compose(...steps) {
      for (const text of steps) {
        await keystroke();
        await client.send("Input.imeSetComposition", { text, selectionStart: text.length,
          selectionEnd: text.length });
      }
      await client.send("Input.insertText", { text: steps.at(-1) });
    },
    backspace: () => keystroke(["deleteBackward"]),
    enter: () => keystroke(["insertNewline"]),
  };
}

async function tapScreen(page) {
  const box = await (await page.$("#screen")).boundingBox();
  await page.touchscreen.tap(box.x + 40, box.y + 40);
  assert.equal(await page.evaluate(() => document.activeElement.id), "screen-input",
    "a tap gives the hidden element the focus");
}

const inputMode = (page) => page.$eval("#screen-input", (e) => e.inputMode);

test("a whole run typed on Android's keyboard: compositions, Backspace, Enter", async () => {
  const { page, errors, close } = await openPage(session, { device: kPhone });
  await tapScreen(page);
  const client = await page.createCDPSession();
  const phone = phoneKeyboard(client, { key: "Unidentified", keyCode: 229 });
  await phone.type(" ");
  await waitForKeyWait(page);
  assert.equal(await inputMode(page), "text");
  await phone.compose("a", "al", "ala", "alap", "alapx", "alap");
  await phone.enter();
  await waitForScreen(page, "Elemszám:");
  await waitForKeyWait(page);
  assert.equal(await inputMode(page), "numeric", "digits at a count prompt");
  await phone.type("40000");
  await phone.backspace();
  await phone.enter();
  await phone.type("n");
  await waitForScreen(page, /\s4000\s+\S+.*▒/);
  await phone.type("  ");
  await waitForScreen(page, "Adat file neve (*.dat):");
  await waitForKeyWait(page);
  assert.equal(await inputMode(page), "text");
  await phone.compose("k", "ke", "ker", "kerr", "ker", "kere", "keres", "kereso");
  await phone.enter();
  await phone.type("300");
  await phone.enter();
  await phone.type(" ");
  await waitForScreen(page, "Egyesítsük a file-okat? (I/N):");
  await phone.type("I");
  await phone.compose("e", "eg", "egy", "egyb", "egybe", "egyben");
  await phone.enter();
  assert.equal(await waitForExit(page), "0");
  const native = nativeRun(["--base", "alap", "--elements", "4000", "--queries", "kereso",
    "--query-count", "300", "--merged", "egyben"]);
  assert.deepEqual(byName(await offeredFiles(page)), byName(native.files));
  assert.deepEqual(errors, []);
  await close();
});

test("a whole run typed on iOS's keyboard, with the on-page keys", async () => {
  const { page, errors, close } = await openPage(session, { device: kPhone });
  await tapScreen(page);
  const client = await page.createCDPSession();
  const phone = phoneKeyboard(client, { key: "", keyCode: 0 });
  await phone.type(" ");
  await phone.type("xyz");
  await waitForScreen(page, /\(\*\.dat\):xyz/);
  // Esc clears the line, Ctrl-F brings it back, Backspace takes one off:
  // each tap leaves the focus, and the phone's keyboard, where they were.
  for (const key of ["escape", "ctrlF"]) {
    await page.tap(`#page-keys [data-key="${key}"]`);
    assert.equal(await page.evaluate(() => document.activeElement.id), "screen-input");
  }
  await phone.backspace();
  await phone.backspace();
  await phone.backspace();
  await phone.type("alap");
  await phone.enter();
  await waitForScreen(page, "Elemszám:");
  assert.match(await screenText(page), /^Adat file neve \(\*\.dat\):alap *$/m);
  await phone.type("2500");
  await phone.enter();
  await phone.type("n  kereso");
  await phone.enter();
  await phone.type("200");
  await phone.enter();
  await phone.type(" N");
  assert.equal(await waitForExit(page), "0");
  const native = nativeRun(["--base", "alap", "--elements", "2500", "--queries", "kereso",
    "--query-count", "200"]);
  assert.deepEqual(byName(await offeredFiles(page)), byName(native.files));
  assert.deepEqual(errors, []);
  await close();
});

test("the on-page break key ends the run as Ctrl-C does", async () => {
  const { page, errors, close } = await openPage(session, { device: kPhone });
  await tapScreen(page);
  await page.tap('#page-keys [data-key="break"]');
  assert.equal(await waitForExit(page), "255");
  assert.match(await screenText(page), /\^C/);
  assert.deepEqual(errors, []);
  await close();
});
