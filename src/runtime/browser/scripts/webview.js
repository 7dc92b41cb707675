// Runs inside a function of its own, before any script of the document. It gives the document
// window.chrome.webview: postMessage(message) sends the message as JSON to the host, and "message"
// listeners receive what the host posts, as {data: <parsed JSON>}.
// The top document talks to the host over the web channel; a frame of the app's own files talks
// through the top document, which accepts it by its origin and hands its replies back to it alone.
// Documents of any other origin, in any frame, get no bridge and no web channel.
'use strict';
var appScheme = '@APP_SCHEME@:';
var appOrigin = @APP_ORIGIN@; // null: no page object is served, so every document gets the web view
var frameOrigin = @FRAME_ORIGIN@; // the origin of the form's own files in frames; null: the form serves none
var relayWebRequests = @RELAY_WEB_REQUESTS@; // false where the host relays nothing: the engine's own requests
var maxMessageLength = @MAX_MESSAGE_LENGTH@; // the host drops longer messages unread
// The app's own pages are "file:" documents in the main frame (the host gives it only those) or documents of
// the app's origin: large pages in the main frame and the app's frames.
// A frame of the app talks through the top document, and what it says to its parent goes there too: every document
// above it must be one of the app's own, or another would read its calls and answers, or answer them itself.
function ancestorsAreTheApps() {
  var ancestors = location.ancestorOrigins;
  if (!ancestors || !ancestors.length)
    return false;
  for (var i = 0; i < ancestors.length - 1; ++i) {
    if (ancestors[i] !== appOrigin)
      return false;
  }
  var topOrigin = ancestors[ancestors.length - 1];
  return topOrigin === 'file://' || topOrigin === appOrigin;
}
function isTheAppsOwnDocument() {
  if (appOrigin === null)
    return true;
  if (window.top === window)
    return window.origin === appOrigin || (location.protocol === 'file:' && location.host === '');
  return window.origin === appOrigin && ancestorsAreTheApps();
}
// The hidden frame that starts the workers of the app's "file:" page, for that page alone. It gets no bridge.
if (frameOrigin !== null && window.top !== window && window.parent === window.top &&
    location.href === frameOrigin + '/') {
  holdTransport(null);
  hostWorkers();
  return;
}
if (!isTheAppsOwnDocument()) {
  holdTransport(null);
  return;
}
var listeners = [];
var send;
var stringify = JSON.stringify; // as it was before the page's own scripts

// A message the host would drop fails here, where the caller hears of it.
function fitting(text) {
  if (text.length > maxMessageLength)
    throw new RangeError('The message is longer than ' + maxMessageLength + ' characters.');
  return text;
}

function hostWorkers() {
  window.addEventListener('message', function (event) {
    var order = event.data && event.data.vkrStartWorker;
    if (event.source !== window.parent || event.origin !== 'file://' || !order || event.ports.length !== 1)
      return;
    var port = event.ports[0];
    // A script that fails to load raises a plain event, one that throws an error event with its details.
    var tell = function (error) {
      port.postMessage(error instanceof Event && !(error instanceof ErrorEvent) ? {kind: 'failed'}
                       : {kind: 'error', message: String(error.message), filename: error.filename,
                          lineno: error.lineno, colno: error.colno});
    };
    var worker;
    try {
      worker = order.shared ? new SharedWorker(order.address, order.options) : new Worker(order.address, order.options);
    } catch (e) {
      tell(e);
      return;
    }
    worker.onerror = function (e) {
      e.preventDefault(); // the page reports it, as it would its own worker's
      tell(e);
    };
    if (order.shared) {
      port.onmessage = function (e) {
        var pagePort = e.ports[0];
        if (e.data.kind !== 'port' || !pagePort)
          return;
        pagePort.onmessage = function (m) { worker.port.postMessage(m.data, m.ports); };
        worker.port.onmessage = function (m) { pagePort.postMessage(m.data, m.ports); };
      };
      return;
    }
    worker.onmessage = function (e) { port.postMessage({kind: 'message', data: e.data}, e.ports); };
    worker.onmessageerror = function () { port.postMessage({kind: 'messageerror'}); };
    port.onmessage = function (e) {
      if (e.data.kind === 'terminate') {
        worker.terminate();
        port.close();
      } else {
        worker.postMessage(e.data.data, e.data.transfer);
      }
    };
  });
}

