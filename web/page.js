// The page around the program. It hands each keyboard event of the screen
// to the program and shows what the program hands back: the rows of cells as
// HTML, whether it waits for a key, the files it wrote, its exit code. What a
// key means and how a cell looks is the program's business, not the page's.
// Each run, the dialogue's or the form's, is a fresh module: a fresh random
// state, no files.
"use strict";

(function () {
  const byId = (id) => document.getElementById(id);
  const screen = byId("screen");
  const form = byId("form");
  const report = byId("report");

  // One channel for every yield: unlike a timer it is not slowed down in a
  // background tab, and the browser paints and delivers events in between.
  const channel = new MessageChannel();
  let resume = null;
  channel.port1.onmessage = () => {
    const done = resume;
    resume = null;
    if (done) done();
  };
  function yieldToBrowser() {
    return new Promise((done) => {
      resume = done;
      channel.port2.postMessage(null);
    });
  }

  // The program's code, fetched and compiled once for every run of the page
  // (each run is a fresh instance of it); by its bytes, whatever type the
  // server gives the file.
  const wasmUrl = new URL("tablagen.wasm", document.currentScript.src);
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

  function clearFiles(list) {
    for (const link of list.querySelectorAll("a")) URL.revokeObjectURL(link.href);
    list.replaceChildren();
  }

  function offerFile(list, name, shown, bytes) {
    const size = " (" + bytes.length.toLocaleString("en") + " bytes)";
    let url;
    try {
      url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    } catch (e) {
      const line = document.createElement("span");
      line.textContent = shown + size + ": the browser has no memory left to offer it";
      list.appendChild(line);
      return;
    }
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.textContent = shown + size;
    list.appendChild(link);
  }

  // ---- The dialogue ----

  const dialogue = {
    module: null,
    wake: null, // keeps the promise of nextKey
    status: byId("status"),
    exitCode: byId("exit-code"),
    files: byId("files"),
    again: byId("again"),
  };

  const dialoguePage = {
    drawRow(row, html) {
      while (screen.children.length <= row) screen.appendChild(document.createElement("div"));
      screen.children[row].innerHTML = html;
    },
    waiting(waiting) {
      dialogue.status.textContent = waiting ? "Waiting for a key" : "Working…";
    },
    nextKey() {
      return new Promise((done) => (dialogue.wake = done));
    },
    yield: yieldToBrowser,
    progress() {},
    bell,
    offerFile(name, shown, bytes) {
      offerFile(dialogue.files, name, shown, bytes);
    },
    ended(code) {
      dialogue.module = null;
      dialogue.status.textContent = "The program has ended.";
      dialogue.exitCode.textContent = String(code);
      dialogue.again.hidden = false;
    },
  };

  function modifiers(event) {
    return (
      (event.shiftKey ? 1 : 0) |
      (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) |
      (event.metaKey ? 8 : 0) |
      (event.getModifierState && event.getModifierState("AltGraph") ? 16 : 0)
    );
  }

  screen.addEventListener("keydown", (event) => {
    const module = dialogue.module;
    if (!module || event.isComposing) return;
    const taken = module.ccall("WebKeyEvent", "number", ["string", "string", "number"], [
      event.key,
      event.code,
      modifiers(event),
    ]);
    if (!taken) return;
    event.preventDefault();
    const wake = dialogue.wake;
    dialogue.wake = null;
    if (wake) wake();
  });

  function failed(status, what) {
    status.textContent = "The program could not run: " + what +
      (location.protocol === "file:" ? " (this browser may need the page from a web server)" : "");
  }

  function startDialogue() {
    clearFiles(dialogue.files);
    dialogue.exitCode.textContent = "";
    dialogue.again.hidden = true;
    dialogue.status.textContent = "Loading the program…";
    screen.focus();
    const fail = (what) => failed(dialogue.status, what);
    createTablagen({
      page: dialoguePage,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      instantiateWasm: instantiateWasm(fail),
      onAbort: (what) => fail(String(what)),
    }).then((module) => {
      dialogue.module = module;
    }, (error) => fail(String(error)));
  }

  dialogue.again.addEventListener("click", startDialogue);

  // ---- The form: a scripted run ----

  // The report: the lines written so far, then the progress line, drawn over
  // itself as on a terminal and gone at the end. The lines stand in blocks of
  // a thousand, each laid out only when it is in view (a long report would
  // take longer to lay out than to make), with a line end between two blocks;
  // the progress line has an element of its own.
  const kLinesPerBlock = 1000;
  const kLineHeight = 1.2; // em, as the style sheet sets it
  const reportProgress = document.createElement("div");
  report.append(reportProgress);

  const scripted = {
    status: byId("form-status"),
    exitCode: byId("form-exit-code"),
    files: byId("form-files"),
    run: byId("run"),
    lines: [],
    shown: 0, // lines of the report already in the page
    partial: "", // the report's line not yet ended
    progress: "",
  };

  function showReport() {
    const lines = scripted.lines;
    if (scripted.shown === 0) {
      while (report.firstChild !== reportProgress) report.firstChild.remove();
    }
    while (scripted.shown < lines.length) {
      const inBlock = scripted.shown % kLinesPerBlock;
      const n = Math.min(kLinesPerBlock - inBlock, lines.length - scripted.shown);
      const text = lines.slice(scripted.shown, scripted.shown + n).join("\n");
      if (inBlock === 0) {
        if (scripted.shown > 0) reportProgress.before("\n");
        const block = document.createElement("pre");
        block.textContent = text;
        reportProgress.before(block);
      } else {
        reportProgress.previousSibling.append("\n" + text);
      }
      scripted.shown += n;
      reportProgress.previousSibling.style.containIntrinsicBlockSize =
        "auto " + ((scripted.shown - 1) % kLinesPerBlock + 1) * kLineHeight + "em";
    }
    const line = scripted.progress;
    reportProgress.textContent = line;
    reportProgress.hidden = !line;
    report.hidden = lines.length === 0 && !line;
  }

  const formPage = {
    drawRow() {},
    waiting() {},
    nextKey() {
      return new Promise(() => {});
    },
    yield: yieldToBrowser,
    report(text) {
      const lines = (scripted.partial + text).split("\n");
      scripted.partial = lines.pop();
      scripted.lines.push(...lines);
    },
    progress(line) {
      scripted.progress = line;
      showReport();
    },
    bell,
    offerFile(name, shown, bytes) {
      offerFile(scripted.files, name, shown, bytes);
    },
    ended(code) {
      scripted.progress = "";
      showReport();
      scripted.status.textContent = "Done.";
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
      page: formPage,
      print: reportLine,
      printErr: reportLine,
      instantiateWasm: instantiateWasm(fail),
      onAbort: (what) => fail(String(what)),
    });
  }

  // A line as the program wrote it; a terminal would take its CR as a return.
  function reportLine(line) {
    scripted.lines.push(line.endsWith("\r") ? line.slice(0, -1) : line);
  }

  form.addEventListener("submit", (event) => {
    event.preventDefault();
    // By selector: a field named "elements" hides the form's own elements.
    const field = (name) => form.querySelector(`[name="${name}"]`);
    clearFiles(scripted.files);
    scripted.lines = [];
    scripted.shown = 0;
    scripted.partial = "";
    scripted.progress = "";
    showReport();
    scripted.exitCode.textContent = "";
    scripted.status.textContent = "Running…";
    scripted.run.disabled = true;
    const ready = nextForm || prepareForm();
    nextForm = null;
    ready.then((module) => {
      const clock = form.querySelector('[name="start"]:checked').value === "clock";
      const on = (name) => (field(name).checked ? 1 : 0);
      module.ccall("RunForm", null,
        ["string", "string", "string", "string", "number", "string", "number", "string",
          "string", "number", "string", "number"],
        [field("base").value, field("elements").value, field("queries").value,
          field("query-count").value, on("merged-on"), field("merged").value,
          on("answers-on"), field("answers").value, field("seed").value, clock ? 1 : 0,
          field("encoding").value, on("quiet")],
        { async: true });
    }, (error) => failed(scripted.status, String(error)));
  });

  startDialogue();
  nextForm = prepareForm();
})();
