// The README's pictures of the screens (docs/screens/*.svg) drawn in
// Chromium, once with the fonts they name and once with a proportional font
// forced on them: every text, and so every field of a listing row, starts
// and ends at its cells' columns, as the screen model has them (a text's x
// and its cells' width).
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { launchChromium } from "./chromium.mjs";

const screens = join(dirname(fileURLToPath(import.meta.url)), "../../docs/screens");
const kCell = 10; // px: the pictures' cell width

let browser;
before(async () => {
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
});

// Each text's columns as drawn: where its first character starts and its
// last one ends, against its own cells.
async function drawnColumns(picture, font) {
  const page = await browser.newPage();
  const style = font ? `<style>svg text { font-family: ${font} !important; }</style>` : "";
  await page.setContent(`<!doctype html>${style}${picture.replace(/^<\?xml[^>]*>/, "")}`);
  const columns = await page.$$eval("svg text", (texts) => texts.map((text) => {
    const n = text.getNumberOfChars();
    return {
      text: text.textContent,
      row: Number(text.getAttribute("y")),
      from: Number(text.getAttribute("x")),
      to: Number(text.getAttribute("x")) + Number(text.getAttribute("textLength")),
      start: text.getStartPositionOfChar(0).x,
      end: text.getEndPositionOfChar(n - 1).x,
      family: getComputedStyle(text).fontFamily,
    };
  }));
  await page.close();
  return columns;
}

for (const name of ["intro.svg", "base-data.svg", "key-check.svg"]) {
  test(`${name}: every text stands on its cells with any font`, async () => {
    const picture = readFileSync(join(screens, name), "utf8");
    for (const font of [null, '"DejaVu Serif", serif']) {
      const columns = await drawnColumns(picture, font);
      assert.ok(columns.length > 0);
      if (font) assert.match(columns[0].family, /Serif/, "the proportional font is drawn");
      const off = columns.filter((c) => Math.abs(c.start - c.from) > 0.5 || Math.abs(c.end - c.to) > 0.5);
      assert.deepEqual(off, [], `${font || "the pictures' fonts"}: texts off their columns`);
      for (const c of columns) assert.equal((c.to - c.from) % kCell, 0);
    }
  });
}

test("base-data.svg: a listing row's fields stand at the screen's columns with a proportional font", async () => {
  const picture = readFileSync(join(screens, "base-data.svg"), "utf8");
  const columns = await drawnColumns(picture, '"DejaVu Serif", serif');
  // The first element's row: its number, name with separator, address with
  // separator, telephone number, each where the listing puts it.
  const row = columns.filter((c) => c.row === columns.find((x) => x.text === "1").row);
  const fields = row.map((c) => [c.text, Math.round(c.start / kCell), Math.round(c.end / kCell)]);
  const text = row.map((c) => c.text).join(" ");
  assert.match(text, /^1 \S.*▒ \S.*▒ \d{7}$/, text);
  const separators = fields.filter(([t]) => t.endsWith("▒")).map(([, , end]) => end - 1);
  assert.equal(separators.length, 2);
  // Drawn where the SVG's cells put them: nowhere has a run of blanks shrunk.
  for (const c of row) assert.ok(Math.abs(c.end - c.to) < 0.5, JSON.stringify(c));
});
