// The page's side of the browser edition, bundled at the front of ludo.js (--pre-js): the
// address and the hosting page, the data folder in IndexedDB, the deployment settings, the
// back gesture and the sound. The game reaches it through Module.ludoPage
// (web/platform/PageBridge.cpp).
(function () {
  "use strict";

  // "#host=TOKEN:CONTEST&autoplay&speed=8": the fragment never reaches a server.
  var options = {};
  location.hash.replace(/^#/, "").split("&").forEach(function (part) {
    if (!part) return;
    var eq = part.indexOf("=");
    var name = decodeURIComponent(eq < 0 ? part : part.slice(0, eq));
    options[name] = eq < 0 ? "" : decodeURIComponent(part.slice(eq + 1).replace(/\+/g, " "));
  });

  // The host's message is kept for this tab only (sessionStorage), out of the address: a
  // reload delivers it again, so a result still waiting for its upload can be sent.
  var hostMessages = [];
  var replyTo = null;  // how the host's last message came: {window, origin} or "address"
  function keepHostMessage(message) {
    try { sessionStorage.setItem("ludo-host-message", message); } catch (e) {}
  }
  if (options.host !== undefined) {
    hostMessages.push(options.host);
    replyTo = "address";
    keepHostMessage(options.host);
    var rest = location.hash.replace(/^#/, "").split("&").filter(function (p) { return !/^host(=|$)/.test(p); });
    history.replaceState(null, "", location.pathname + location.search + (rest.length ? "#" + rest.join("&") : ""));
  } else {
    try {
      var kept = sessionStorage.getItem("ludo-host-message");
      if (kept !== null) { hostMessages.push(kept); replyTo = "address"; }
    } catch (e) {}
  }
  // A hosting page (the game in its frame) posts its message; only the frame's own parent
  // is listened to, and the answer goes back to that origin only.
  window.addEventListener("message", function (event) {
    if (window.parent === window || event.source !== window.parent || typeof event.data !== "string") return;
    hostMessages.push(event.data);
    keepHostMessage(event.data);
    replyTo = {window: event.source, origin: event.origin};
  });

  // The back gesture (or button) is the game's back key: the page keeps one entry of its
  // own on top of the history and counts each return to it.
  var backPresses = 0;
  history.pushState({ludo: true}, "");
  window.addEventListener("popstate", function () {
    backPresses++;
    history.pushState({ludo: true}, "");
  });

  // Browsers start sound muted until the first tap: resume it then.
  function resumeSound() {
    var sdl = Module.SDL2;
    var context = sdl && sdl.audioContext;
    if (!context) return;
    if (context.state === "suspended") context.resume();
    ["pointerdown", "touchend", "keydown"].forEach(function (type) {
      window.removeEventListener(type, resumeSound, true);
    });
  }
  ["pointerdown", "touchend", "keydown"].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });

  // The data folder lives in IndexedDB: loaded before the game starts, saved after every
  // write the game makes, and when the page is hidden or left.
  var saving = false, saveAgain = false;
  function persistData() {
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.error("ludo: the data folder could not be saved: " + error);
      if (saveAgain) { saveAgain = false; persistData(); }
    });
  }
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") persistData();
  });
  window.addEventListener("pagehide", persistData);

  // Typing: a phone shows its keyboard only for a focused text field of the page, so one
  // stands (unseen) behind the game while an input field of the game has the focus, and
  // what is typed into it goes to the game (Module.ludoPage.nextTyping).
  var keyboard = null, typing = [];
  function setKeyboard(on) {
    if (!keyboard) {
      keyboard = document.createElement("input");
      keyboard.type = "text";
      keyboard.setAttribute("autocomplete", "off");
      keyboard.setAttribute("autocapitalize", "off");
      keyboard.setAttribute("spellcheck", "false");
      keyboard.setAttribute("aria-hidden", "true");
      keyboard.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;font-size:16px";
      keyboard.addEventListener("input", function () {
        if (keyboard.value) typing.push("t" + keyboard.value);
        keyboard.value = "";
      });
      ["keydown", "keypress", "keyup"].forEach(function (type) {
        keyboard.addEventListener(type, function (event) {
          event.stopPropagation();  // the game takes it from here, not from the window as well
          if (type !== "keydown") return;
          if (event.key === "Enter") { typing.push("s"); event.preventDefault(); }
          if (event.key === "Backspace") { typing.push("b"); event.preventDefault(); }
        });
      });
      document.body.appendChild(keyboard);
    }
    if (on) keyboard.focus({preventScroll: true});
    else keyboard.blur();
  }

  var states = [];
  function report(state) {
    states.push({state: state, at: performance.now()});
    document.body.dataset.ludoState = state;
    var status = document.getElementById("status");
    if (state === "first-frame" && status) status.remove();
    if (state === "quit" && status === null) {
      // A tab cannot close itself: the game's last frame gives way to a line saying it is over.
      Module.canvas.style.setProperty("visibility", "hidden");
      var ended = document.createElement("div");
      ended.id = "status";
      ended.textContent = "The game has ended.";
      document.body.appendChild(ended);
    }
  }

  function share(data) {
    if (!navigator.share || (navigator.canShare && !navigator.canShare(data))) return false;
    navigator.share(data).catch(function () {});
    return true;
  }

  Module.canvas = document.getElementById("canvas");
  Module.canvas.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  Module.ludoPage = {
    states: states,
    option: function (name) { return Object.prototype.hasOwnProperty.call(options, name) ? options[name] : null; },
    nextHostMessage: function () { return hostMessages.length ? hostMessages.shift() : null; },
    sendToHost: function (text) {
      if (replyTo && replyTo !== "address") {
        replyTo.window.postMessage(text, replyTo.origin);
        return;
      }
      // Through the address, as the message came: a host that opened the page reads it there.
      var fragment = location.hash.replace(/^#/, "").split("&").filter(function (p) { return p && !/^to-host=/.test(p); });
      fragment.push("to-host=" + encodeURIComponent(text));
      history.replaceState(null, "", location.pathname + location.search + "#" + fragment.join("&"));
      window.dispatchEvent(new CustomEvent("ludo-to-host", {detail: text}));
    },
    takeBackPresses: function () { var n = backPresses; backPresses = 0; return n; },
    setKeyboard: setKeyboard,
    nextTyping: function () { return typing.length ? typing.shift() : null; },
    report: report,
    shareText: function (title, text) { return share({title: title, text: text}); },
    sharePng: function (title, file, text) {
      try {
        var bytes = FS.readFile(file);
        var name = file.split("/").pop();
        return share({title: title, text: text, files: [new File([bytes], name, {type: "image/png"})]});
      } catch (e) {
        return false;
      }
    },
    persistData: persistData,
    // What the screen shows (web/platform/ScreenQueries.cpp), for hosts and tests.
    withText: function (text, call) {
      var size = lengthBytesUTF8(text) + 1;
      var p = _malloc(size);
      stringToUTF8(text, p, size);
      try { return call(p); } finally { _free(p); }
    },
    locate: function (label) {
      var at = Module.ludoPage.withText(label, function (p) { return UTF8ToString(_ludo_locate(p)); });
      if (!at) return null;
      var parts = at.split(" ").map(Number);
      var box = Module.canvas.getBoundingClientRect();
      return {x: box.left + parts[0] * box.width, y: box.top + parts[1] * box.height};
    },
    scene: function () { return UTF8ToString(_ludo_scene()); },
    shows: function (text) { return Module.ludoPage.withText(text, function (p) { return _ludo_shows(p) === 1; }); },
  };

  Module.preRun = (Module.preRun || []).concat([function () {
    // One game at a time on this browser's data: a second tab would write the same settings
    // and send the same stored results. It waits (and says so) until the first one is closed,
    // and only then loads the data, as the first one left it.
    FS.mkdir("/data");
    FS.mount(IDBFS, {}, "/data");
    addRunDependency("ludo-data");
    function loadData() {
      FS.syncfs(true, function (error) {
        if (error) console.error("ludo: the saved data could not be loaded: " + error);
        removeRunDependency("ludo-data");
      });
    }
    if (navigator.locks && navigator.locks.request) {
      var waiting = setTimeout(function () {
        var status = document.getElementById("status");
        if (status) status.textContent = "The game is open in another tab of this browser; close it to play here.";
        report("waiting-for-other-tab");
      }, 1000);
      navigator.locks.request("ludo-data", function () {
        clearTimeout(waiting);
        loadData();
        return new Promise(function () {});  // held for as long as the page lives
      });
    } else {
      loadData();
    }
    // The deployment's settings beside the page (the room server, the client key, links).
    addRunDependency("ludo-settings");
    fetch("ludo.toml", {cache: "no-store", credentials: "same-origin"})
      .then(function (reply) { return reply.ok ? reply.text() : null; })
      .then(function (text) {
        if (text !== null) {
          FS.mkdir("/config");
          FS.writeFile("/config/ludo.toml", text);
        }
      })
      .catch(function () {})
      .then(function () { removeRunDependency("ludo-settings"); });
  }]);
})();
