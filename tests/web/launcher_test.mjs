// The browser step where Chromium cannot start (as for a user without root
// and without a sandbox) or never answers: it fails at once, or when the
// start's time is up, with one line that says so, and runs no test.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const script = join(dirname(fileURLToPath(import.meta.url)), "../../scripts/web_test.sh");

test("a Chromium that cannot start or does not answer fails the step with one line", () => {
  const folder = mkdtempSync(join(tmpdir(), "tablagen-chromium-"));
  try {
    const fake = (name, body) => {
      const path = join(folder, name);
      writeFileSync(path, `#!/bin/sh\n${body}\n`);
      chmodSync(path, 0o755);
      return path;
    };
    const cases = [
      { chromium: fake("no-sandbox", 'echo "[1:1:FATAL:zygote_host_impl_linux.cc(127)] No usable ' +
          'sandbox! Update your kernel" >&2; exit 1'), line: /could not start: No usable sandbox!/ },
      { chromium: fake("silent", "exec sleep 600"), line: /could not start: no answer within 3 s$/ },
    ];
    for (const { chromium, line } of cases) {
      const started = Date.now();
      const run = spawnSync("sh", [script], {
        env: { ...process.env, TABLAGEN_CHROMIUM: chromium, TABLAGEN_CHROMIUM_SECONDS: "3" },
        encoding: "utf8",
        timeout: 60000,
      });
      const seconds = (Date.now() - started) / 1000;
      assert.equal(run.status, 1, run.stdout + run.stderr);
      const lines = run.stdout.trim().split("\n");
      assert.equal(lines.length, 1, run.stdout);
      assert.match(lines[0], new RegExp("^web-test: Chromium \\(.*\\) " + line.source));
      assert.ok(seconds < 20, `gave up after ${seconds} s`);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
