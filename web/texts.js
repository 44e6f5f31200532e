// The page's own words, in Hungarian (the program's language) and in
// English, and the switch between them. An element with data-text="KEY"
// shows the text KEY (a text may hold the page's own markup: code, kbd, em);
// data-label="KEY" sets its aria-label, data-title="KEY" its title. A text
// that takes values is a function of them. The program's screens and
// messages are the program's and are never translated.

const hu = {
  title: "tablagen: tesztbemenet táblás feladatokhoz",
  heading: "tablagen",
  subtitle: "tesztbemenet táblás feladatokhoz",
  language: "English",
  languageLabel: "Switch the page to English",
  dialogueTitle: "A párbeszéd",
  screenLabel: "A program képernyője, 80 oszlop és 25 sor. Gépeljen ide.",
  keysRowLabel: "Billentyűk, amelyek a telefon billentyűzetéről hiányoznak",
  keyEscape: "Esc",
  keyCtrlD: "Ctrl-D",
  keyCtrlF: "Ctrl-F",
  keyBreak: "Megszakítás (Ctrl-C)",
  keyEscapeLabel: "Esc: a sor törlése",
  keyCtrlDLabel: "Ctrl-D: egy karakter visszahozása",
  keyCtrlFLabel: "Ctrl-F: a sor többi részének visszahozása",
  keyBreakLabel: "Megszakítás: a futás vége Ctrl-C-vel",
  focusHint:
    "A képernyő most nem kapja a billentyűket: kattintson rá, vagy koppintson rá.",
  loading: "A program betöltése…",
  waiting: "Billentyűre vár",
  working: "Dolgozik…",
  exitCode: "Kilépési kód:",
  again: "Újra",
  keys:
    "Futás közben minden billentyű a programhoz megy, a Tab és a funkcióbillentyűk " +
    "is, mint egy terminálban; a Ctrl-C megszakítja a futást (kilépési kód: 255), " +
    "hacsak nincs kijelölt szöveg a képernyőn: azt a Ctrl-C a vágólapra másolja. " +
    "<kbd>Ctrl-Alt-End</kbd>: a fókusz kilép a képernyőből. A beillesztett szöveg " +
    "(helyi menü, <kbd>Ctrl-Shift-V</kbd>) billentyűkként érkezik, sorvége Enterként; " +
    "a <kbd>Ctrl-V</kbd> a 22-es billentyű, mint a terminálban. A nagyítás " +
    "(<kbd>Ctrl +</kbd>, <kbd>Ctrl −</kbd>, <kbd>Ctrl 0</kbd>), a macOS Cmd-billentyűi " +
    "és az Alt-Enter a böngészőé, és néhány billentyűt a böngésző mindig megtart " +
    "magának (Ctrl-W, Ctrl-T, Ctrl-N, Ctrl-Tab, Ctrl-Page Up és Page Down, Alt-F4, " +
    "egyes böngészőkben az F11): ezeket a program nem látja.",
  formTitle: "Futás párbeszéd nélkül",
  formNote:
    "Ugyanazok a fájlok, mint a parancssorban a <code>tablagen --base … --elements …</code> " +
    "parancséi, a párbeszéd nélkül.",
  baseLabel: "Az alapadatok fájlja",
  elementsLabel: "Elemszám (N)",
  queriesLabel: "A lekérdezések fájlja",
  queryCountLabel: "Lekérdezés-szám (M)",
  mergedOnLabel: "Egyesített fájl is",
  mergedLabel: "Az egyesített fájl neve",
  answersOnLabel: "Válaszfájl is: a lekérdezések várt eredményei",
  answersLabel: "A válaszfájl neve",
  startLabel: "Véletlen adatok",
  fromSeed: "a kezdőértékből",
  seedLabel: "Kezdőérték",
  fromClock: "az órából",
  encodingLabel: "Kódolás",
  cp852: "852-es kódlap",
  utf8: "UTF-8",
  quietLabel: "A jelentésben csak a válaszsor",
  run: "Indítás",
  reportLabel: "A futás jelentése és üzenetei",
  running: "Fut…",
  ended: {
    done: "Kész.",
    refused: "Elutasítva: nem jött létre fájl.",
    usage: "Nem értelmezhető beállítás.",
    error: "Futási hiba.",
    break: "Megszakítva (Ctrl-C).",
  },
  failed: (what) => "A program nem indulhatott el: " + what,
  fromFile: " (a böngészőnek lehet, hogy webkiszolgálóról kell megnyitnia az oldalt)",
  storedNote: (limit, n) =>
    "A fájlok ebben a böngészőben maradnak meg, a webhely saját tárhelyén, " +
    "akkor is, ha bezárja az oldalt, amíg nem törli őket; a program semmit sem küld " +
    `el. Egy futás fájljai együtt legfeljebb ${limit}-ot foglalhatnak: ez ` +
    `N = ${n}-ig elég 1000 lekérdezéssel és egyesített fájllal. Amelyik fájl túlnőne ` +
    "ezen, vagy amelyiknek a böngésző nem ad több memóriát, az a futást " +
    "<code>Runtime error 101</code>-gyel állítja meg, mint a megtelt lemez; az " +
    "addig írt fájlok letölthetők maradnak.",
  memoryNote: (limit, n) =>
    "Ez az oldal nem biztonságos kapcsolaton (http) érkezett, ezért a fájlok csak " +
    "az oldal memóriájában élnek, amíg nyitva van, és a böngésző a megőrzött " +
    `futásokkal együtt legfeljebb ${limit}-ot ad nekik: ez N = ${n}-ig elég 1000 ` +
    "lekérdezéssel és egyesített fájllal. A párbeszéd a határnál " +
    "<code>Runtime error 101</code>-gyel áll meg, és az addig írt fájlok letölthetők " +
    "maradnak; a párbeszéd nélküli futás, amely nem férne el, el sem indul. " +
    "A törölt fájlok helye felszabadul. Https-en (vagy a localhoston) a fájlok " +
    "a böngésző tárhelyére kerülnek, és nagyobbak is lehetnek.",
  tooBig: (need, room) =>
    `Ez a futás nem indul el: a fájljai kb. ${need}-ot foglalnának, de most csak ` +
    `${room} a hely. Töröljön megőrzött fájlokat, vagy adjon kisebb N-et vagy M-et.`,
  dialogueFiles: "A párbeszéd fájljai",
  formFiles: "A párbeszéd nélküli futások fájljai",
  noFiles: "Még nincs megőrzött fájl.",
  runHeading: (origin, when, status) =>
    `${origin === "dialogue" ? "Párbeszéd" : "Párbeszéd nélkül"}, ${when}` +
    (status ? ` · ${status}` : ""),
  earlier: "korábbi látogatás",
  unfinished: "befejezetlen futás",
  bytes: (n) => `${n.toLocaleString("hu")} bájt`,
  programName: (shown) => `a programban: ${shown}`,
  notOffered: (name, why) => `${name}: nem adható le: ${why}`,
  noRoom: "nem fér el a böngésző memóriájában",
  notStored: (what) => `a böngésző nem tudta eltárolni (${what})`,
  storing: "Fájlok mentése…",
  remove: "Törlés",
  removeFile: (name) => `${name} törlése`,
  removeRun: "A futás összes fájljának törlése",
  pasteDropped: (n) =>
    `A beillesztésből ${n} karakter kimaradt: a 852-es kódlapban nincs ilyen.`,
  leaving: "Van még le nem töltött fájl; ha elhagyja az oldalt, elvész.",
};

