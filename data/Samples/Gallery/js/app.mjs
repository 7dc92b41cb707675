// Loads the item list from the app's own files at run time and shows it.
import { renderItems } from './render.mjs';

async function loadItems() {
  const response = await fetch('data/items.json');
  if (!response.ok)
    throw new Error(`HTTP ${response.status}`);
  return response.json();
}

const status = document.getElementById('status');
loadItems()
  .then((items) => {
    renderItems(document.getElementById('items'), items);
    status.textContent = `${items.length} items`;
  })
  .catch((error) => {
    status.textContent = `The items could not be loaded: ${error.message}`;
  });
