// The engine's context menu, trimmed to editing. Its own items act on the
// view as a browser would (Back, Forward, Stop, Reload, opening a link or an
// image elsewhere, the inspector); in the application a Reload drops what
// is being typed. What is left is cut, copy, paste and their kin, which text
// fields need.
#pragma once

typedef struct _WebKitContextMenu WebKitContextMenu;

namespace tolvik::shell {

// Removes every item that is not an editing item, and the separators that
// no longer stand between two items. True when nothing is left: the menu
// then must not open at all.
bool keep_editing_items(WebKitContextMenu* menu);

}  // namespace tolvik::shell
