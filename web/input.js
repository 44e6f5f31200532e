// The keyboard of the dialogue's screen. Every keystroke reaches the program
// from one source:
//   - a key with a usable keydown (a hardware keyboard) goes to the
//     program's key decoder, and the browser keeps only the keys the
//     program does not take;
//   - a keystroke whose keydown is not usable (Android's "Unidentified"
//     229, an input method's) arrives at the hidden text element as
//     beforeinput, input and composition events, and is typed as the same
//     keys: text as its characters, a line end as Enter, a deletion as
//     Backspace, a composition as it changes;
//   - a paste types its text the same way.
// The hidden element takes the focus when the screen is clicked or tapped,
// so that a phone shows its keyboard; a row of on-page keys gives what a
// phone's keyboard lacks.

import { t } from "./texts.js";

function modifiers(event) {
  return (
    (event.shiftKey ? 1 : 0) |
    (event.ctrlKey ? 2 : 0) |
    (event.altKey ? 4 : 0) |
    (event.metaKey ? 8 : 0) |
    (event.getModifierState && event.getModifierState("AltGraph") ? 16 : 0)
  );
}

// The on-page keys: their key value, code and modifiers, as a keyboard's.
const kPageKeys = {
  escape: ["Escape", "Escape", 0],
  ctrlD: ["d", "KeyD", 2],
  ctrlF: ["f", "KeyF", 2],
  break: ["c", "KeyC", 2],
};

// The key that moves the focus out of the screen: one the program's key
// decoder ignores (Ctrl-Alt with a key that is no character) and common
// desktops leave alone.
const isLeavingKey = (event) =>
  event.key === "End" && event.ctrlKey && event.altKey && !event.shiftKey && !event.metaKey;

const isCopyKey = (event) =>
  event.ctrlKey && !event.altKey && !event.metaKey && (event.code === "KeyC" || /^c$/i.test(event.key));

