// The page around the program. It hands each keyboard event of the screen
// to the program and shows what the program hands back: the rows of cells as
// HTML, its key waits and what the live region says then, the files it
// wrote, how the run ended. What a key means and how a cell looks is the
// program's business, not the page's.
// Each run, the dialogue's or the form's, is a fresh module with its own
// state: a fresh random state, no files; the two may run side by side.

import { showKeptFiles } from "./files.js";
import { attachInput } from "./input.js";
import { formBytes, openStore } from "./store.js";
import { applyTexts, number, onLanguageChange, size, switchLanguage, t } from "./texts.js";

const byId = (id) => document.getElementById(id);
const screen = byId("screen");
const form = byId("form");
const report = byId("report");

// ---- What every run shares ----

// A run's way to let the browser have a turn: a message to itself, which
// unlike a timer is not slowed down in a background tab; the browser paints
// and delivers events in between. Each run has its own.
function yielder() {
  const channel = new MessageChannel();
  const waiting = [];
  channel.port1.onmessage = () => waiting.shift()();
  return () =>
    new Promise((done) => {
      waiting.push(done);
      channel.port2.postMessage(null);
    });
}

// The program's code, fetched and compiled once for every run of the page
// (each run is a fresh instance of it); by its bytes, whatever type the
// server gives the file.
const wasmUrl = new URL("tablagen.wasm", import.meta.url);
let compiled = null;
function instantiateWasm(onError) {
  return (imports, receiveInstance) => {
    compiled = compiled || fetch(wasmUrl)
      .then((response) => {
        if (!response.ok) throw new Error(`${wasmUrl}: ${response.status} ${response.statusText}`);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.compile(bytes));
    compiled
      .then((module) => WebAssembly.instantiate(module, imports))
      .then((instance) => receiveInstance(instance), (error) => {
        compiled = null;
        onError(String(error));
      });
    return {};
  };
}

let audio = null;
function bell() {
  try {
    audio = audio || new AudioContext();
    const tone = audio.createOscillator();
    tone.frequency.value = 800;
    tone.connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.12);
  } catch (e) {
    // no sound here
  }
}

function failed(status, what) {
  status.dataset.state = "failed";
  status.textContent = t("failed", what) + (location.protocol === "file:" ? t("fromFile") : "");
}

// The live region: what a sighted user reads, line by line.
const said = byId("said");
function say(text) {
  const lines = text.split("\n").filter((line) => line.trim() !== "");
  said.replaceChildren(...lines.map((line) => {
    const p = document.createElement("p");
    p.textContent = line;
    return p;
  }));
}

let store = null;
let showFiles = () => {};
const ready = openStore().then((opened) => {
  store = opened;
  showFiles = showKeptFiles(store, { dialogue: byId("files"), form: byId("form-files") });
  showStorageNote();
  return store;
});

function showStorageNote() {
  if (!store) return;
  const note = byId("storage-note");
  const key = store.mode === "stored" ? "storedNote" : "memoryNote";
  note.innerHTML = t(key, size(store.limitBytes), number(store.maxN));
  note.dataset.mode = store.mode;
}

// ---- The dialogue ----

const dialogue = {
  module: null, // while it takes keys
  wake: null, // keeps the promise of nextKey
  status: byId("status"),
  exitCode: byId("exit-code"),
  again: byId("again"),
  hint: byId("focus-hint"),
};

function setStatus(status, state, text) {
  status.dataset.state = state;
  status.textContent = text;
}

const input = attachInput({
  screen,
  input: byId("screen-input"),
  keysRow: byId("page-keys"),
  current: () => (dialogue.module ? dialogueKeys : null),
  notice: (text) => {
    byId("input-notice").textContent = text;
  },
});

// A key to the program's decoder, called directly so that the answer is
// there at once, also while the program waits for a key. Its texts go in
// the program's buffer for them (kWebKeyTextSize bytes each, web_console.h).
const kKeyTextSize = 64;
const dialogueKeys = {
  key(key, code, modifiers) {
    const module = dialogue.module;
    if (!module) return false;
    const text = module._WebKeyText();
    module.stringToUTF8(key, text, kKeyTextSize);
    module.stringToUTF8(code, text + kKeyTextSize, kKeyTextSize);
    if (!module._WebKeyEvent(text, text + kKeyTextSize, modifiers)) return false;
    const wake = dialogue.wake;
    dialogue.wake = null;
    if (wake) wake();
    return true;
  },
};

function showFocusHint() {
  const lost = dialogue.module !== null && document.activeElement !== byId("screen-input");
  dialogue.hint.hidden = !lost;
}
byId("screen-input").addEventListener("focus", showFocusHint);
byId("screen-input").addEventListener("blur", showFocusHint);

function drawRow(row, html) {
  while (screen.children.length <= row) screen.appendChild(document.createElement("div"));
  screen.children[row].innerHTML = html;
}

