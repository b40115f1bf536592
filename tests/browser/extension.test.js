// The extension's one action against a recording stand-in for the browser's API: what it
// sends to the host, and that it sends nothing unless the copy succeeded.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const fs = require("node:fs");
const crypto = require("node:crypto");

const extensionDir = path.join(__dirname, "..", "..", "browser", "extension");
const capture = require(path.join(extensionDir, "capture.js"));

// A browser API whose script results and host answer each case sets.
function fakeApi({ frames, copy, answer, nativeThrows, scriptThrows, refusals = 0 }) {
  const calls = { scripts: [], native: [], badge: [], title: [] };
  const api = {
    i18n: { getMessage: (key, args) => (args ? `${key}:${args.join(",")}` : key) },
    scripting: {
      executeScript: async (details) => {
        calls.scripts.push(details);
        if (scriptThrows) {
          throw new Error(scriptThrows);
        }
        if (calls.scripts.length <= refusals) {
          throw new Error("Cannot access contents of the page. Extension manifest must request");
        }
        if (details.func === capture.readSelection) {
          return frames;
        }
        return [{ frameId: details.target.frameIds[0], result: copy }];
      },
    },
    runtime: {
      sendNativeMessage: async (host, message) => {
        calls.native.push({ host, message });
        if (nativeThrows) {
          throw new Error("Specified native messaging host not found.");
        }
        return answer;
      },
    },
    action: {
      setBadgeText: async (details) => calls.badge.push(details.text),
      setBadgeBackgroundColor: async () => {},
      setTitle: async (details) => calls.title.push(details.title),
    },
  };
  return { api, calls };
}

const tab = { id: 7, url: "http://127.0.0.1:8000/a b?q=$(x)", title: "Страница" };
const oneFrame = [{ frameId: 0, result: { length: 5, focused: true } }];
const copied = { copied: true, text: "Hello", url: "http://frame/", title: "frame" };

const cases = [
  {
    name: "copied and the host started the program",
    setup: { frames: oneFrame, copy: copied, answer: { ok: true } },
    sent: { url: tab.url, title: "Страница", text: "Hello" },
    badge: [""],
  },
  {
    name: "no selection anywhere",
    setup: { frames: [{ frameId: 0, result: { length: 0, focused: true } }] },
    badge: ["!"],
    title: "errorTitle:errorNoSelection",
  },
  {
    name: "a page the extension may not script",
    setup: { scriptThrows: "Cannot access a chrome:// URL" },
    badge: ["!"],
    title: "errorTitle:errorCannotScript",
  },
  {
    name: "the clipboard refused the text",
    setup: { frames: oneFrame, copy: { copied: false, reason: "refused" } },
    badge: ["!"],
    title: "errorTitle:errorCopyRefused",
  },
  {
    name: "the copy script gave no result",
    setup: { frames: oneFrame, copy: undefined },
    badge: ["!"],
    title: "errorTitle:errorCopyRefused",
  },
  {
    name: "the host is not installed",
    setup: { frames: oneFrame, copy: copied, nativeThrows: true },
    sent: { url: tab.url, title: "Страница", text: "Hello" },
    badge: ["!"],
    title: "errorTitle:errorHost:Specified native messaging host not found.",
  },
  {
    name: "the host refused the message",
    setup: { frames: oneFrame, copy: copied, answer: { ok: false, error: "the url is longer" } },
    sent: { url: tab.url, title: "Страница", text: "Hello" },
    badge: ["!"],
    title: "errorTitle:errorHost:the url is longer",
  },
];

for (const c of cases) {
  test(`fileSelection: ${c.name}`, async () => {
    const { api, calls } = fakeApi(c.setup);
    const outcome = await capture.fileSelection(api, tab);
    if (c.sent) {
      assert.equal(calls.native.length, 1);
      assert.equal(calls.native[0].host, "org.example.quorvel");
      assert.deepEqual(calls.native[0].message, c.sent);
    } else {
      assert.equal(calls.native.length, 0, "nothing may reach the host");
    }
    assert.equal(outcome.sent, c.badge[0] === "");
    assert.deepEqual(calls.badge, c.badge);
    if (c.title) {
      assert.deepEqual(calls.title, [c.title]);
    }
  });
}