// screen: the element of the rows; input: the hidden text element; keysRow:
// the on-page keys' container; current(): the running dialogue, an object
// whose key(key, code, modifiers) passes a key to the program and says
// whether it took it, or null; notice(text): tells the user something.
export function attachInput({ screen, input, keysRow, current, notice }) {
  const typeKey = (key, code = "", mods = 0) => {
    const run = current();
    return run ? run.key(key, code, mods) : false;
  };

  // Text as keys: a line end (CR LF, CR or LF) is Enter, a tab Tab; the
  // other control characters and those code page 852 lacks are dropped.
  // Gives the characters typed, each with whether the program took it.
  function typeText(text) {
    const typed = [];
    for (const ch of text.replace(/\r\n?/g, "\n")) {
      const key = ch === "\n" ? "Enter" : ch === "\t" ? "Tab" : ch;
      typed.push({ ch, taken: key.length > 1 || ch >= " " ? typeKey(key) : false });
    }
    return typed;
  }
  function typeAndTell(text) {
    if (!current()) return;
    const dropped = typeText(text).filter((c) => !c.taken).length;
    if (dropped > 0) notice(t("pasteDropped", dropped));
  }

  // ---- Hardware keys ----

  function onKeyDown(event) {
    if (isLeavingKey(event)) {
      event.preventDefault();
      leaveScreen();
      return;
    }
    const run = current();
    if (!run || event.isComposing || event.keyCode === 229) return;
    if (isCopyKey(event) && screenSelection()) return; // copied, not the break
    if (run.key(event.key, event.code, modifiers(event))) event.preventDefault();
  }
  input.addEventListener("keydown", onKeyDown);

  // ---- Text the element receives ----

  let composing = false;
  let composed = []; // the running composition's characters as typed
  // Types the difference between what the composition was and is now.
  function follow(text) {
    const now = Array.from(text);
    let same = 0;
    while (same < now.length && same < composed.length && now[same] === composed[same].ch) ++same;
    for (let i = composed.length - 1; i >= same; --i) if (composed[i].taken) typeKey("Backspace");
    composed = composed.slice(0, same).concat(typeText(now.slice(same).join("")));
  }

  input.addEventListener("beforeinput", (event) => {
    if (!current()) {
      if (event.cancelable) event.preventDefault();
      return;
    }
    switch (event.inputType) {
      case "insertText":
        if (composing || event.isComposing) return;
        event.preventDefault();
        typeAndTell(event.data || "");
        return;
      case "insertLineBreak":
      case "insertParagraph":
        event.preventDefault();
        typeKey("Enter");
        return;
      case "deleteContentBackward":
        if (composing || event.isComposing) return;
        event.preventDefault();
        typeKey("Backspace");
        return;
      case "insertFromDrop":
        event.preventDefault();
        typeAndTell(event.dataTransfer ? event.dataTransfer.getData("text/plain") : "");
        return;
      case "insertCompositionText":
        return; // followed on input
      default:
        // Anything else edits an element that holds nothing of its own.
        if (!composing && event.cancelable) event.preventDefault();
    }
  });
  input.addEventListener("compositionstart", () => {
    composing = true;
    composed = [];
  });
  input.addEventListener("input", () => {
    if (composing) {
      follow(input.value);
    } else if (input.value) {
      typeAndTell(input.value);
      input.value = "";
    }
  });
  input.addEventListener("compositionend", () => {
    follow(input.value);
    composing = false;
    composed = [];
    input.value = "";
  });

  input.addEventListener("paste", (event) => {
    event.preventDefault();
    typeAndTell(event.clipboardData ? event.clipboardData.getData("text/plain") : "");
  });

  // ---- Copying what is selected on the screen ----

  function screenSelection() {
    const selection = window.getSelection();
    if (!selection || selection.isCollapsed) return "";
    const inScreen = (node) => node && screen.contains(node);
    return inScreen(selection.anchorNode) && inScreen(selection.focusNode) ? selection.toString() : "";
  }
  document.addEventListener("copy", (event) => {
    const text = screenSelection();
    if (!text || !event.clipboardData) return;
    event.clipboardData.setData("text/plain", text);
    event.preventDefault();
  });

  // ---- The focus ----

  const takeFocus = () => input.focus({ preventScroll: true });
  const home = () => {
    input.style.left = "";
    input.style.top = "";
  };
  // A click or tap on the screen gives it the keyboard, unless it selected
  // text there, which stays selected for copying.
  screen.addEventListener("click", () => {
    if (!screenSelection()) takeFocus();
  });
  // A right click puts the hidden element under the pointer, so that the
  // context menu is an editable element's and offers Paste.
  screen.addEventListener("mousedown", (event) => {
    if (event.button !== 2) return;
    const box = screen.getBoundingClientRect();
    input.style.left = `${event.clientX - box.left}px`;
    input.style.top = `${event.clientY - box.top}px`;
    takeFocus();
  });
  input.addEventListener("blur", home);

  function leaveScreen() {
    const focusable = [...document.querySelectorAll(
      "a[href], button:not([disabled]), input:not([disabled]), select, textarea, [tabindex]")]
      .filter((e) => e !== input && e.tabIndex >= 0 && !keysRow.contains(e) &&
        (input.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING) &&
        e.getClientRects().length > 0);
    if (focusable.length > 0) focusable[0].focus();
    else input.blur();
  }

  // ---- The on-page keys ----

  for (const button of keysRow.querySelectorAll("button[data-key]")) {
    // Pressing one leaves the focus where it is (the phone's keyboard stays).
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("mousedown", (event) => event.preventDefault());
    button.addEventListener("click", () => typeKey(...kPageKeys[button.dataset.key]));
  }

  return {
    takeFocus,
    // A count prompt shows a phone's digits; any other wait its letters.
    asking(numeric) {
      input.inputMode = numeric ? "numeric" : "text";
    },
  };
}
