#include "shell/context_menu.hpp"

#include <webkit2/webkit2.h>

#include <vector>

namespace tolvik::shell {

namespace {

bool is_editing_action(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool keep_editing_items(WebKitContextMenu* menu) {
  // Decided over a copy of the list: removing an item changes the menu's own.
  std::vector<WebKitContextMenuItem*> items;
  for (GList* at = webkit_context_menu_get_items(menu); at != nullptr; at = at->next) {
    items.push_back(WEBKIT_CONTEXT_MENU_ITEM(at->data));
  }
  std::vector<WebKitContextMenuItem*> removed;
  bool item_before = false;                         // a kept item since the last kept separator
  WebKitContextMenuItem* pending_separator = nullptr;  // kept only when an item follows it
  for (WebKitContextMenuItem* item : items) {
    if (webkit_context_menu_item_is_separator(item)) {
      if (item_before && pending_separator == nullptr) {
        pending_separator = item;
      } else {
        removed.push_back(item);
      }
      continue;
    }
    if (is_editing_action(webkit_context_menu_item_get_stock_action(item))) {
      item_before = true;
      pending_separator = nullptr;
    } else {
      removed.push_back(item);
    }
  }
  if (pending_separator != nullptr) removed.push_back(pending_separator);
  for (WebKitContextMenuItem* item : removed) webkit_context_menu_remove(menu, item);
  return webkit_context_menu_get_n_items(menu) == 0;
}

}  // namespace tolvik::shell
