// The picture of the web page for the README: a whole run typed in the
// page, taken by the test's browser once it has ended.
// Usage: node tests/web/page_picture.mjs FILE.png   (make web-screens)
import { writeFileSync } from "node:fs";
import { withChromiumLine } from "./chromium.mjs";
import { openPage, startBrowser, typeLine, waitForExit } from "./page_driver.mjs";

await withChromiumLine(async () => {
  const session = await startBrowser();
  try {
    const { page } = await openPage(session, { width: 1100, height: 820 });
    await page.keyboard.press("Space");
    await page.keyboard.type(`alap\r1000\rn  kereso\r100\r I`);
    await typeLine(page, "egyben");
    await waitForExit(page);
    await page.focus("#screen-input");
    writeFileSync(process.argv[2], await page.screenshot());
  } finally {
    await session.close();
  }
});
