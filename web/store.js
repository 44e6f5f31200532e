// Where the files of the page's runs are kept until the user removes them.
// A run writes its files into the module's memory; when it ends, the page
// keeps each one:
//   - in a secure context (https, localhost), in the origin's private file
//     system (OPFS), written by store-worker.js, so that they stay on disk
//     across visits and any size the run can write is read back in full;
//   - otherwise (plain http), as blobs in the browser's memory, which
//     Chromium reads back only while all live blobs hold at most 500 MiB
//     (measured: 500 MiB of blobs all read back, 520 MiB did not): the page
//     gives its files 400 MiB in all, and a new run only the room left.
// Each run is one group of files; a file is offered by a link that delivers
// every byte its size says, or said plainly not to be offered.

const MiB = 2 ** 20;
// What a run's files may hold in all while it runs (the module's memory):
// N up to 13,500,000 with 1,000 queries and the merged file.
const kRunBytes = 1024 * MiB;
export const kRunMaxN = 13500000;
// What blobs may hold in all over plain http: N up to 5,000,000 likewise.
const kMemoryBytes = 400 * MiB;
export const kMemoryMaxN = 5000000;
// Room the origin's storage keeps free beside a run's files.
const kStorageMargin = 64 * MiB;

const kRunsFolder = "tablagen-runs";

// A run's name: when it began, to the millisecond, and a few random letters,
// so that two tabs never share one.
function runId(started) {
  const stamp = started.toISOString().replace(/[:.]/g, "-").replace("Z", "");
  return stamp + "-" + Math.random().toString(36).slice(2, 6);
}

// ---- The files as the page lists them ----

// origin: "dialogue" or "form"; earlier: from an earlier visit of the page.
function newRun(origin, started = new Date(), earlier = false) {
  return {
    id: runId(started),
    origin,
    started,
    earlier,
    finished: !earlier,
    code: null,
    kind: null,
    files: [], // each newFile's
    pending: [],
  };
}

// A kept file: its link's address once it can be offered, else why not
// (error "noRoom" or "notStored", with why); clicked once downloaded.
const newFile = (name, shown, size) => ({ name, shown, size, url: null, error: null, clicked: false });

// A new run of origin, the newest of runs.
function beginRun(runs, origin) {
  const run = newRun(origin);
  runs.unshift(run);
  return run;
}

// Tells every listener that the kept files have changed.
function changes() {
  const listeners = [];
  return {
    listen: (callback) => listeners.push(callback),
    tell: () => listeners.forEach((callback) => callback()),
  };
}

// ---- In memory, as blobs ----

function memoryStore() {
  const runs = [];
  const changed = changes();
  const held = () =>
    runs.reduce((sum, run) => sum + run.files.reduce((s, f) => s + (f.url ? f.size : 0), 0), 0);
  return {
    mode: "memory",
    limitBytes: kMemoryBytes,
    maxN: kMemoryMaxN,
    runs,
    onChange: changed.listen,
    async load() {},
    room: () => Math.max(0, kMemoryBytes - held()),
    runLimit() {
      return this.room();
    },
    begin: (origin) => beginRun(runs, origin),
    offer(run, name, shown, bytes) {
      const file = newFile(name, shown, bytes.length);
      if (bytes.length > this.room()) {
        file.error = "noRoom";
      } else {
        try {
          file.url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
        } catch (e) {
          file.error = "noRoom";
        }
      }
      run.files.push(file);
      changed.tell();
    },
    async finish(run, code, kind) {
      run.code = code;
      run.kind = kind;
      changed.tell();
    },
    async remove(run, file) {
      if (file.url) URL.revokeObjectURL(file.url);
      run.files.splice(run.files.indexOf(file), 1);
      if (run.files.length === 0) runs.splice(runs.indexOf(run), 1);
      changed.tell();
    },
    async removeRun(run) {
      for (const file of run.files) if (file.url) URL.revokeObjectURL(file.url);
      runs.splice(runs.indexOf(run), 1);
      changed.tell();
    },
  };
}

// ---- On disk, in the origin's private file system ----

// The worker that writes the files, one request at a time in order; started
// with the store, so that its start is not waited for at a run's end.
function storageWorker() {
  const worker = new Worker(new URL("store-worker.js", import.meta.url));
  let next = 0;
  const waiting = new Map();
  worker.onmessage = ({ data }) => {
    const done = waiting.get(data.id);
    waiting.delete(data.id);
    done(data);
  };
  return (folder, name, bytes) => {
    const id = next++;
    // The bytes are the module's own, which has ended: handed over, not copied.
    const whole = bytes.byteOffset === 0 && bytes.buffer instanceof ArrayBuffer;
    const sent = whole ? bytes : bytes.slice();
    return new Promise((done) => {
      waiting.set(id, done);
      worker.postMessage({ id, folder, name, bytes: sent }, [sent.buffer]);
    });
  };
}

// The same write on the page's own thread, where a worker cannot write.
async function writeHere(folderHandle, name, bytes) {
  const handle = await folderHandle.getFileHandle(name, { create: true });
  const writable = await handle.createWritable();
  await writable.write(bytes);
  await writable.close();
}

async function readJson(folder, name) {
  try {
    const file = await (await folder.getFileHandle(name)).getFile();
    return JSON.parse(await file.text());
  } catch (e) {
    return null;
  }
}


async function fileLink(folderHandle, name, file) {
  const handle = await folderHandle.getFileHandle(name);
  const stored = await handle.getFile();
  file.size = stored.size;
  file.url = URL.createObjectURL(stored);
}

