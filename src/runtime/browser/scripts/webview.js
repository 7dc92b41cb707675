// Runs inside a function that also holds the web channel client (QWebChannel), before any script of the
// document. It gives the document window.chrome.webview: postMessage(message) sends the message as JSON
// to the host, and "message" listeners receive what the host posts, as {data: <parsed JSON>}.
// The top document talks to the host over the web channel; a frame of the app's own files talks
// through the top document, which accepts it by its origin and hands its replies back to it alone.
// Documents of any other origin, in any frame, get no bridge and no web channel.
'use strict';
var appScheme = '@APP_SCHEME@:';
var appOrigin = @APP_ORIGIN@; // null: no page object is served, so every document gets the web view
// The app's own pages are "file:" documents in the main frame (the host gives it only those) or documents of
// the app's origin: large pages in the main frame and the app's frames.
if (appOrigin !== null && window.origin !== appOrigin && !(location.protocol === 'file:' && window.top === window)) {
  try {
    delete window.qt;
  } catch (e) {
  }
  return;
}
var listeners = [];
var send;

var webview = {
  postMessage: function (message) {
    var text = JSON.stringify(message);
    if (text !== undefined)
      send(text);
  },
  addEventListener: function (type, listener) {
    if (type === 'message' && typeof listener === 'function' && listeners.indexOf(listener) < 0)
      listeners.push(listener);
  },
  removeEventListener: function (type, listener) {
    var index = listeners.indexOf(listener);
    if (type === 'message' && index >= 0)
      listeners.splice(index, 1);
  }
};

function parse(text) {
  try {
    return {value: JSON.parse(text)};
  } catch (e) {
    return null;
  }
}

function deliver(data) {
  listeners.slice().forEach(function (listener) {
    try {
      listener.call(webview, {data: data});
    } catch (e) {
      console.error(e);
    }
  });
}

function correlationId(data) {
  return data !== null && typeof data === 'object' && typeof data.uuid === 'string' ? data.uuid : null;
}

if (window.top === window) {
  var queue = [];
  var callers = new Map(); // correlation id -> the own frame that made the call
  var post = function (text) { queue.push(text); };
  var route = function (text) {
    var parsed = parse(text);
    if (parsed === null)
      return;
    var uuid = correlationId(parsed.value);
    var caller = uuid === null ? undefined : callers.get(uuid);
    if (caller === undefined)
      return deliver(parsed.value);
    callers.delete(uuid);
    caller.source.postMessage({vkrMessage: text}, caller.origin);
  };
  send = function (text) { post(text); };
  if (typeof qt === 'object' && qt.webChannelTransport) {
    var channel = new QWebChannel(qt.webChannelTransport, function () {
      var bridge = channel.objects.vkrBridge;
      bridge.message.connect(route);
      post = function (text) {
        bridge.post(text, function (answers) { answers.forEach(route); });
      };
      queue.splice(0).forEach(post);
    });
    // The host's channel outlives documents: answers to calls of a document that is gone may still
    // arrive. Number this document's calls apart from those and drop answers nobody waits for.
    channel.execId = Math.floor(Math.random() * Math.pow(2, 52));
    var handleResponse = channel.handleResponse;
    channel.handleResponse = function (message) {
      if (channel.execCallbacks[message.id])
        handleResponse(message);
    };
  }
  window.addEventListener('message', function (event) {
    var data = event.data;
    if (event.source === window || !event.source ||
        (appOrigin === null ? event.origin.indexOf(appScheme + '//') !== 0 : event.origin !== appOrigin) ||
        !data || typeof data.vkrPost !== 'string')
      return;
    var parsed = parse(data.vkrPost);
    var uuid = parsed === null ? null : correlationId(parsed.value);
    if (uuid !== null)
      callers.set(uuid, {source: event.source, origin: event.origin});
    send(data.vkrPost);
  });
} else {
  send = function (text) { window.top.postMessage({vkrPost: text}, '*'); };
  window.addEventListener('message', function (event) {
    if (event.source !== window.top || !event.data || typeof event.data.vkrMessage !== 'string')
      return;
    var parsed = parse(event.data.vkrMessage);
    if (parsed !== null)
      deliver(parsed.value);
  });
}

window.chrome = window.chrome || {};
window.chrome.webview = webview;

// Documents of the app scheme: fetch() does not take that scheme, but takes the same file as "file:".
if (location.protocol === appScheme) {
  var nativeFetch = window.fetch;
  window.fetch = function (input, init) {
    var fileUrl = null;
    try {
      var url = new URL(input instanceof Request ? input.url : String(input), document.baseURI);
      if (url.protocol === appScheme)
        fileUrl = 'file://' + url.pathname + url.search;
    } catch (e) {
    }
    if (fileUrl === null)
      return nativeFetch.call(this, input, init);
    return nativeFetch.call(this, input instanceof Request ? new Request(fileUrl, input) : fileUrl, init);
  };
}

// "file:" documents: a worker must come from the document's own origin, which "file:" never is; the
// script is run from a copy of its text instead.
if (location.protocol === 'file:' && typeof window.Worker === 'function') {
  var NativeWorker = window.Worker;
  var FileWorker = function Worker(scriptURL, options) {
    var url = new URL(scriptURL, document.baseURI);
    if (url.protocol !== 'file:')
      return new NativeWorker(scriptURL, options);
    var request = new XMLHttpRequest();
    request.open('GET', url.href, false);
    request.send();
    if (request.status !== 200)
      return new NativeWorker(scriptURL, options);
    var blob = new Blob([request.responseText], {type: 'text/javascript'});
    return new NativeWorker(URL.createObjectURL(blob), options);
  };
  FileWorker.prototype = NativeWorker.prototype;
  window.Worker = FileWorker;
}