function dialoguePage() {
  const run = store.begin("dialogue");
  return {
    get fileBytesLimit() {
      return store.runLimit();
    },
    drawRow,
    keyWait(numeric, text) {
      input.asking(numeric);
      say(text);
      setStatus(dialogue.status, "waiting", t("waiting"));
    },
    working() {
      setStatus(dialogue.status, "working", t("working"));
    },
    nextKey() {
      return new Promise((done) => (dialogue.wake = done));
    },
    yield: yielder(),
    progress() {},
    bell,
    offerFile(name, shown, bytes) {
      store.offer(run, name, shown, bytes);
    },
    async ended(code, kind, text) {
      dialogue.module = null;
      showFocusHint();
      setStatus(dialogue.status, "storing", t("storing"));
      await store.finish(run, code, kind);
      dialogue.exitCode.textContent = String(code);
      dialogue.status.dataset.end = kind;
      setStatus(dialogue.status, "ended", t(`ended.${kind}`));
      say(text + "\n" + t(`ended.${kind}`));
      dialogue.again.hidden = false;
    },
  };
}

function startDialogue() {
  dialogue.exitCode.textContent = "";
  delete dialogue.status.dataset.end;
  dialogue.again.hidden = true;
  setStatus(dialogue.status, "loading", t("loading"));
  input.takeFocus();
  const fail = (what) => failed(dialogue.status, what);
  createTablagen({
    page: dialoguePage(),
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    instantiateWasm: instantiateWasm(fail),
    onAbort: (what) => fail(String(what)),
  }).then((module) => {
    if (dialogue.status.dataset.state === "ended") return;
    dialogue.module = module;
    showFocusHint();
  }, (error) => fail(String(error)));
}

dialogue.again.addEventListener("click", startDialogue);

// ---- The form: a run without the dialogue ----

// The report: the lines written so far, then the progress line, drawn over
// itself as on a terminal and gone at the end. The report's lines stand in
// blocks of a thousand, each laid out only when it is in view (a long
// report would take longer to lay out than to make), with a line end
// between two blocks; the program's own messages ("tablagen: …", "seed: S")
// are English lines of their own; the progress line has an element of its
// own.
const kLinesPerBlock = 1000;
const kLineHeight = 1.2; // em, as the style sheet sets it
const reportProgress = document.createElement("div");
reportProgress.className = "progress";
report.append(reportProgress);

const scripted = {
  status: byId("form-status"),
  exitCode: byId("form-exit-code"),
  run: byId("run"),
  entries: [], // report lines, and {message} for the program's messages
  shown: 0, // entries already in the page
  inBlock: 0, // lines in the last block shown, 0 when the last entry shown is a message
  widest: 0, // the last block's longest line
  partial: "", // the report's line not yet ended
  progress: "",
};

function showReport() {
  const entries = scripted.entries;
  if (scripted.shown === 0) {
    while (report.firstChild !== reportProgress) report.firstChild.remove();
    scripted.inBlock = 0;
  }
  while (scripted.shown < entries.length) {
    const entry = entries[scripted.shown];
    const separate = () => {
      if (scripted.shown > 0) reportProgress.before("\n");
    };
    if (typeof entry === "object") {
      separate();
      const line = document.createElement("div");
      line.className = "message";
      line.lang = "en";
      line.textContent = entry.message;
      reportProgress.before(line);
      scripted.inBlock = 0;
      ++scripted.shown;
      continue;
    }
    const fresh = scripted.inBlock === 0 || scripted.inBlock === kLinesPerBlock;
    if (fresh) scripted.inBlock = 0;
    let n = 0;
    while (scripted.shown + n < entries.length && typeof entries[scripted.shown + n] === "string" &&
      scripted.inBlock + n < kLinesPerBlock) ++n;
    const lines = entries.slice(scripted.shown, scripted.shown + n);
    let block;
    if (fresh) {
      separate();
      block = document.createElement("pre");
      block.textContent = lines.join("\n");
      reportProgress.before(block);
      scripted.widest = 0;
    } else {
      block = reportProgress.previousSibling;
      block.append("\n" + lines.join("\n"));
    }
    scripted.inBlock += n;
    scripted.shown += n;
    for (const line of lines) scripted.widest = Math.max(scripted.widest, line.length);
    // Laid out or not, the block keeps its height and its width: the report
    // scrolls to every line's end.
    block.style.containIntrinsicBlockSize = `auto ${scripted.inBlock * kLineHeight}em`;
    block.style.minWidth = `${scripted.widest}ch`;
  }
  const line = scripted.progress;
  reportProgress.textContent = line;
  reportProgress.hidden = !line;
  report.hidden = entries.length === 0 && !line;
}

