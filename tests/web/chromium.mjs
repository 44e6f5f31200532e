// The one way the browser tests, the benchmark and the pictures start
// Chromium: the one on PATH (or TABLAGEN_CHROMIUM), headless, with the flags
// this kind of machine needs (no background connections; --no-sandbox only
// as root, where Chromium refuses to start without it). A Chromium that
// cannot start, or does not answer within TABLAGEN_CHROMIUM_SECONDS (60),
// gives up with one line that says so.
// Run alone (node tests/web/chromium.mjs), it starts Chromium and stops it
// again: exit 0, or 1 with that line.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const kStartSeconds = Number(process.env.TABLAGEN_CHROMIUM_SECONDS || 60);

// The Chromium to drive: TABLAGEN_CHROMIUM, else the first one on PATH.
export function findChromium() {
  if (process.env.TABLAGEN_CHROMIUM) return process.env.TABLAGEN_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome", "chrome"]) {
    for (const dir of (process.env.PATH || "").split(":")) {
      const path = join(dir, name);
      if (dir && existsSync(path)) return path;
    }
  }
  throw new ChromiumError("no Chromium found on PATH (set TABLAGEN_CHROMIUM)");
}

export class ChromiumError extends Error {}

// The first line of Chromium's own complaint in puppeteer's message, or the
// message's first line.
function why(error) {
  const text = String(error && error.message ? error.message : error);
  const lines = text.split("\n").map((line) => line.trim()).filter(Boolean);
  const own = lines.find((line) => /error|fatal|cannot|can't|no usable|failed to/i.test(line) &&
    !/^Failed to launch the browser process/.test(line));
  return (own || lines[0] || "no reason given").replace(/^\[[^\]]*\]\s*/, "");
}

// Starts Chromium with extra flags (args); resolves to puppeteer's Browser.
// Rejects with a ChromiumError whose message is the one line.
export async function launchChromium(args = []) {
  const executablePath = findChromium();
  const flags = [
    "--disable-gpu",
    "--disable-dev-shm-usage",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    ...args,
  ];
  if (process.getuid?.() === 0) flags.push("--no-sandbox");
  let timer;
  const giveUp = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`no answer within ${kStartSeconds} s`)),
      kStartSeconds * 1000);
  });
  const launching = puppeteer.launch({
    executablePath,
    headless: true,
    args: flags,
    timeout: kStartSeconds * 1000,
    // A whole run at the largest N is one long wait in the page.
    protocolTimeout: 600000,
  });
  try {
    return await Promise.race([launching, giveUp]);
  } catch (error) {
    launching.then((browser) => browser.close(), () => {});
    throw new ChromiumError(`Chromium (${executablePath}) could not start: ${why(error)}`);
  } finally {
    clearTimeout(timer);
  }
}

// A script's top level: runs main, and ends the process with the one line
// when Chromium could not start.
export async function withChromiumLine(main) {
  try {
    await main();
  } catch (error) {
    if (!(error instanceof ChromiumError)) throw error;
    console.error(error.message);
    process.exit(1);
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  await withChromiumLine(async () => {
    const browser = await launchChromium();
    await browser.close();
  });
}