const en = {
  title: "tablagen: test input for exercises on tables",
  heading: "tablagen",
  subtitle: "test input for exercises on tables",
  language: "Magyar",
  languageLabel: "Az oldal magyarul",
  dialogueTitle: "The dialogue",
  screenLabel: "The program's screen, 80 columns by 25 rows. Type here.",
  keysRowLabel: "Keys a phone's keyboard lacks",
  keyEscape: "Esc",
  keyCtrlD: "Ctrl-D",
  keyCtrlF: "Ctrl-F",
  keyBreak: "Break (Ctrl-C)",
  keyEscapeLabel: "Esc: clear the line",
  keyCtrlDLabel: "Ctrl-D: bring back one character",
  keyCtrlFLabel: "Ctrl-F: bring back the rest of the line",
  keyBreakLabel: "Break: end the run with Ctrl-C",
  focusHint: "The screen does not have the keyboard now: click or tap it.",
  loading: "Loading the program…",
  waiting: "Waiting for a key",
  working: "Working…",
  exitCode: "Exit code:",
  again: "Again",
  keys:
    "While the program runs, every key goes to it, Tab and the function keys too, " +
    "as on a terminal; Ctrl-C is the break (the program ends with exit code 255), " +
    "unless text on the screen is selected: then Ctrl-C copies it. " +
    "<kbd>Ctrl-Alt-End</kbd> moves the focus out of the screen. Pasted text (the " +
    "context menu, <kbd>Ctrl-Shift-V</kbd>) arrives as keys, a line end as Enter; " +
    "<kbd>Ctrl-V</kbd> is the key 22, as on a terminal. Zoom (<kbd>Ctrl +</kbd>, " +
    "<kbd>Ctrl −</kbd>, <kbd>Ctrl 0</kbd>), the Cmd shortcuts on macOS and Alt-Enter " +
    "are the browser's, and the browser always keeps some keys for itself (Ctrl-W, " +
    "Ctrl-T, Ctrl-N, Ctrl-Tab, Ctrl-Page Up and Page Down, Alt-F4, F11 in some " +
    "browsers): the program never sees them.",
  formTitle: "A run without the dialogue",
  formNote:
    "The same files as <code>tablagen --base … --elements …</code> on the command " +
    "line, without the dialogue.",
  baseLabel: "Base data file",
  elementsLabel: "Elements (N)",
  queriesLabel: "Query file",
  queryCountLabel: "Queries (M)",
  mergedOnLabel: "A merged file too",
  mergedLabel: "Merged file name",
  answersOnLabel: "An answers file too: the expected lookups of the queries",
  answersLabel: "Answers file name",
  startLabel: "Random data",
  fromSeed: "from the seed",
  seedLabel: "Seed",
  fromClock: "from the clock",
  encodingLabel: "Encoding",
  cp852: "code page 852",
  utf8: "UTF-8",
  quietLabel: "Only the answer line in the report",
  run: "Run",
  reportLabel: "The run's report and messages",
  running: "Running…",
  ended: {
    done: "Done.",
    refused: "Refused: no file was made.",
    usage: "An option was not understood.",
    error: "Run-time error.",
    break: "Break (Ctrl-C).",
  },
  failed: (what) => "The program could not run: " + what,
  fromFile: " (this browser may need the page from a web server)",
  storedNote: (limit, n) =>
    "The files stay in this browser, in the site's own storage, also when you close " +
    "the page, until you remove them; nothing is sent anywhere. A run's files hold " +
    `up to ${limit} in all: N up to ${n} with 1,000 queries and the merged file. A ` +
    "file that would grow past that, or that the browser has no memory for, stops " +
    "the run with <code>Runtime error 101</code>, as a full disk does; the files " +
    "written so far stay downloadable.",
  memoryNote: (limit, n) =>
    "This page came over a connection that is not secure (http), so the files live " +
    "only in the page's memory while it is open, and the browser gives them up to " +
    `${limit} in all, the kept runs' included: N up to ${n} with 1,000 queries and ` +
    "the merged file. The dialogue stops at the limit with " +
    "<code>Runtime error 101</code>, and its files so far stay downloadable; a run " +
    "without the dialogue that would not fit does not start. Removed files give " +
    "their room back. Over https (or on localhost) the files go to the browser's " +
    "storage and may be larger.",
  tooBig: (need, room) =>
    `This run does not start: its files would take about ${need}, and only ${room} ` +
    "is left. Remove kept files, or give a smaller N or M.",
  dialogueFiles: "The dialogue's files",
  formFiles: "The files of the runs without the dialogue",
  noFiles: "No kept files yet.",
  runHeading: (origin, when, status) =>
    `${origin === "dialogue" ? "Dialogue" : "Without the dialogue"}, ${when}` +
    (status ? ` · ${status}` : ""),
  earlier: "an earlier visit",
  unfinished: "an unfinished run",
  bytes: (n) => `${n.toLocaleString("en")} bytes`,
  programName: (shown) => `in the program: ${shown}`,
  notOffered: (name, why) => `${name} cannot be offered: ${why}`,
  noRoom: "it does not fit in the browser's memory",
  notStored: (what) => `the browser could not store it (${what})`,
  storing: "Storing the files…",
  remove: "Remove",
  removeFile: (name) => `Remove ${name}`,
  removeRun: "Remove all of this run's files",
  pasteDropped: (n) =>
    `${n} characters of the paste were left out: code page 852 has no such characters.`,
  leaving: "Some files have not been downloaded; leaving the page loses them.",
};