// A line the program wrote on standard error (its messages) or output; a
// terminal would take its CR as a return.
function reportMessage(line) {
  scripted.entries.push({ message: line.endsWith("\r") ? line.slice(0, -1) : line });
}

let formRun = null; // the store's group of the form's running run

const formPage = {
  get fileBytesLimit() {
    return store.runLimit();
  },
  drawRow() {},
  keyWait() {},
  working() {},
  nextKey() {
    return new Promise(() => {});
  },
  yield: null, // each module its own: see prepareForm
  report(text) {
    const lines = (scripted.partial + text).split("\n");
    scripted.partial = lines.pop();
    scripted.entries.push(...lines);
  },
  progress(line) {
    scripted.progress = line;
    showReport();
  },
  bell,
  offerFile(name, shown, bytes) {
    store.offer(formRun, name, shown, bytes);
  },
  async ended(code, kind) {
    scripted.progress = "";
    showReport();
    scripted.status.textContent = t("storing");
    await store.finish(formRun, code, kind);
    scripted.status.dataset.end = kind;
    scripted.status.textContent = t(`ended.${kind}`);
    scripted.exitCode.textContent = String(code);
    scripted.run.disabled = false;
    nextForm = prepareForm();
  },
};

// The module of the next run, made ahead so that Run starts it at once (a
// fresh one each run: its random state and files start afresh).
let nextForm = null;
function prepareForm() {
  const fail = (what) => failed(scripted.status, what);
  return createTablagen({
    noInitialRun: true,
    page: Object.create(formPage, { yield: { value: yielder() } }),
    print: reportMessage,
    printErr: reportMessage,
    instantiateWasm: instantiateWasm(fail),
    onAbort: (what) => fail(String(what)),
  });
}

// By selector: a field named "elements" hides the form's own elements.
const field = (name) => form.querySelector(`[name="${name}"]`);

// Over plain http the files must fit the room left: a run that would not is
// refused before it starts. Its size is known well enough from its counts.
function tooBig() {
  if (store.mode !== "memory") return "";
  const count = (name) => (/^\s*\d+\s*$/.test(field(name).value) ? Number(field(name).value) : 0);
  const need = formBytes({
    n: count("elements"),
    m: count("query-count"),
    merged: field("merged-on").checked,
    answers: field("answers-on").checked,
    utf8: field("encoding").value === "utf-8",
  });
  return need > store.room() ? t("tooBig", size(need), size(store.room())) : "";
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  if (scripted.run.disabled || !store) return;
  scripted.exitCode.textContent = "";
  delete scripted.status.dataset.end;
  const refusal = tooBig();
  if (refusal) {
    scripted.status.dataset.end = "too-big";
    scripted.status.textContent = refusal;
    return;
  }
  scripted.entries = [];
  scripted.shown = 0;
  scripted.partial = "";
  scripted.progress = "";
  showReport();
  scripted.status.textContent = t("running");
  scripted.run.disabled = true;
  formRun = store.begin("form");
  const module = nextForm || prepareForm();
  nextForm = null;
  module.then((instance) => {
    const clock = form.querySelector('[name="start"]:checked').value === "clock";
    const on = (name) => (field(name).checked ? 1 : 0);
    // The run's end leaves the module by the exception "unwind", after it
    // has told the page how it ended: at once, or after a wait.
    const ended = (error) => {
      if (error !== "unwind") failed(scripted.status, String(error));
    };
    try {
      Promise.resolve(instance.ccall("RunForm", null,
        ["string", "string", "string", "string", "number", "string", "number", "string",
          "string", "number", "string", "number"],
        [field("base").value, field("elements").value, field("queries").value,
          field("query-count").value, on("merged-on"), field("merged").value,
          on("answers-on"), field("answers").value, field("seed").value, clock ? 1 : 0,
          field("encoding").value, on("quiet")],
        { async: true })).catch(ended);
    } catch (error) {
      ended(error);
    }
  }, (error) => failed(scripted.status, String(error)));
});

// ---- The page's language ----

const languageButton = byId("language");
// The texts the page has made itself, in the new language.
function showLanguage() {
  languageButton.lang = document.documentElement.lang === "hu" ? "en" : "hu";
  showStorageNote();
  showFiles();
  const state = dialogue.status.dataset.state;
  if (state === "ended") dialogue.status.textContent = t(`ended.${dialogue.status.dataset.end}`);
  else if (["waiting", "working", "loading", "storing"].includes(state))
    dialogue.status.textContent = t(state);
  const end = scripted.status.dataset.end;
  if (end && end !== "too-big") scripted.status.textContent = t(`ended.${end}`);
}
languageButton.addEventListener("click", switchLanguage);
onLanguageChange(showLanguage);
applyTexts();
showLanguage();

ready.then(() => {
  startDialogue();
  nextForm = prepareForm();
}, (error) => failed(dialogue.status, String(error)));
