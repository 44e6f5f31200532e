// A run at the stated maximum (N = 13,500,000 with 1,000 queries and the
// merged file) in a fresh Chromium, beside kept runs of its own: its files
// kept in the origin's private file system, each link read in full as a
// stream and digested against the native program's files.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  byName,
  nativeRunStreamed,
  openPage,
  sessionForTests,
  streamedFiles,
  waitForExit,
} from "./page_driver.mjs";

const session = sessionForTests();

async function formRun(page, n) {
  await page.$eval("#form-exit-code", (e) => (e.textContent = ""));
  await page.$eval('#form [name="elements"]', (e, v) => (e.value = v), String(n));
  await page.$eval('#form [name="query-count"]', (e) => (e.value = "1000"));
  await page.click("#run");
  return waitForExit(page, "#form-exit-code", 300000);
}

test("every file of a run at the stated maximum is delivered whole, beside kept runs", async () => {
  const { page, errors, close } = await openPage(session, { context: session.browser.defaultBrowserContext() });
  assert.equal(await page.$eval("#storage-note", (e) => e.dataset.mode), "stored");
  assert.match(await page.$eval("#storage-note", (e) => e.textContent), /N = 13\s500\s000/);
  for (const n of [3000000, 3000000]) assert.equal(await formRun(page, n), "0");
  assert.equal(await formRun(page, 13500000), "0");
  const files = byName(await streamedFiles(page, "#form-files"));
  const native = byName(await nativeRunStreamed(["--base", "alap", "--elements", "13500000",
    "--queries", "kereso", "--query-count", "1000", "--merged", "egyben"]));
  assert.deepEqual(files, native);
  assert.ok(files.reduce((sum, f) => sum + f.size, 0) > 1e9, "a gigabyte in all");
  // The kept runs beside it still deliver theirs.
  assert.equal(await page.$$eval("#form-files .run", (runs) => runs.length), 3);
  assert.deepEqual(errors, []);
  await close();
});
