// Chromium runs the background as a service worker, which loads the shared scripts itself.
importScripts("capture.js", "background.js");