test("fileSelection tries again when the renderer has not heard of the grant yet", async () => {
  const { api, calls } = fakeApi({ frames: oneFrame, copy: copied, answer: { ok: true }, refusals: 2 });
  const outcome = await capture.fileSelection(api, tab);
  assert.equal(outcome.sent, true);
  assert.equal(calls.scripts.length, 4);
  assert.deepEqual(calls.native[0].message, { url: tab.url, title: "Страница", text: "Hello" });
});

test("fileSelection gives up on a page that stays refused and sends nothing", async () => {
  const { api, calls } = fakeApi({ scriptThrows: "Cannot access contents of the page" });
  const outcome = await capture.fileSelection(api, tab);
  assert.equal(outcome.sent, false);
  assert.equal(calls.scripts.length, 5);
  assert.equal(calls.native.length, 0);
  assert.deepEqual(calls.badge, ["!"]);
});

test("fileSelection copies in the focused frame that holds the selection", async () => {
  const frames = [
    { frameId: 0, result: { length: 0, focused: false } },
    { frameId: 3, result: { length: 4, focused: false } },
    { frameId: 5, result: { length: 2, focused: true } },
  ];
  const { api, calls } = fakeApi({ frames, copy: copied, answer: { ok: true } });
  await capture.fileSelection(api, tab);
  assert.deepEqual(calls.scripts[1].target, { tabId: 7, frameIds: [5] });
});

test("fileSelection copies in the context menu's frame without asking the others", async () => {
  const { api, calls } = fakeApi({ copy: copied, answer: { ok: true } });
  await capture.fileSelection(api, tab, 4);
  assert.equal(calls.scripts.length, 1);
  assert.deepEqual(calls.scripts[0].target, { tabId: 7, frameIds: [4] });
});

test("fileSelection keeps the message under the host's limit for a large selection", async () => {
  const big = { ...copied, text: "ы".repeat(200000) };
  const { api, calls } = fakeApi({ frames: oneFrame, copy: big, answer: { ok: true } });
  await capture.fileSelection(api, { ...tab, title: "t".repeat(5000) });
  const bytes = Buffer.byteLength(JSON.stringify(calls.native[0].message), "utf8");
  assert.ok(bytes <= 64 * 1024, `${bytes} bytes`);
  assert.equal(calls.native[0].message.text.length, capture.MAX_SENT_TEXT);
});

test("fileSelection keeps control characters and emoji within the limit, pairs whole", async () => {
  for (const text of ["\u0001".repeat(40000), "😀".repeat(40000), "a" + "😀".repeat(40000)]) {
    const { api, calls } = fakeApi({
      frames: oneFrame,
      copy: { ...copied, text },
      answer: { ok: true },
    });
    await capture.fileSelection(api, tab);
    const json = JSON.stringify(calls.native[0].message);
    assert.ok(Buffer.byteLength(json, "utf8") <= 64 * 1024);
    assert.doesNotMatch(json, /\\ud[89ab][0-9a-f]{2}(?!\\ud[c-f])/i, "a lone surrogate");
    assert.ok(text.startsWith(calls.native[0].message.text));
    assert.ok(calls.native[0].message.text.length > 1000);
  }
});

const cutCases = [
  ["short text stays", "abc", 5, "abc"],
  ["plain cut", "abcdef", 3, "abc"],
  ["a pair is not split", "a😀b", 2, "a"],
  ["a whole pair stays", "a😀b", 3, "a😀"],
];
for (const [name, text, max, expected] of cutCases) {
  test(`cut: ${name}`, () => assert.equal(capture.cut(text, max), expected));
}

test("fileSelection without a tab touches nothing", async () => {
  const { api, calls } = fakeApi({});
  const outcome = await capture.fileSelection(api, undefined);
  assert.equal(outcome.sent, false);
  assert.equal(calls.scripts.length + calls.native.length + calls.badge.length, 0);
});

// The Chromium build's id follows from its key; the host manifests must name that id.
test("the Chromium key gives the id the host allows", () => {
  const manifest = JSON.parse(
    fs.readFileSync(path.join(extensionDir, "manifest-chromium.json"), "utf8"),
  );
  const digest = crypto.createHash("sha256").update(Buffer.from(manifest.key, "base64")).digest();
  const id = [...digest.subarray(0, 16).toString("hex")]
    .map((c) => String.fromCharCode("a".charCodeAt(0) + parseInt(c, 16)))
    .join("");
  const hostSource = fs.readFileSync(
    path.join(extensionDir, "..", "host", "host_manifests.h"),
    "utf8",
  );
  assert.match(hostSource, new RegExp(`ChromiumExtensionId = "${id}"`));
});

