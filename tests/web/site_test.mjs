// The site folder as a host serves it: alone, under a sub-path, with a
// strict Content-Security-Policy; the dialogue and the form run there and
// their links download the native program's files, and nothing the page
// does is refused.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  byName,
  nativeRun,
  downloadedFiles,
  openPage,
  startBrowser,
  waitForExit,
} from "./page_driver.mjs";

const kPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

test("the site under a sub-path and a strict Content-Security-Policy runs the dialogue and the form", async () => {
  const session = await startBrowser({ path: "/kurzus/tablagen/", csp: kPolicy });
  try {
    const { page, errors, close } = await openPage(session);
    const refused = [];
    await page.evaluate(() => {
      window.refused = [];
      document.addEventListener("securitypolicyviolation", (e) => window.refused.push(e.violatedDirective));
    });
    await page.keyboard.type(" alap\r3000\rn  kereso\r100\r Iegyben\r");
    assert.equal(await waitForExit(page), "0");
    await page.click("#run");
    assert.equal(await waitForExit(page, "#form-exit-code"), "0");
    const args = ["--base", "alap", "--elements", "3000", "--queries", "kereso", "--query-count", "100",
      "--merged", "egyben"];
    assert.deepEqual(byName(await downloadedFiles(page)), byName(nativeRun(args).files));
    const form = ["--base", "alap", "--elements", "1000", "--queries", "kereso", "--query-count",
      "100", "--merged", "egyben"];
    assert.deepEqual(byName(await downloadedFiles(page, "#form-files")), byName(nativeRun(form).files));
    refused.push(...(await page.evaluate(() => window.refused)));
    assert.deepEqual(refused, []);
    assert.deepEqual(errors, []);
    await close();
  } finally {
    await session.close();
  }
});
