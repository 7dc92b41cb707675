/*
 * The page object vkr: every call becomes a web message to the host and returns a promise that the
 * host's one reply settles. Calls are independent: each waits for the reply that carries its own
 * correlation id. The host calls the handlers of vkr.events; a page replaces one by assigning its own.
 */
window.vkr = {
  call: (function () {
    // The calls waiting for their reply, by correlation id: one listener settles each by its id, so a reply
    // costs the same however many calls wait.
    var waiting = new Map();
    var heard = null; // the webview whose messages the listener hears
    // A random (version 4) UUID in its usual spelling, made as one string from character codes: a call's own
    // cost stays small next to its trip to the host, and it leaves no pieces of string for the collector.
    var hexCodes = [];
    for (var i = 0; i < 16; ++i)
      hexCodes.push('0123456789abcdef'.charCodeAt(i));
    var codes = [], digitAt = [];
    for (var at = 0; at < 36; ++at) {
      codes.push(45); // '-'
      if (at !== 8 && at !== 13 && at !== 18 && at !== 23)
        digitAt.push(at);
    }
    var newUuid = function () {
      for (var word = 0; word < 4; ++word) {
        var bits = Math.random() * 0x100000000 >>> 0;
        for (var digit = 0; digit < 8; ++digit, bits >>>= 4)
          codes[digitAt[word * 8 + digit]] = hexCodes[bits & 15];
      }
      codes[14] = 52; // '4': the version
      codes[19] = hexCodes[8 | Math.random() * 4]; // the variant: 8, 9, a or b
      return String.fromCharCode.apply(null, codes);
    };
    var settle = function (event) {
      var call = event.data ? waiting.get(event.data.uuid) : undefined;
      if (call === undefined)
        return;
      waiting.delete(event.data.uuid);
      if (event.data.success === true)
        call.resolve(event.data.result);
      else
        call.reject(event.data.result);
    };
    return function (funcID, args) {
      var uuid = newUuid();
      return new Promise(function (resolve, reject) {
        // Inside the promise: a page without the bridge gets a rejected call, not an exception.
        var webview = window.chrome.webview;
        if (heard !== webview) {
          webview.addEventListener('message', settle);
          heard = webview;
        }
        waiting.set(uuid, {resolve: resolve, reject: reject});
        try {
          webview.postMessage({id: funcID, uuid: uuid, data: args});
        } catch (e) {
          waiting.delete(uuid);
          throw e;
        }
      });
    };
  })(),
  hello: function () { return window.vkr.call(10001, {}); },
  isRuntime: function () { return window.vkr.call(10002, {}); },
  dialogs: {
    openFile: function (args) { return window.vkr.call(20001, args); },
    saveFile: function (args) { return window.vkr.call(20002, args); },
    selFolder: function (args) { return window.vkr.call(20003, args); }
  },
  files: {
    fileExists: function (args) { return window.vkr.call(30001, args); },
    deleteFile: function (args) { return window.vkr.call(30002, args); },
    writeTextFile: function (args) { return window.vkr.call(30003, args); },
    extractFile: function (args) { return window.vkr.call(30004, args); }
  },
  folders: {
    dirExists: function (args) { return window.vkr.call(40001, args); },
    createDir: function (args) { return window.vkr.call(40002, args); },
    deleteDir: function (args) { return window.vkr.call(40003, args); },
    listFiles: function (args) { return window.vkr.call(40004, args); },
    getTempDir: function () { return window.vkr.call(40005, {}); },
    getUserDocumentsDir: function () { return window.vkr.call(40006, {}); },
    getUserDesktopDir: function () { return window.vkr.call(40007, {}); },
    getAppExecutableDir: function () { return window.vkr.call(40008, {}); },
    getAppDataDir: function () { return window.vkr.call(40009, {}); }
  },
  app: {
    close: function () { return window.vkr.call(50001, {}); },
    inFullscreen: function () { return window.vkr.call(50002, {}); },
    enterFullscreen: function () { return window.vkr.call(50003, {}); },
    exitFullscreen: function () { return window.vkr.call(50004, {}); },
    getArgs: function () { return window.vkr.call(50005, {}); },
    navigate: function (args) { return window.vkr.call(50006, args); }
  },
  window: {
    getStyle: function () { return window.vkr.call(60001, {}); },
    setStyle: function (args) { return window.vkr.call(60002, args); },
    getState: function () { return window.vkr.call(60003, {}); },
    setState: function (args) { return window.vkr.call(60004, args); },
    getTitle: function () { return window.vkr.call(60005, {}); },
    setTitle: function (args) { return window.vkr.call(60006, args); },
    getZoom: function () { return window.vkr.call(60007, {}); },
    setZoom: function (args) { return window.vkr.call(60008, args); },
    getSize: function () { return window.vkr.call(60009, {}); },
    setSize: function (args) { return window.vkr.call(60010, args); },
    getBorder: function () { return window.vkr.call(60011, {}); },
    setBorder: function (args) { return window.vkr.call(60012, args); }
  },
  shell: {
    execute: function (args) { return window.vkr.call(70001, args); },
    explore: function (args) { return window.vkr.call(70002, args); },
    command: function (args) { return window.vkr.call(70003, args); },
    windows: function () { return window.vkr.call(70004, {}); }
  },
  themes: {
    getTheme: function () { return window.vkr.call(80001, {}); },
    getThemes: function () { return window.vkr.call(80002, {}); },
    setTheme: function (args) { return window.vkr.call(80003, args); }
  },
  base64: {
    decodeToFile: function (args) { return window.vkr.call(90001, args); }
  },
  system: {
    logoff: function () { return window.vkr.call(11001, {}); },
    reboot: function () { return window.vkr.call(11002, {}); },
    shutdown: function () { return window.vkr.call(11003, {}); },
    macAddresses: function () { return window.vkr.call(11004, {}); },
    notification: function (args) { return window.vkr.call(11005, args); }
  },
  mainMenu: {
    setItems: function (args) { return window.vkr.call(12001, args); },
    updateItem: function (args) { return window.vkr.call(12002, args); }
  },
  registry: {
    writeValue: function (args) { return window.vkr.call(13001, args); },
    readValue: function (args) { return window.vkr.call(13002, args); },
    valueExist: function (args) { return window.vkr.call(13003, args); },
    deleteValue: function (args) { return window.vkr.call(13004, args); },
    keyExist: function (args) { return window.vkr.call(13005, args); },
    deleteKey: function (args) { return window.vkr.call(13006, args); }
  },
  trayMenu: {
    showIcon: function () { return window.vkr.call(14001, {}); },
    hideIcon: function () { return window.vkr.call(14002, {}); },
    setItems: function (args) { return window.vkr.call(14003, args); },
    updateItem: function (args) { return window.vkr.call(14004, args); }
  },
  events: {
    onCloseQuery: function () { window.vkr.app.close(); },
    onMainMenuItemClick: function (tag) {},
    onTrayMenuItemClick: function (tag) {},
    onTrayIconClick: function () {},
    onNotificationClick: function (name) {}
  }
};