test("both manifests ask for the same few permissions and the same command", () => {
  for (const browser of ["chromium", "firefox"]) {
    const manifest = JSON.parse(
      fs.readFileSync(path.join(extensionDir, `manifest-${browser}.json`), "utf8"),
    );
    assert.deepEqual(manifest.permissions.slice().sort(), [
      "activeTab",
      "clipboardWrite",
      "contextMenus",
      "nativeMessaging",
      "scripting",
    ]);
    assert.equal(manifest.host_permissions, undefined);
    assert.equal(manifest.content_scripts, undefined);
    assert.equal(manifest.commands["file-selection"].suggested_key.default, "Alt+Shift+Y");
  }
});

// copySelection runs in the page: a minimal document that fires the copy event as a browser
// does, with the page's own listener behind ours.
function fakePage({ selection, execWorks, writeTextWorks, pageStopsCopy, field }) {
  const listeners = [];
  const clipboard = { data: {}, written: undefined };
  const document = {
    activeElement: field ?? null,
    addEventListener: (type, listener) => listeners.push(listener),
    removeEventListener: (type, listener) => listeners.splice(listeners.indexOf(listener), 1),
    execCommand: (command) => {
      if (command !== "copy" || !execWorks) {
        return false;
      }
      let stopped = false;
      const event = {
        clipboardData: { setData: (type, value) => (clipboard.data[type] = value) },
        preventDefault: () => {},
        stopImmediatePropagation: () => (stopped = true),
      };
      const all = pageStopsCopy ? [() => (stopped = true), ...listeners] : [...listeners];
      for (const listener of all) {
        if (stopped) {
          break;
        }
        listener(event);
      }
      return true;
    },
    hasFocus: () => true,
    title: "Страница",
  };
  const navigator = {
    clipboard: {
      writeText: async (text) => {
        if (!writeTextWorks) {
          throw new Error("NotAllowedError");
        }
        clipboard.written = text;
      },
    },
  };
  return { document, navigator, clipboard, selection, listeners };
}

const pageCases = [
  { name: "the copy event", page: { selection: "Текст", execWorks: true }, copied: true },
  {
    name: "the clipboard API when the copy command is refused",
    page: { selection: "Текст", execWorks: false, writeTextWorks: true },
    copied: true,
  },
  {
    name: "neither way",
    page: { selection: "Текст", execWorks: false, writeTextWorks: false },
    copied: false,
  },
  {
    name: "a page that swallows the copy event, no clipboard API",
    page: { selection: "Текст", execWorks: true, pageStopsCopy: true, writeTextWorks: false },
    copied: false,
  },
  { name: "an empty selection", page: { selection: "", execWorks: true }, copied: false },
  {
    name: "a text field's selection",
    page: {
      selection: "",
      execWorks: true,
      field: { type: "text", value: "xxТекстyy", selectionStart: 2, selectionEnd: 7 },
    },
    copied: true,
  },
  {
    name: "a password field, never",
    page: {
      selection: "",
      execWorks: true,
      field: { type: "password", value: "xxТекстyy", selectionStart: 2, selectionEnd: 7 },
    },
    copied: false,
  },
];

for (const c of pageCases) {
  test(`copySelection through ${c.name}`, async () => {
    const page = fakePage(c.page);
    const saved = { document: globalThis.document, location: globalThis.location };
    Object.defineProperty(globalThis, "navigator", { value: page.navigator, configurable: true });
    globalThis.document = page.document;
    globalThis.location = { href: "http://127.0.0.1/page" };
    globalThis.getSelection = () => ({ toString: () => page.selection });
    try {
      const result = await capture.copySelection();
      assert.equal(result.copied, c.copied);
      if (c.copied) {
        const onClipboard = page.clipboard.data["text/plain"] ?? page.clipboard.written;
        assert.equal(onClipboard, "Текст");
        assert.deepEqual(Object.keys(page.clipboard.data).filter((t) => t !== "text/plain"), []);
        assert.equal(result.text, "Текст");
      } else {
        assert.equal(page.clipboard.written, undefined);
      }
      assert.equal(page.listeners.length, 0, "the copy listener stays behind");
    } finally {
      globalThis.document = saved.document;
      globalThis.location = saved.location;
      delete globalThis.getSelection;
    }
  });
}
