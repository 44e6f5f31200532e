// The page's layout from a phone to a wide screen, at 100 % and 200 % zoom
// (a zoomed window is a narrower one in CSS pixels with more device pixels
// to each): the document never scrolls sideways, the screen's text is at
// least 11 px and grows with the zoom, no line shows between the screen's
// rows, the phone's fields and touch targets are large enough, the report
// scrolls to its lines' ends, blinking stops without motion, and the page
// stays small.
import assert from "node:assert/strict";
import { readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import {
  openPage,
  press,
  sessionForTests,
  waitForExit,
  waitForScreen,
  webFolder,
} from "./page_driver.mjs";

const session = sessionForTests();

// The page with a finished form run (report and files) and a dialogue at
// its first screen, in a window of width device pixels at zoom.
async function laidOut(width, zoom, { touch = false } = {}) {
  const device = { width: Math.round(width / zoom), height: Math.round(900 / zoom), scale: zoom,
    mobile: touch, touch };
  const opened = await openPage(session, { device });
  const { page } = opened;
  await page.$eval('#form [name="elements"]', (e) => (e.value = "2000"));
  await page.click("#run");
  await waitForExit(page, "#form-exit-code");
  return opened;
}

const measure = (page) => page.evaluate(() => {
  const screen = document.getElementById("screen");
  const rows = [...screen.children];
  const style = getComputedStyle(screen);
  return {
    overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
    fontPx: parseFloat(style.fontSize),
    dpr: devicePixelRatio,
    rowGaps: rows.slice(1).map((row, i) =>
      row.getBoundingClientRect().top - rows[i].getBoundingClientRect().bottom),
    rowHeights: [...new Set(rows.map((row) => row.getBoundingClientRect().height))],
    spansShort: [...screen.querySelectorAll("span")].filter((span) =>
      Math.abs(span.getBoundingClientRect().height -
        span.parentElement.getBoundingClientRect().height) > 0.01).length,
  };
});

test("no sideways overflow and no lines between rows from 320 to 2560 px, the text growing with zoom", async () => {
  for (const width of [320, 390, 1000, 2560]) {
    const sizes = [];
    for (const zoom of [1, 2]) {
      const label = `${width} px at ${zoom * 100} %`;
      const { page, errors, close } = await laidOut(width, zoom);
      for (const language of ["hu", "en"]) {
        const m = await measure(page);
        assert.ok(m.overflow <= 0, `${label}, ${language}: the document overflows by ${m.overflow} px`);
        assert.ok(m.fontPx >= 11, `${label}: the screen's text is ${m.fontPx} px`);
        assert.deepEqual(m.rowGaps.filter((gap) => Math.abs(gap) > 0.01), [], `${label}: rows apart`);
        assert.equal(m.rowHeights.length, 1, `${label}: rows of one height`);
        assert.ok(Number.isInteger(Math.round(m.rowHeights[0] * m.dpr * 1000) / 1000),
          `${label}: a row is ${m.rowHeights[0]} px, not whole device pixels`);
        assert.equal(m.spansShort, 0, `${label}: cells that do not fill their row`);
        if (language === "hu") sizes.push(m.fontPx * m.dpr);
        await page.click("#language");
      }
      assert.deepEqual(errors, []);
      await close();
    }
    assert.ok(sizes[1] > sizes[0], `${width} px: the text grows with zoom (${sizes.join(" → ")})`);
  }
});

// The pixels down one column of the screen where every row is blank in the
// same background: one colour from the first row to the last.
test("the screen's rows meet without a line between them", async () => {
  const { page, errors, close } = await openPage(session, { width: 1000, height: 900 });
  const box = await page.evaluate(() => {
    const rows = [...document.querySelectorAll("#screen > div")];
    const first = rows[0].getBoundingClientRect();
    const last = rows.at(-1).getBoundingClientRect();
    const cell = first.width / 80;
    return { x: first.left + cell * 79.5, y: first.top, height: last.bottom - first.top };
  });
  const png = await page.screenshot({ clip: { x: box.x, y: box.y, width: 1, height: box.height } });
  const colours = await page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4) seen.add(`${pixels[i]},${pixels[i + 1]},${pixels[i + 2]}`);
    return [...seen];
  }, png.toString("base64"));
  assert.deepEqual(colours, ["170,170,170"], "the introduction's light grey, all the way down");
  assert.deepEqual(errors, []);
  await close();
});

test("on a phone the fields are at least 16 px and every touch target at least 44 × 44 px", async () => {
  const { page, errors, close } = await laidOut(390, 1, { touch: true });
  const small = await page.evaluate(() => {
    const found = [];
    const box = (e) => e.getBoundingClientRect();
    for (const e of document.querySelectorAll("input, select, textarea, button, a[href]")) {
      if (e.id === "screen-input" || e.closest("[hidden]")) continue;
      const style = getComputedStyle(e);
      if (e.matches("input:not([type=checkbox]):not([type=radio]), select") &&
        parseFloat(style.fontSize) < 16) found.push(`${e.id || e.name}: ${style.fontSize}`);
      // A check box or radio button is reached through its label too.
      const target = e.matches("[type=checkbox], [type=radio]") ?
        [box(e), box(document.querySelector(`label[for="${e.id}"]`))] : [box(e)];
      const width = Math.max(...target.map((b) => b.right)) - Math.min(...target.map((b) => b.left));
      const height = Math.max(...target.map((b) => b.height));
      if (width < 44 || height < 44) {
        found.push(`${e.id || e.name || e.textContent}: ${width.toFixed(1)} × ${height.toFixed(1)}`);
      }
    }
    return found;
  });
  assert.deepEqual(small, []);
  // The report's longest lines can be scrolled to their ends.
  const report = await page.evaluate(() => {
    const box = document.getElementById("report");
    const pre = box.querySelector("pre");
    const widest = Math.max(...pre.textContent.split("\n").map((line) => line.length));
    const chars = document.createElement("span");
    chars.textContent = "x".repeat(widest);
    pre.append(chars);
    const needed = chars.getBoundingClientRect().width;
    chars.remove();
    return { scrollWidth: box.scrollWidth, needed };
  });
  assert.ok(report.scrollWidth >= report.needed, JSON.stringify(report));
  assert.deepEqual(errors, []);
  await close();
});

test("without motion the blinking and the cursor are drawn steady", async () => {
  const { page, errors, close } = await openPage(session);
  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
  await press(page, "Space");
  await page.keyboard.type("nincs/x\r");
  await waitForScreen(page, "Hibás file-név.");
  const animations = await page.evaluate(() => [...new Set([...document.querySelectorAll("#screen .k")]
    .map((e) => getComputedStyle(e).animationName)
    .concat(getComputedStyle(document.querySelector("#screen .c"), "::after").animationName))]);
  assert.deepEqual(animations, ["none"]);
  assert.deepEqual(errors, []);
  await close();
});

test("the page weighs less than 400 KB", () => {
  const bytes = readdirSync(webFolder).reduce((sum, name) => sum + statSync(join(webFolder, name)).size, 0);
  assert.ok(bytes < 400 * 1024, `${bytes} bytes`);
});
