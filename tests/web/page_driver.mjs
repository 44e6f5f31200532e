// Drives the web page in a headless Chromium over the DevTools protocol: the
// site folder served as a host serves it, the browser, real input events,
// the page's test contract (#screen, #status's data-state and data-end,
// #exit-code, the kept files' links, #report, #said), and the native
// program's files for the same answers.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { createReadStream, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "./chromium.mjs";
import { serveSite } from "./site_server.mjs";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const webFolder = process.env.TABLAGEN_WEB_DIR || join(repo, "build-web/site");
export const nativeProgram = process.env.TABLAGEN_BINARY || join(repo, "build/tablagen");

// A host name that leads to the loopback: a page opened under it is not in
// a secure context (plain http to another host), as on a school's intranet.
export const kPlainHost = "tablagen.test";

// The browser and the site. options: the server's path and CSP header.
export async function startBrowser(options = {}) {
  if (!existsSync(join(webFolder, "index.html"))) throw new Error(`no page in ${webFolder}: make web`);
  const site = await serveSite(webFolder, options);
  let browser;
  try {
    browser = await launchChromium([`--host-resolver-rules=MAP ${kPlainHost} 127.0.0.1`]);
  } catch (error) {
    await site.close();
    throw error;
  }
  return {
    url: site.url,
    plainUrl: site.url.replace("127.0.0.1", kPlainHost),
    browser,
    async close() {
      await browser.close();
      await site.close();
    },
  };
}

// A fresh page in a fresh browser context (its own storage) with the
// program loaded and its screen showing the introduction. beforeLoad runs
// in the page before its own scripts; device: {width, height, mobile,
// touch, scale}; url: the page's address (the secure one by default).
// Errors of the page's own scripts fail the test that reads `errors`.
export async function openPage(session, { width = 1200, height = 1000, beforeLoad, url,
  device = null, context = null } = {}) {
  const browserContext = context || (await session.browser.createBrowserContext());
  const page = await browserContext.newPage();
  if (device) {
    await page.setViewport({ width: device.width, height: device.height, isMobile: !!device.mobile,
      hasTouch: !!device.touch, deviceScaleFactor: device.scale || 1 });
  } else {
    await page.setViewport({ width, height });
  }
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.goto(url || session.url);
  await waitForScreen(page, "TElem");
  const close = async () => {
    await page.close();
    if (!context) await browserContext.close();
  };
  return { page, errors, context: browserContext, close };
}

export const screenText = (page) => page.$eval("#screen", (e) => e.innerText);
export const exitCode = (page) => page.$eval("#exit-code", (e) => e.textContent);
export const saidText = (page) => page.$eval("#said", (e) => e.innerText);

// Waits until the screen shows text (a string or a regular expression).
export async function waitForScreen(page, text, timeout = 60000) {
  const pattern = text instanceof RegExp ? text : new RegExp(text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"));
  await page.waitForFunction(
    (source, flags) => new RegExp(source, flags).test(document.getElementById("screen").innerText),
    { timeout, polling: 50 },
    pattern.source,
    pattern.flags,
  );
}

// Waits until the program waits for a key.
export async function waitForKeyWait(page, timeout = 60000) {
  await page.waitForSelector('#status[data-state="waiting"]', { timeout, polling: 20 });
}

// Waits for the end of the run (its files kept); gives its exit code.
export async function waitForExit(page, element = "#exit-code", timeout = 120000) {
  await page.waitForFunction((sel) => document.querySelector(sel).textContent !== "", {
    timeout,
    polling: "mutation",
  }, element);
  return page.$eval(element, (e) => e.textContent);
}

// How the run ended, as the page's status names it ("done", "break", ...).
export const endKind = (page, status = "#status") => page.$eval(status, (e) => e.dataset.end);

// Presses a key, with modifiers held ("Control", "Alt", "Shift").
export async function press(page, key, ...held) {
  for (const modifier of held) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of held.reverse()) await page.keyboard.up(modifier);
}

// Types text, then Enter, each character a real key event.
export async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

// The links of the newest run in a list of kept files.
const newestLinks = (list) => `${list} .run:first-of-type a.file`;

// The files the newest run of a list offers: name, size and SHA-256 of
// each, read back from its link inside the page.
export function offeredFiles(page, list = "#files") {
  return page.$$eval(newestLinks(list), (links) =>
    Promise.all(
      links.map(async (link) => {
        const bytes = await (await fetch(link.href)).arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
        return {
          name: link.download,
          size: bytes.byteLength,
          sha256: Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join(""),
        };
      }),
    ),
  );
}

// The bytes of one offered file of the newest run, for the small ones.
export async function offeredBytes(page, name, list = "#files") {
  const base64 = await page.$$eval(
    newestLinks(list),
    async (links, wanted) => {
      const link = links.find((l) => l.download === wanted);
      const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
      let text = "";
      for (const b of bytes) text += String.fromCharCode(b);
      return btoa(text);
    },
    name,
  );
  return Buffer.from(base64, "base64");
}

// The native program's scripted run in a fresh folder: its files (name,
// size, SHA-256) as the page lists them, its standard output, the time it took.
export function nativeRun(args) {
  const folder = mkdtempSync(join(tmpdir(), "tablagen-native-"));
  try {
    const start = process.hrtime.bigint();
    const stdout = execFileSync(nativeProgram, args, { cwd: folder, maxBuffer: 1 << 30 });
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    const files = readdirSync(folder).map((name) => {
      const bytes = readFileSync(join(folder, name));
      return { name, size: bytes.length, sha256: createHash("sha256").update(bytes).digest("hex") };
    });
    return { files, stdout: stdout.toString("utf8"), seconds };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The same for files too large to hold: each read as a stream.
export async function nativeRunStreamed(args) {
  const folder = mkdtempSync(join(tmpdir(), "tablagen-native-"));
  try {
    execFileSync(nativeProgram, args, { cwd: folder, stdio: "ignore" });
    const files = [];
    for (const name of readdirSync(folder)) {
      const hash = createHash("sha256");
      let size = 0;
      for await (const chunk of createReadStream(join(folder, name))) {
        hash.update(chunk);
        size += chunk.length;
      }
      files.push({ name, size, sha256: hash.digest("hex") });
    }
    return files;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

export const byName = (files) => [...files].sort((a, b) => a.name.localeCompare(b.name));
