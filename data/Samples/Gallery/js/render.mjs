// Fills a list element with one entry per item; text goes in as text, never as markup.
export function renderItems(list, items) {
  list.replaceChildren(...items.map((item) => {
    const entry = document.createElement('li');
    const title = document.createElement('strong');
    title.textContent = item.title;
    entry.append(title, document.createTextNode(item.description));
    return entry;
  }));
}
