// The one action of the extension: copy the page's selection to the clipboard as plain text,
// then hand the page's address to Quorvel's native host, which starts the program. Loaded by
// the background of both browsers and, for its tests, by node.
"use strict";

const QuorvelCapture = (() => {
  const HOST = "org.example.quorvel";
  const MENU_ID = "quorvel-file-selection";
  const COMMAND = "file-selection";
  // The host refuses messages over 64 KiB; the text itself travels through the clipboard, so
  // the message carries only its beginning, and the whole message stays below the host's limit.
  const MAX_SENT_TEXT = 16 * 1024;
  const MAX_SENT_TITLE = 1024;
  const MAX_MESSAGE_BYTES = 60 * 1024;

  // The first `max` UTF-16 units of `text`, never ending in half of a surrogate pair (which
  // JSON would carry as a lone surrogate that the host rightly refuses).
  function cut(text, max) {
    let end = Math.min(text.length, max);
    if (end > 0 && end < text.length) {
      const last = text.charCodeAt(end - 1);
      if (last >= 0xd800 && last <= 0xdbff) {
        end -= 1;
      }
    }
    return text.slice(0, end);
  }

  function messageBytes(message) {
    return new TextEncoder().encode(JSON.stringify(message)).length;
  }

  // Runs in each frame of the page: where the selection is, without touching anything.
  function readSelection() {
    const field = document.activeElement;
    let length = 0;
    // A password field's text is never copied, as the browser's own copy refuses it too.
    if (
      field &&
      field.type !== "password" &&
      typeof field.selectionStart === "number" &&
      typeof field.value === "string"
    ) {
      length = Math.abs(field.selectionEnd - field.selectionStart);
    }
    if (length === 0) {
      const selection = globalThis.getSelection();
      length = selection ? selection.toString().length : 0;
    }
    return { length, focused: document.hasFocus() };
  }

  // Runs in the chosen frame: puts its selection on the clipboard as plain text only.
  async function copySelection() {
    const field = document.activeElement;
    let text = "";
    // A password field's text is never copied, as the browser's own copy refuses it too.
    if (
      field &&
      field.type !== "password" &&
      typeof field.selectionStart === "number" &&
      typeof field.value === "string"
    ) {
      text = field.value.substring(field.selectionStart, field.selectionEnd);
    }
    if (text === "") {
      const selection = globalThis.getSelection();
      text = selection ? selection.toString() : "";
    }
    if (text === "") {
      return { copied: false, reason: "empty" };
    }
    // The copy event lets the text replace what the browser would copy (HTML among it); our
    // listener runs first and stops the page's own.
    let written = false;
    const onCopy = (event) => {
      event.clipboardData.setData("text/plain", text);
      event.preventDefault();
      event.stopImmediatePropagation();
      written = true;
    };
    document.addEventListener("copy", onCopy, true);
    let done = false;
    try {
      done = document.execCommand("copy") && written;
    } catch {
      done = false;
    } finally {
      document.removeEventListener("copy", onCopy, true);
    }
    if (!done && globalThis.navigator?.clipboard?.writeText) {
      try {
        await navigator.clipboard.writeText(text);
        done = true;
      } catch {
        done = false;
      }
    }
    if (!done) {
      return { copied: false, reason: "refused" };
    }
    return { copied: true, text, url: location.href, title: document.title };
  }

  // The frame to copy from: the focused one with a selection, else the first with one.
  function chooseFrame(results) {
    const withSelection = (results ?? []).filter((r) => r && r.result && r.result.length > 0);
    return withSelection.find((r) => r.result.focused) ?? withSelection[0];
  }

  function errorText(error) {
    return error && error.message ? error.message : String(error);
  }

  // Chromium grants activeTab in its browser process and tells the page's renderer on another
  // channel; a script sent at once can reach the renderer first and be refused there. The grant
  // holds, so a refused injection (which ran nothing) is tried again a few times.
  const RETRY_DELAYS_MS = [50, 150, 400, 1000];

  async function executeScript(api, details) {
    for (let attempt = 0; ; attempt += 1) {
      try {
        return await api.scripting.executeScript(details);
      } catch (error) {
        const refused = /Cannot access contents of the page/.test(errorText(error));
        if (!refused || attempt >= RETRY_DELAYS_MS.length) {
          throw error;
        }
        await new Promise((resolve) => setTimeout(resolve, RETRY_DELAYS_MS[attempt]));
      }
    }
  }

  // Marks the action's badge and title with why nothing was sent.
  async function tell(api, tabId, reason) {
    const title = api.i18n.getMessage("errorTitle", [reason]);
    try {
      await api.action.setBadgeBackgroundColor({ tabId, color: "#c0392b" });
      await api.action.setBadgeText({ tabId, text: "!" });
      await api.action.setTitle({ tabId, title });
    } catch (error) {
      console.warn("Quorvel: cannot mark the badge:", errorText(error));
    }
    console.warn(title);
    return { sent: false, reason };
  }

  async function clearMark(api, tabId) {
    try {
      await api.action.setBadgeText({ tabId, text: "" });
      await api.action.setTitle({ tabId, title: api.i18n.getMessage("extensionName") });
    } catch (error) {
      console.warn("Quorvel: cannot clear the badge:", errorText(error));
    }
  }

  // Copies the selection of `tab` (in `frameId` when the context menu named one) and, only once
  // the clipboard holds it, sends {url, title, text} to the host. Resolves to what happened.
  async function fileSelection(api, tab, frameId) {
    if (!tab || typeof tab.id !== "number") {
      console.warn("Quorvel: no tab to take the selection from");
      return { sent: false, reason: "no tab" };
    }
    const tabId = tab.id;
    let frame = frameId;
    if (typeof frame !== "number") {
      let results;
      try {
        results = await executeScript(api, {
          target: { tabId, allFrames: true },
          func: readSelection,
        });
      } catch (error) {
        console.warn("Quorvel:", errorText(error));
        return tell(api, tabId, api.i18n.getMessage("errorCannotScript"));
      }
      const chosen = chooseFrame(results);
      if (!chosen) {
        return tell(api, tabId, api.i18n.getMessage("errorNoSelection"));
      }
      frame = chosen.frameId;
    }
    let copied;
    try {
      const results = await executeScript(api, {
        target: { tabId, frameIds: [frame] },
        func: copySelection,
      });
      copied = results && results[0] ? results[0].result : undefined;
    } catch (error) {
      console.warn("Quorvel:", errorText(error));
      return tell(api, tabId, api.i18n.getMessage("errorCannotScript"));
    }
    if (!copied || copied.copied !== true) {
      const key = copied && copied.reason === "empty" ? "errorNoSelection" : "errorCopyRefused";
      return tell(api, tabId, api.i18n.getMessage(key));
    }
    const message = {
      url: typeof tab.url === "string" && tab.url !== "" ? tab.url : String(copied.url),
      title: cut(String(typeof tab.title === "string" ? tab.title : copied.title), MAX_SENT_TITLE),
      text: cut(String(copied.text), MAX_SENT_TEXT),
    };
    // Escaped control characters can make a short text long in JSON.
    while (message.text !== "" && messageBytes(message) > MAX_MESSAGE_BYTES) {
      message.text = cut(message.text, Math.floor(message.text.length / 2));
    }
    let answer;
    try {
      answer = await api.runtime.sendNativeMessage(HOST, message);
    } catch (error) {
      return tell(api, tabId, api.i18n.getMessage("errorHost", [errorText(error)]));
    }
    if (!answer || answer.ok !== true) {
      const detail = answer && typeof answer.error === "string" ? answer.error : "no answer";
      return tell(api, tabId, api.i18n.getMessage("errorHost", [detail]));
    }
    await clearMark(api, tabId);
    return { sent: true, message };
  }

  return {
    HOST,
    MENU_ID,
    COMMAND,
    MAX_SENT_TEXT,
    cut,
    readSelection,
    copySelection,
    chooseFrame,
    fileSelection,
  };
})();

if (typeof module === "object" && module.exports) {
  module.exports = QuorvelCapture;
}
