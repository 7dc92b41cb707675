/*
 * The page object of the IDE's own pages: vkr.call(funcID, args) posts {id, uuid, data} to the IDE and returns a
 * promise that the reply carrying the same uuid settles, resolved with its result when it succeeded. Calls wait
 * independently of each other; a call the IDE never answers stays pending.
 */
window.vkr = {
  call: function (funcID, args) {
    var uuid = 'xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx'.replace(/[xy]/g, function (c) {
      var r = Math.random() * 16 | 0;
      return (c === 'x' ? r : (r & 0x3 | 0x8)).toString(16);
    });
    return new Promise(function (resolve, reject) {
      var webview = window.chrome.webview;
      var listener = function (event) {
        if (!event.data || event.data.uuid !== uuid)
          return;
        webview.removeEventListener('message', listener);
        if (event.data.success === true)
          resolve(event.data.result);
        else
          reject(event.data.result);
      };
      webview.addEventListener('message', listener);
      webview.postMessage({id: funcID, uuid: uuid, data: args});
    });
  }
};
