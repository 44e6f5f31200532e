// Writes a kept file into the origin's private file system for the page
// (store.js): a worker's sync access handle writes the bytes straight into
// the file, without the copy a writable stream makes first. Asked
// {id, folder: [names], name, bytes}; answers {id} or {id, error}.
"use strict";

onmessage = async ({ data }) => {
  const { id, folder, name, bytes } = data;
  try {
    let at = await navigator.storage.getDirectory();
    for (const part of folder) at = await at.getDirectoryHandle(part, { create: true });
    const handle = await at.getFileHandle(name, { create: true });
    const access = await handle.createSyncAccessHandle();
    try {
      access.truncate(0);
      for (let done = 0; done < bytes.length; ) {
        const written = access.write(bytes.subarray(done), { at: done });
        if (written <= 0) throw new Error("the storage is full");
        done += written;
      }
    } finally {
      access.close();
    }
    postMessage({ id });
  } catch (error) {
    postMessage({ id, error: String(error && error.message ? error.message : error) });
  }
};