const texts = { hu, en };
const kStoredLanguage = "tablagen-language";

let language = "hu";
try {
  if (localStorage.getItem(kStoredLanguage) === "en") language = "en";
} catch (e) {
  // no storage here: Hungarian
}
const changed = [];

export function currentLanguage() {
  return language;
}

// The text key in the page's language (a function's value for args).
export function t(key, ...args) {
  const text = key.split(".").reduce((at, part) => at[part], texts[language]);
  return typeof text === "function" ? text(...args) : text;
}

// The number of bytes the way the page says sizes: "1.5 MiB", "900 KiB".
export function size(bytes) {
  const units = ["B", "KiB", "MiB", "GiB"];
  let unit = 0;
  while (bytes >= 1024 && unit < units.length - 1) (bytes /= 1024), ++unit;
  const digits = bytes >= 100 || unit === 0 ? 0 : 1;
  return bytes.toLocaleString(language, { maximumFractionDigits: digits }) + " " + units[unit];
}

export function number(n) {
  return n.toLocaleString(language);
}

// Every element's text in the page's language, and the page's language.
export function applyTexts(root = document) {
  document.documentElement.lang = language;
  document.title = t("title");
  for (const element of root.querySelectorAll("[data-text]")) {
    element.innerHTML = t(element.dataset.text);
  }
  for (const element of root.querySelectorAll("[data-label]")) {
    element.setAttribute("aria-label", t(element.dataset.label));
  }
  for (const element of root.querySelectorAll("[data-title]")) {
    element.title = t(element.dataset.title);
  }
}

// Called after every switch, for the texts the page makes itself.
export function onLanguageChange(callback) {
  changed.push(callback);
}

export function switchLanguage() {
  language = language === "hu" ? "en" : "hu";
  try {
    localStorage.setItem(kStoredLanguage, language);
  } catch (e) {
    // not kept: this page only
  }
  applyTexts();
  for (const callback of changed) callback();
}
