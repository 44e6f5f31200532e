// Drives the web page in a headless Chromium over the DevTools protocol: a
// static server for the build folder, the browser, real key events, the
// page's test contract (#screen, #exit-code, the download links, #report),
// and the native program's files for the same answers.
import { execFileSync, spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const webFolder = process.env.TABLAGEN_WEB_DIR || join(repo, "build-web");
export const nativeProgram = process.env.TABLAGEN_BINARY || join(repo, "build/tablagen");

// The Chromium to drive: TABLAGEN_CHROMIUM, else the first one on PATH.
function findChromium() {
  if (process.env.TABLAGEN_CHROMIUM) return process.env.TABLAGEN_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome", "chrome"]) {
    for (const dir of (process.env.PATH || "").split(":")) {
      const path = join(dir, name);
      if (dir && existsSync(path)) return path;
    }
  }
  throw new Error("no Chromium found on PATH (set TABLAGEN_CHROMIUM)");
}

// python3 -m http.server on a free port of the loopback; resolves to the
// server's process and its address once it listens.
function startServer(folder) {
  return new Promise((done, fail) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1", "0"], {
      cwd: folder,
      stdio: ["ignore", "pipe", "pipe"],
    });
    let seen = "";
    server.stdout.on("data", (chunk) => {
      seen += chunk;
      const port = /port (\d+)/.exec(seen);
      if (port) done({ server, url: `http://127.0.0.1:${port[1]}/` });
    });
    server.stderr.on("data", () => {}); // its request log
    server.on("exit", (code) => fail(new Error(`the static server ended (${code}): ${seen}`)));
  });
}

export async function startBrowser() {
  if (!existsSync(join(webFolder, "index.html"))) throw new Error(`no page in ${webFolder}: make web`);
  const { server, url } = await startServer(webFolder);
  const args = [
    "--disable-gpu",
    "--disable-dev-shm-usage",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ];
  // Chromium refuses to start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
  return {
    url,
    browser,
    async close() {
      await browser.close();
      server.kill();
    },
  };
}

// A fresh page with the program loaded and its screen showing the
// introduction (beforeLoad runs in the page before its own scripts). Errors
// of the page's own scripts fail the test that reads `errors`.
export async function openPage(session, { width = 1200, height = 1000, beforeLoad } = {}) {
  const page = await session.browser.newPage();
  await page.setViewport({ width, height });
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.goto(session.url);
  await waitForScreen(page, "TElem");
  return { page, errors };
}

export const screenText = (page) => page.$eval("#screen", (e) => e.innerText);
export const exitCode = (page) => page.$eval("#exit-code", (e) => e.textContent);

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
  await page.waitForFunction(
    () => document.getElementById("status").textContent === "Waiting for a key",
    { timeout, polling: 20 },
  );
}

// Waits for the end of the run; gives its exit code.
export async function waitForExit(page, element = "#exit-code", timeout = 600000) {
  await page.waitForFunction((sel) => document.querySelector(sel).textContent !== "", {
    timeout,
    polling: "mutation",
  }, element);
  return page.$eval(element, (e) => e.textContent);
}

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

// The files the page offers in a list of links: name, size and SHA-256 of
// each, read back from its link inside the page.
export function offeredFiles(page, list = "#files") {
  return page.$$eval(`${list} a`, (links) =>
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

// The bytes of one offered file, for the small ones.
export async function offeredBytes(page, name, list = "#files") {
  const base64 = await page.$$eval(
    `${list} a`,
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
