// Wires the context-menu entry and the keyboard command to quorvelFileSelection (capture.js).
// Nothing here touches a page until the user acts on it.
"use strict";

(() => {
  const api = globalThis.browser ?? globalThis.chrome;

  api.runtime.onInstalled.addListener(() => {
    api.contextMenus.create(
      {
        id: QuorvelCapture.MENU_ID,
        title: api.i18n.getMessage("menuTitle"),
        contexts: ["selection"],
      },
      // A second install event finds the entry there already; nothing to report.
      () => void api.runtime.lastError,
    );
  });

  api.contextMenus.onClicked.addListener((info, tab) => {
    if (info.menuItemId === QuorvelCapture.MENU_ID) {
      QuorvelCapture.fileSelection(api, tab, info.frameId);
    }
  });

  // The toolbar button does the same, and shows the mark when something went wrong.
  api.action.onClicked.addListener((tab) => QuorvelCapture.fileSelection(api, tab));

  api.commands.onCommand.addListener(async (command, tab) => {
    if (command !== QuorvelCapture.COMMAND) {
      return;
    }
    // Older browsers pass no tab with a command: take the active one.
    const target = tab ?? (await api.tabs.query({ active: true, currentWindow: true }))[0];
    QuorvelCapture.fileSelection(api, target);
  });
})();
