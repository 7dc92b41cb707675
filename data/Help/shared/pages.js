/*
 * Asks the IDE pane for its facts (theme, version, ...) once and shows them. A page opened in a desktop browser has
 * no page object: it stays light and keeps the texts written in it. The title is set once the facts are known, so
 * whoever watches the title knows the page is ready.
 */
(function () {
  var root = document.documentElement;

  function show(facts) {
    if (facts && facts.dark_theme === '1')
      root.classList.add('dark');
    var fields = document.querySelectorAll('[data-fact]');
    for (var i = 0; i < fields.length; i++) {
      var value = facts ? facts[fields[i].getAttribute('data-fact')] : undefined;
      if (typeof value !== 'string' || value === '')
        continue;
      // The operating system text comes from the IDE as markup; everything else is plain text.
      if (fields[i].hasAttribute('data-markup'))
        fields[i].innerHTML = value;
      else
        fields[i].textContent = value;
      fields[i].hidden = false;
    }
    var firstRun = document.getElementById('first-run');
    if (firstRun && facts && facts.exec_count === '0')
      firstRun.hidden = false;
    document.title = root.getAttribute('data-title');
  }

  function ask() {
    var framed = window.vkr && window.chrome && window.chrome.webview;
    if (!framed) {
      show(null);
      return;
    }
    window.vkr.hello().then(show, function () { show(null); });
  }

  if (document.readyState === 'loading')
    document.addEventListener('DOMContentLoaded', ask);
  else
    ask();
})();
