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
import { after, before } from "node:test";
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

// The browser and the site of a test file: started before its first test,
// stopped after its last (options as startBrowser's).
export function sessionForTests(options) {
  let session = null;
  before(async () => {
    session = await startBrowser(options);
  });
  after(async () => {
    await session?.close();
  });
  return {
    get url() {
      return session.url;
    },
    get plainUrl() {
      return session.plainUrl;
    },
    get browser() {
      return session.browser;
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

// The files the newest run of a list offers, as the browser downloads them
// when their links are clicked (into a fresh folder): name, size, SHA-256.
export async function downloadedFiles(page, list = "#files") {
  const folder = mkdtempSync(join(tmpdir(), "tablagen-downloads-"));
  try {
    const client = await page.createCDPSession();
    await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder,
      browserContextId: page.browserContext().id });
    const links = await page.$$(newestLinks(list));
    for (const link of links) await link.click();
    const done = () => readdirSync(folder).filter((name) => !name.endsWith(".crdownload"));
    for (let i = 0; i < 300 && done().length < links.length; ++i) {
      await new Promise((wait) => setTimeout(wait, 50));
    }
    await client.detach();
    return done().map((name) => {
      const bytes = readFileSync(join(folder, name));
      return { name, size: bytes.length, sha256: createHash("sha256").update(bytes).digest("hex") };
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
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

export const byName = (files) => [...files].sort((a, b) => a.name.localeCompare(b.name));

// A digest of a file too large to hold at once, read as a stream: the
// SHA-256 of the SHA-256s of its pieces of kPiece bytes, in order.
const kPiece = 16 << 20;

// The files the newest run of a list offers, each link read as a stream and
// digested as it comes: name, size and the digest of its pieces.
export function streamedFiles(page, list = "#files") {
  return page.$$eval(newestLinks(list), async (links, piece) => {
    // SHA-256 of bytes: the browser's own, or where a page that is not in a
    // secure context lacks it, the same computed here.
    const K = new Int32Array([
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2]);
    function sha256Here(bytes) {
      const h = new Int32Array([0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f,
        0x9b05688c, 0x1f83d9ab, 0x5be0cd19]);
      const w = new Int32Array(64);
      const compress = (block, at) => {
        for (let i = 0; i < 16; ++i) {
          const j = at + 4 * i;
          w[i] = (block[j] << 24) | (block[j + 1] << 16) | (block[j + 2] << 8) | block[j + 3];
        }
        for (let i = 16; i < 64; ++i) {
          const x = w[i - 15], y = w[i - 2];
          const s0 = ((x >>> 7) | (x << 25)) ^ ((x >>> 18) | (x << 14)) ^ (x >>> 3);
          const s1 = ((y >>> 17) | (y << 15)) ^ ((y >>> 19) | (y << 13)) ^ (y >>> 10);
          w[i] = (w[i - 16] + s0 + w[i - 7] + s1) | 0;
        }
        let a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
        for (let i = 0; i < 64; ++i) {
          const S1 = ((e >>> 6) | (e << 26)) ^ ((e >>> 11) | (e << 21)) ^ ((e >>> 25) | (e << 7));
          const t1 = (k + S1 + ((e & f) ^ (~e & g)) + K[i] + w[i]) | 0;
          const S0 = ((a >>> 2) | (a << 30)) ^ ((a >>> 13) | (a << 19)) ^ ((a >>> 22) | (a << 10));
          const t2 = (S0 + ((a & b) ^ (a & c) ^ (b & c))) | 0;
          k = g; g = f; f = e; e = (d + t1) | 0; d = c; c = b; b = a; a = (t1 + t2) | 0;
        }
        h[0] = (h[0] + a) | 0; h[1] = (h[1] + b) | 0; h[2] = (h[2] + c) | 0; h[3] = (h[3] + d) | 0;
        h[4] = (h[4] + e) | 0; h[5] = (h[5] + f) | 0; h[6] = (h[6] + g) | 0; h[7] = (h[7] + k) | 0;
      };
      const whole = bytes.length - (bytes.length % 64);
      for (let i = 0; i < whole; i += 64) compress(bytes, i);
      const rest = bytes.length - whole;
      const tail = new Uint8Array(rest < 56 ? 64 : 128);
      tail.set(bytes.subarray(whole));
      tail[rest] = 0x80;
      const view = new DataView(tail.buffer);
      view.setUint32(tail.length - 8, Math.floor((bytes.length * 8) / 2 ** 32));
      view.setUint32(tail.length - 4, (bytes.length * 8) >>> 0);
      for (let i = 0; i < tail.length; i += 64) compress(tail, i);
      const out = new Uint8Array(32);
      h.forEach((x, i) => new DataView(out.buffer).setInt32(4 * i, x));
      return out;
    }
    const sha256 = async (bytes) =>
      crypto.subtle ? new Uint8Array(await crypto.subtle.digest("SHA-256", bytes)) : sha256Here(bytes);
    const hex = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
    const files = [];
    for (const link of links) {
      const digests = [];
      const buffer = new Uint8Array(piece);
      let filled = 0;
      let size = 0;
      const reader = (await fetch(link.href)).body.getReader();
      for (let part; !(part = await reader.read()).done; ) {
        let bytes = part.value;
        size += bytes.length;
        while (bytes.length > 0) {
          const n = Math.min(piece - filled, bytes.length);
          buffer.set(bytes.subarray(0, n), filled);
          filled += n;
          bytes = bytes.subarray(n);
          if (filled === piece) {
            digests.push(await sha256(buffer));
            filled = 0;
          }
        }
      }
      if (filled > 0 || size === 0) digests.push(await sha256(buffer.subarray(0, filled)));
      const all = new Uint8Array(digests.length * 32);
      digests.forEach((d, i) => all.set(d, i * 32));
      files.push({ name: link.download, size, pieces: hex(await sha256(all)) });
    }
    return files;
  }, kPiece);
}

// The native program's scripted run in a fresh folder, its files read as
// streams: name, size and the digest of its pieces (as streamedFiles).
export async function nativeRunStreamed(args) {
  const folder = mkdtempSync(join(tmpdir(), "tablagen-native-"));
  try {
    execFileSync(nativeProgram, args, { cwd: folder, stdio: "ignore" });
    const files = [];
    for (const name of readdirSync(folder)) {
      const digests = [];
      let size = 0;
      for await (const chunk of createReadStream(join(folder, name), { highWaterMark: kPiece })) {
        // A read stream's chunks are whole pieces but the last.
        digests.push(createHash("sha256").update(chunk).digest());
        size += chunk.length;
      }
      if (digests.length === 0) digests.push(createHash("sha256").digest());
      files.push({ name, size, pieces: createHash("sha256").update(Buffer.concat(digests)).digest("hex") });
    }
    return files;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
