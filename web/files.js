// The kept files as the page lists them: one group per run, the newest
// first, the dialogue's runs in one list and the form's in the other; each
// file a download link under its safe name with its size, or a line saying
// why it cannot be offered, and a button that removes it; each group a
// button that removes all of its files. Leaving the page asks first while a
// file of this visit has not been downloaded.

import { t } from "./texts.js";

function element(name, attributes = {}, ...children) {
  const e = document.createElement(name);
  for (const [key, value] of Object.entries(attributes)) {
    if (key === "text") e.textContent = value;
    else if (key.startsWith("on")) e.addEventListener(key.slice(2), value);
    else e.setAttribute(key, value);
  }
  e.append(...children);
  return e;
}

function when(run) {
  if (Number.isNaN(run.started.getTime())) return run.id;
  return run.started.toLocaleString(document.documentElement.lang, {
    dateStyle: "short",
    timeStyle: "medium",
  });
}

function heading(run) {
  const status = run.kind ? `${t(`ended.${run.kind}`)} (${run.code})` : "";
  const notes = [];
  if (run.earlier) notes.push(t("earlier"));
  if (!run.finished) notes.push(t("unfinished"));
  return t("runHeading", run.origin, when(run), status) + (notes.length ? ` — ${notes.join(", ")}` : "");
}

function fileItem(store, run, file) {
  const remove = element("button", {
    type: "button",
    class: "remove",
    text: t("remove"),
    "aria-label": t("removeFile", file.name),
    onclick: () => store.remove(run, file),
  });
  if (file.error) {
    const why = file.error === "noRoom" ? t("noRoom") : t("notStored", file.why || "");
    return element("li", { class: "not-offered" },
      element("span", { text: t("notOffered", file.name, why) }), " ", remove);
  }
  if (!file.url) return element("li", { class: "storing", text: `${file.name}: ${t("storing")}` });
  const link = element("a", {
    class: "file",
    href: file.url,
    download: file.name,
    text: file.name,
    onclick: () => (file.clicked = true),
  });
  const about = [t("bytes", file.size)];
  if (file.shown !== file.name) about.push(t("programName", file.shown));
  return element("li", {}, link, element("span", { class: "size", text: ` (${about.join("; ")})` }),
    " ", remove);
}

function runGroup(store, run) {
  const group = element("section", { class: "run", "data-run": run.id, "aria-label": heading(run) },
    element("h4", { text: heading(run) }),
    element("ul", {}, ...run.files.map((file) => fileItem(store, run, file))));
  if (run.files.length > 1) {
    group.append(element("button", {
      type: "button",
      class: "remove-run",
      text: t("removeRun"),
      onclick: () => store.removeRun(run),
    }));
  }
  return group;
}

// lists: {dialogue: element, form: element}.
export function showKeptFiles(store, lists) {
  function render() {
    for (const [origin, list] of Object.entries(lists)) {
      const runs = store.runs.filter((run) => run.origin === origin && run.files.length > 0);
      list.replaceChildren(...runs.map((run) => runGroup(store, run)));
    }
  }
  store.onChange(render);
  render();
  addEventListener("beforeunload", (event) => {
    const waiting = store.runs.some((run) => !run.earlier && run.files.some((f) => f.url && !f.clicked));
    if (!waiting) return;
    event.preventDefault();
    event.returnValue = t("leaving");
  });
  return render;
}