var webview = {
  postMessage: function (message) {
    var text = stringify(message);
    if (text !== undefined)
      send(fitting(text));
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

// What parse gives for a text that is not JSON (a parsed text may be null or any other value).
var unparsable = {};

function parse(text) {
  try {
    return JSON.parse(text);
  } catch (e) {
    return unparsable;
  }
}

// Every call's reply passes here: a plain loop, no function made per message.
function deliver(data) {
  var current = listeners.slice(); // a listener added or removed meanwhile does not change this delivery
  for (var i = 0; i < current.length; ++i) {
    try {
      current[i].call(webview, {data: data});
    } catch (e) {
      console.error(e);
    }
  }
}

// Requests the host performs for this document, by correlation id; their answers go to nobody else.
var relayed = new Map();

function receive(data) {
  var uuid = correlationId(data);
  var waiting = uuid === null ? undefined : relayed.get(uuid);
  if (waiting === undefined)
    return deliver(data);
  relayed.delete(uuid);
  if (data.httpResponse)
    waiting.resolve(data.httpResponse);
  else
    waiting.reject(new TypeError('Failed to fetch'));
}

function correlationId(data) {
  return data !== null && typeof data === 'object' && typeof data.uuid === 'string' ? data.uuid : null;
}

// The engine sets the web channel's transport on window.qt.webChannelTransport as a document is created or, where the
// document's frame was made for this very navigation, a moment later; it then delivers the host's messages to the
// onmessage of whatever that property holds. The document holds the property from the start, so that a transport is
// taken whenever it comes, by take, or kept from the page where take is null. The page reaches the host through
// window.chrome.webview only, where its messages are measured: of the transport, it sees only where messages arrive.
function holdTransport(take) {
  var early = typeof qt === 'object' && qt !== null ? qt.webChannelTransport : undefined;
  var delivery = take ? {} : undefined;
  var holder = {};
  Object.defineProperty(holder, 'webChannelTransport', {
    get: function () { return delivery; },
    set: function (transport) {
      if (!take || !transport)
        return;
      var taking = take;
      take = null;
      taking({send: function (text) { transport.send(text); }, delivery: delivery});
    }
  });
  window.qt = holder;
  if (early)
    holder.webChannelTransport = early;
}

// A client of the host's web channel for its one object, vkrBridge: post(text) answers with what the host
// sends back meanwhile, the signal message(text) brings the rest. It speaks the channel's messages itself
// rather than through the general client, which builds a proxy of every object and wraps every call and answer.
// The host's channel outlives documents: answers to calls of a document that is gone may still arrive. This
// document numbers its calls apart from those and drops answers nobody waits for; the numbers stay below 2^30,
// the engine's small integers (larger ones made each call about 5 % slower).
function openChannel(transport, onMessage, onOpen) {
  var Signal = 1, PropertyUpdate = 2, Init = 3, Idle = 4, InvokeMethod = 6, ConnectToSignal = 7, Response = 10;
  var nextId = Math.floor(Math.random() * Math.pow(2, 29));
  var answers = new Map(); // call id -> what takes its answer
  var messageSignal = -1;
  var sendMessage = function (message) { transport.send(stringify(message)); };
  // The id of a message whose answer goes to onAnswer.
  var awaitAnswer = function (onAnswer) {
    var id = nextId++;
    answers.set(id, onAnswer);
    return id;
  };
  transport.delivery.onmessage = function (event) {
    var message = JSON.parse(event.data);
    if (message.type === Response) {
      var onAnswer = answers.get(message.id);
      if (onAnswer !== undefined) {
        answers.delete(message.id);
        onAnswer(message.data);
      }
    } else if (message.type === Signal) {
      if (message.object === 'vkrBridge' && message.signal === messageSignal && message.args)
        onMessage(message.args[0]);
    } else if (message.type === PropertyUpdate) {
      sendMessage({type: Idle}); // the host holds further updates until the client says it is idle
    }
  };
  var indexOf = function (pairs, name) {
    for (var i = 0; pairs && i < pairs.length; ++i) {
      if (pairs[i][0] === name)
        return pairs[i][1];
    }
    return -1;
  };
  var opened = false;
  var open = function (objects) {
    var bridge = objects && objects.vkrBridge;
    var postMethod = bridge ? indexOf(bridge.methods, 'post') : -1;
    if (opened || postMethod < 0)
      return;
    opened = true;
    messageSignal = indexOf(bridge.signals, 'message');
    sendMessage({type: ConnectToSignal, object: 'vkrBridge', signal: messageSignal});
    var head = '{"type":' + InvokeMethod + ',"object":"vkrBridge","method":' + postMethod + ',"args":[';
    onOpen(function (text, onAnswer) {
      transport.send(head + stringify(text) + '],"id":' + awaitAnswer(onAnswer) + '}');
    });
    sendMessage({type: Idle});
  };
  // The engine drops a message sent while this document's frame is not yet the window's in its eyes (a frame made
  // for the navigation itself, for a moment after its document began): the message that opens the channel is sent
  // again, less and less often, until one is answered. Whichever answer comes first opens it.
  var later = setTimeout, retryDelay = 250;
  var askToOpen = function () {
    if (opened)
      return;
    sendMessage({type: Init, id: awaitAnswer(open)});
    later(askToOpen, retryDelay);
    retryDelay = Math.min(retryDelay * 2, 4000);
  };
  askToOpen();
}

if (window.top === window) {
  var queue = [];
  var callers = new Map(); // correlation id -> the own frame that made the call
  var post = function (text) { queue.push(text); };
  var route = function (text) {
    var parsed = parse(text);
    if (parsed === unparsable)
      return;
    var uuid = correlationId(parsed);
    var caller = uuid === null ? undefined : callers.get(uuid);
    if (caller === undefined)
      return receive(parsed);
    callers.delete(uuid);
    caller.source.postMessage({vkrMessage: text}, caller.origin);
  };
  send = function (text) { post(text); };
  holdTransport(function (transport) {
    openChannel(transport, route, function (postToHost) {
      // One answer comes as its text, several as a list.
      var answered = function (answers) {
        if (typeof answers === 'string')
          route(answers);
        else
          answers.forEach(route);
      };
      post = function (text) { postToHost(text, answered); };
      queue.splice(0).forEach(post);
    });
  });

  window.addEventListener('message', function (event) {
    var data = event.data;
    // Only frames of this very page: a window elsewhere (a popup, say) may hold a document of the same origin.
    if (event.source === window || !event.source || event.source.top !== window ||
        frameOrigin === null || event.origin !== frameOrigin ||
        !data || typeof data.vkrPost !== 'string' || data.vkrPost.length > maxMessageLength)
      return;
    var uuid = correlationId(parse(data.vkrPost));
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
    if (parsed !== unparsable)
      receive(parsed);
  });
}

window.chrome = window.chrome || {};
window.chrome.webview = webview;

// Web requests of the app's pages go through the host: the same-origin rule stays on in the engine, and an
// app page ("file:" or the app scheme) is of another origin than every web server.
function isRelayed(url) {
  return relayWebRequests && (url.protocol === 'http:' || url.protocol === 'https:');
}

function toBase64(buffer) {
  var bytes = new Uint8Array(buffer), text = '';
  for (var i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

function fromBase64(text) {
  var binary = atob(text || ''), bytes = new Uint8Array(binary.length);
  for (var i = 0; i < binary.length; ++i)
    bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Settles with {status, statusText, url, headers: [[name, value]...], body: base64}; fails like a network error.
function relay(method, url, headers, body) {
  return new Promise(function (resolve, reject) {
    var uuid = 'request-' + Math.random().toString(16).slice(2) + '-' + Date.now().toString(16);
    relayed.set(uuid, {resolve: resolve, reject: reject});
    var request = {method: method, url: url, headers: headers, body: body && body.byteLength ? toBase64(body) : null};
    send(fitting(stringify({httpRequest: request, uuid: uuid})));
  });
}

function headerValue(headers, name) {
  var values = headers.filter(function (pair) { return pair[0].toLowerCase() === name.toLowerCase(); });
  return values.length ? values.map(function (pair) { return pair[1]; }).join(', ') : null;
}

var nativeFetch = window.fetch;
window.fetch = function (input, init) {
  var request;
  try {
    request = new Request(input, init);
  } catch (e) {
    return nativeFetch.call(this, input, init);
  }
  var url = new URL(request.url);
  if (isRelayed(url)) {
    if (request.signal.aborted)
      return Promise.reject(new DOMException('The request was aborted.', 'AbortError'));
    return request.arrayBuffer().then(function (body) {
      return relay(request.method, request.url, Array.from(request.headers), body);
    }).then(function (answer) {
      var empty = [101, 204, 205, 304].indexOf(answer.status) >= 0;
      var response = new Response(empty ? null : fromBase64(answer.body),
                                  {status: answer.status, statusText: answer.statusText, headers: answer.headers});
      Object.defineProperty(response, 'url', {value: answer.url});
      return response;
    });
  }
  // Documents of the app scheme: fetch() does not take that scheme, but takes the same file as "file:".
  if (location.protocol === appScheme && url.protocol === appScheme)
    return nativeFetch.call(this, new Request('file://' + url.pathname + url.search, request));
  return nativeFetch.call(this, input, init);
};

// The same for XMLHttpRequest: asynchronous requests to the web are relayed, everything else is the engine's.
var NativeXMLHttpRequest = window.XMLHttpRequest;
var RelayedXMLHttpRequest = class XMLHttpRequest extends NativeXMLHttpRequest {
  open(method, url, async) {
    var target = new URL(url, document.baseURI);
    this.hostCall = null;
    if (!isRelayed(target) || async === false)
      return super.open.apply(this, arguments);
    this.hostCall = {method: String(method).toUpperCase(), url: target.href, headers: [], state: 1, answer: null};
    this.raise('readystatechange');
  }
  setRequestHeader(name, value) {
    if (!this.hostCall)
      return super.setRequestHeader(name, value);
    this.hostCall.headers.push([String(name), String(value)]);
  }
  send(body) {
    if (!this.hostCall)
      return super.send(body);
    var call = this.hostCall, xhr = this;
    var payload = body === undefined || body === null || call.method === 'GET' || call.method === 'HEAD'
                      ? null : new Response(body);
    if (payload && payload.headers.get('content-type') && headerValue(call.headers, 'content-type') === null)
      call.headers.push(['Content-Type', payload.headers.get('content-type')]);
    (payload ? payload.arrayBuffer() : Promise.resolve(null)).then(function (bytes) {
      return relay(call.method, call.url, call.headers, bytes);
    }).then(function (answer) {
      if (xhr.hostCall !== call)
        return;
      call.answer = answer;
      call.bytes = fromBase64(answer.body);
      [2, 3, 4].forEach(function (state) {
        call.state = state;
        xhr.raise('readystatechange');
      });
      xhr.raise('load');
      xhr.raise('loadend');
    }, function () {
      if (xhr.hostCall !== call)
        return;
      call.state = 4;
      xhr.raise('readystatechange');
      xhr.raise('error');
      xhr.raise('loadend');
    });
  }
  abort() {
    if (!this.hostCall)
      return super.abort();
    this.hostCall = {state: 0, answer: null, headers: []};
    this.raise('abort');
    this.raise('loadend');
  }
  raise(type) {
    this.dispatchEvent(type === 'readystatechange' ? new Event(type) : new ProgressEvent(type));
  }
  get readyState() { return this.hostCall ? this.hostCall.state : super.readyState; }
  get status() { return this.hostCall ? (this.hostCall.answer ? this.hostCall.answer.status : 0) : super.status; }
  get statusText() { return this.hostCall ? (this.hostCall.answer ? this.hostCall.answer.statusText : '') : super.statusText; }
  get responseURL() { return this.hostCall ? (this.hostCall.answer ? this.hostCall.answer.url : '') : super.responseURL; }
  get responseXML() { return this.hostCall ? null : super.responseXML; }
  get responseText() {
    if (!this.hostCall)
      return super.responseText;
    return this.hostCall.bytes ? new TextDecoder().decode(this.hostCall.bytes) : '';
  }
  get response() {
    if (!this.hostCall)
      return super.response;
    var bytes = this.hostCall.bytes;
    if (!bytes)
      return this.responseType === '' || this.responseType === 'text' ? '' : null;
    switch (this.responseType) {
    case 'arraybuffer':
      return bytes.buffer;
    case 'blob':
      return new Blob([bytes], {type: this.getResponseHeader('content-type') || ''});
    case 'json':
      try {
        return JSON.parse(this.responseText);
      } catch (e) {
        return null;
      }
    case 'document':
      return null;
    default:
      return this.responseText;
    }
  }
  getResponseHeader(name) {
    if (!this.hostCall)
      return super.getResponseHeader(name);
    return this.hostCall.answer ? headerValue(this.hostCall.answer.headers, String(name)) : null;
  }
  getAllResponseHeaders() {
    if (!this.hostCall)
      return super.getAllResponseHeaders();
    return this.hostCall.answer ? this.hostCall.answer.headers.map(function (pair) {
      return pair[0].toLowerCase() + ': ' + pair[1] + '\r\n';
    }).join('') : '';
  }
};
window.XMLHttpRequest = RelayedXMLHttpRequest;

// A "file:" page: the engine starts a worker only from the worker's own origin, and the app's files reach workers
// through the app scheme, another origin than "file:". A hidden frame of the app scheme starts the page's workers
// there, from the files' own addresses, and passes their messages and errors on; other workers are the engine's own.
if (location.protocol === 'file:' && frameOrigin !== null && window.top === window)
  startWorkersInTheAppScheme();

function startWorkersInTheAppScheme() {
  var NativeWorker = window.Worker, NativeSharedWorker = window.SharedWorker;
  var host = null;
  // The frame lives in a closed shadow tree beside the body, out of the page's way; it loads once, when the first
  // worker starts, and every worker of the page lives as long as it.
  var hostWindow = function () {
    if (host === null) {
      host = new Promise(function (resolve) {
        var holder = document.createElement('vkr-workers');
        var frame = document.createElement('iframe');
        frame.style.display = 'none';
        frame.addEventListener('load', function () { resolve(frame.contentWindow); }, {once: true});
        frame.src = frameOrigin + '/';
        holder.attachShadow({mode: 'closed'}).appendChild(frame);
        document.documentElement.appendChild(holder);
      });
    }
    return host;
  };
  // The address of an app file in the app scheme, where the page's modules have theirs too (a worker made from
  // import.meta.url); null for any other.
  var appAddress = function (scriptURL) {
    var url;
    try {
      url = new URL(scriptURL, document.baseURI);
    } catch (e) {
      return null; // the engine's constructor says what is wrong with it
    }
    if (url.origin === frameOrigin)
      return url.href;
    return url.protocol === 'file:' && url.host === '' ? frameOrigin + url.pathname + url.search + url.hash : null;
  };
  // Asks the frame to start the worker; what it says comes over the returned port.
  var start = function (address, options, shared) {
    var channel = new MessageChannel();
    var order = {address: address, options: options, shared: shared};
    hostWindow().then(function (frame) {
      frame.postMessage({vkrStartWorker: order}, frameOrigin, [channel.port2]);
    });
    return channel.port1;
  };
  var raiseError = function (target, what) {
    target.dispatchEvent(what.kind === 'failed' ? new Event('error', {cancelable: true})
                         : new ErrorEvent('error', {message: what.message, filename: what.filename || '',
                                                    lineno: what.lineno || 0, colno: what.colno || 0,
                                                    cancelable: true}));
  };
  // The on<event> attributes the engine's own workers have.
  var withHandlers = function (target, types) {
    types.forEach(function (type) {
      target['on' + type] = null;
      target.addEventListener(type, function (event) {
        var handler = target['on' + type];
        if (typeof handler === 'function')
          handler.call(target, event);
      });
    });
  };
  var transferList = function (options) {
    return Array.isArray(options) ? options : options && Array.isArray(options.transfer) ? options.transfer : [];
  };

  class Worker extends EventTarget {
    constructor(scriptURL, options) {
      var address = appAddress(scriptURL);
      if (address === null)
        return new NativeWorker(scriptURL, options);
      super();
      var port = start(address, options, false), worker = this;
      withHandlers(this, ['message', 'messageerror', 'error']);
      port.onmessage = function (event) {
        var said = event.data;
        if (said.kind === 'message')
          worker.dispatchEvent(new MessageEvent('message', {data: said.data, ports: event.ports}));
        else if (said.kind === 'messageerror')
          worker.dispatchEvent(new MessageEvent('messageerror'));
        else
          raiseError(worker, said);
      };
      this.vkrPort = port;
    }
    postMessage(message, options) {
      var transfer = transferList(options);
      this.vkrPort.postMessage({kind: 'message', data: message, transfer: transfer}, transfer);
    }
    terminate() {
      this.vkrPort.postMessage({kind: 'terminate'});
      this.vkrPort.close();
    }
    static [Symbol.hasInstance](object) {
      return object instanceof NativeWorker || Function.prototype[Symbol.hasInstance].call(this, object);
    }
  }

  // The page's port is one end of a channel whose other end the frame joins to the shared worker's own port.
  class SharedWorker extends EventTarget {
    constructor(scriptURL, options) {
      var address = appAddress(scriptURL);
      if (address === null || typeof NativeSharedWorker !== 'function')
        return new NativeSharedWorker(scriptURL, options);
      super();
      var channel = new MessageChannel(), control = start(address, options, true), worker = this;
      withHandlers(this, ['error']);
      control.postMessage({kind: 'port'}, [channel.port2]);
      control.onmessage = function (event) {
        raiseError(worker, event.data);
      };
      this.port = channel.port1;
    }
    static [Symbol.hasInstance](object) {
      return (typeof NativeSharedWorker === 'function' && object instanceof NativeSharedWorker) ||
             Function.prototype[Symbol.hasInstance].call(this, object);
    }
  }

  window.Worker = Worker;
  if (typeof NativeSharedWorker === 'function')
    window.SharedWorker = SharedWorker;
}