function storedStore(root) {
  const runs = [];
  const changed = changes();
  const write = storageWorker();
  let free = Infinity;
  const folders = new Map(); // run id: its folder's handle

  async function folderOf(run) {
    if (!folders.has(run.id)) {
      folders.set(run.id, await root.getDirectoryHandle(run.id, { create: true }));
    }
    return folders.get(run.id);
  }
  function meta(run) {
    return {
      origin: run.origin,
      started: run.started.toISOString(),
      code: run.code,
      kind: run.kind,
      files: run.files.filter((f) => f.url).map(({ name, shown }) => ({ name, shown })),
    };
  }
  async function estimate() {
    try {
      const { quota, usage } = await navigator.storage.estimate();
      free = quota - usage;
    } catch (e) {
      free = Infinity;
    }
  }

  // A run's description beside its folder, written as its files are.
  async function describe(run) {
    const text = new TextEncoder().encode(JSON.stringify(meta(run)));
    const written = await write([kRunsFolder], run.id + ".json", text);
    if (written.error) throw new Error(written.error);
  }

  async function store(run, file, bytes) {
    try {
      const folder = await folderOf(run);
      const written = await write([kRunsFolder, run.id], file.name, bytes);
      if (written.error) {
        if (!/createSyncAccessHandle/.test(written.error)) throw new Error(written.error);
        await writeHere(folder, file.name, bytes);
      }
      await fileLink(folder, file.name, file);
    } catch (e) {
      file.error = "notStored";
      file.why = String(e && e.message ? e.message : e);
    }
    changed.tell();
  }

  return {
    mode: "stored",
    limitBytes: kRunBytes,
    maxN: kRunMaxN,
    runs,
    onChange: changed.listen,
    // The runs of earlier visits, oldest last; nothing is removed.
    async load() {
      await estimate();
      const found = [];
      for await (const [name, handle] of root.entries()) {
        if (handle.kind !== "directory") continue;
        const about = await readJson(root, name + ".json");
        const started = about ? new Date(about.started) : new Date(NaN);
        const run = newRun(about ? about.origin : "dialogue", started, true);
        run.id = name;
        run.finished = !!about;
        run.code = about ? about.code : null;
        run.kind = about ? about.kind : null;
        folders.set(name, handle);
        const shown = new Map((about ? about.files : []).map((f) => [f.name, f.shown]));
        for await (const [fileName, entry] of handle.entries()) {
          if (entry.kind !== "file") continue;
          const file = newFile(fileName, shown.get(fileName) || fileName, 0);
          try {
            await fileLink(handle, fileName, file);
          } catch (e) {
            file.error = "notStored";
            file.why = String(e);
          }
          run.files.push(file);
        }
        // In the order the run offered them; any other file after them.
        const order = [...shown.keys()];
        const place = (f) => (order.includes(f.name) ? order.indexOf(f.name) : order.length);
        run.files.sort((a, b) => place(a) - place(b) || a.name.localeCompare(b.name));
        found.push(run);
      }
      found.sort((a, b) => (a.id < b.id ? 1 : -1));
      runs.push(...found);
      changed.tell();
    },
    room: () => Math.max(0, free - kStorageMargin),
    runLimit() {
      return Math.min(kRunBytes, this.room());
    },
    begin: (origin) => beginRun(runs, origin),
    offer(run, name, shown, bytes) {
      const file = newFile(name, shown, bytes.length);
      run.files.push(file);
      run.pending.push(store(run, file, bytes));
      changed.tell();
    },
    async finish(run, code, kind) {
      run.code = code;
      run.kind = kind;
      await Promise.all(run.pending);
      run.pending = [];
      if (run.files.length > 0) {
        // Without it, the files stay, listed as an unfinished run.
        await describe(run).catch(() => {});
      }
      await estimate();
      changed.tell();
    },
    async remove(run, file) {
      const folder = await folderOf(run);
      await folder.removeEntry(file.name).catch(() => {});
      if (file.url) URL.revokeObjectURL(file.url);
      run.files.splice(run.files.indexOf(file), 1);
      if (run.files.length === 0) {
        await this.removeRun(run);
        return;
      }
      if (run.finished) await describe(run).catch(() => {});
      await estimate();
      changed.tell();
    },
    async removeRun(run) {
      for (const file of run.files) if (file.url) URL.revokeObjectURL(file.url);
      await root.removeEntry(run.id, { recursive: true }).catch(() => {});
      await root.removeEntry(run.id + ".json").catch(() => {});
      folders.delete(run.id);
      runs.splice(runs.indexOf(run), 1);
      await estimate();
      changed.tell();
    },
  };
}

// The store this page can have: on disk where the context is secure and the
// browser has the origin's private file system, else in memory.
export async function openStore() {
  if (window.isSecureContext && navigator.storage && navigator.storage.getDirectory) {
    try {
      const origin = await navigator.storage.getDirectory();
      const store = storedStore(await origin.getDirectoryHandle(kRunsFolder, { create: true }));
      await store.load();
      return store;
    } catch (e) {
      // no private file system here after all
    }
  }
  return memoryStore();
}

// Bytes a run of the form's options would write, a little above what such
// runs write (measured at N = 1,000,000 and M = 100,000: 37.97 bytes an
// element in code page 852 and 40.45 in UTF-8, 14.27 and 15.70 a query,
// 39.65 and 42.14 an answer line).
export function formBytes({ n, m, merged, answers, utf8 }) {
  const element = utf8 ? 41 : 38.5;
  const query = utf8 ? 16 : 14.5;
  const answer = utf8 ? 43 : 40.5;
  const base = 16 + n * element;
  const queries = 16 + m * query;
  return Math.ceil((base + queries) * (merged ? 2 : 1) + (answers ? m * answer : 0));
}
