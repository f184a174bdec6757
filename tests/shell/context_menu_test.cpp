// The engine's context menu keeps only its editing items: on the test
// display a right click away from any field opens nothing, one in a text
// field offers cut, copy and paste; and the trimming itself over menus as
// the engine builds them.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <algorithm>
#include <webkit2/webkit2.h>

#include "shell/context_menu.hpp"
#include "shell/display_support.hpp"
#include "shell/webview_support.hpp"

namespace tolvik::shell::testing {
namespace {

// Separator items have no stock action, so this value stands for them in action lists, both when a
// menu is read and when one is built.
constexpr auto kSeparator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

// Lists a menu's items in order, with each separator as kSeparator, so menus compare as plain
// vectors.
std::vector<WebKitContextMenuAction> actions_of(WebKitContextMenu* menu) {
  std::vector<WebKitContextMenuAction> actions;
  for (GList* at = webkit_context_menu_get_items(menu); at != nullptr; at = at->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(at->data);
    actions.push_back(webkit_context_menu_item_is_separator(item) ? kSeparator
                                                                  : webkit_context_menu_item_get_stock_action(item));
  }
  return actions;
}

// Builds a menu from stock actions; the caller owns it and must unref it.
WebKitContextMenu* menu_of(const std::vector<WebKitContextMenuAction>& actions) {
  WebKitContextMenu* menu = webkit_context_menu_new();
  for (auto action : actions) {
    webkit_context_menu_append(menu, action == kSeparator ? webkit_context_menu_item_new_separator()
                                                          : webkit_context_menu_item_new_from_stock_action(action));
  }
  return menu;
}

using ContextMenuTest = WebviewTest;

// Runs keep_editing_items over menus shaped like the engine's and checks both its return value,
// true when nothing is left, and the items that remain.
TEST_F(ContextMenuTest, OnlyEditingItemsAndTheSeparatorsBetweenThemStay) {
  using A = WebKitContextMenuAction;
  const A back = WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, forward = WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
          stop = WEBKIT_CONTEXT_MENU_ACTION_STOP, reload = WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
          cut = WEBKIT_CONTEXT_MENU_ACTION_CUT, copy = WEBKIT_CONTEXT_MENU_ACTION_COPY,
          paste = WEBKIT_CONTEXT_MENU_ACTION_PASTE, del = WEBKIT_CONTEXT_MENU_ACTION_DELETE,
          all = WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, methods = WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS,
          emoji = WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, sep = kSeparator;
  // In the last case, removing back leaves three separators between copy and paste, which collapse
  // to one, while the separators at either end are dropped.
  const struct {
    const char* what;
    std::vector<A> given;
    std::vector<A> kept;
  } cases[] = {
      {"the page's own menu", {back, forward, stop, reload}, {}},
      {"a text field's menu", {cut, copy, paste, del, sep, all, sep, methods, emoji},
       {cut, copy, paste, del, sep, all, sep, methods, emoji}},
      {"a link",
       {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, sep, copy},
       {copy}},
      {"an image",
       {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD},
       {}},
      {"the inspector", {copy, sep, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT}, {copy}},
      {"separators at the ends and in a row", {sep, copy, sep, sep, back, sep, paste, sep}, {copy, sep, paste}},
  };
  for (const auto& c : cases) {
    WebKitContextMenu* menu = menu_of(c.given);
    EXPECT_EQ(keep_editing_items(menu), c.kept.empty()) << c.what;
    EXPECT_EQ(actions_of(menu), c.kept) << c.what;
    // Each built menu is released once checked.
    g_object_unref(menu);
  }
}

// Right clicks through XTest, as a person's.
void right_click(int x, int y) {
  // Uses the X connection GDK opened, so the events reach the display where the window is.
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  // Screen -1 means the current screen. The pointer moves first so the press lands at x, y.
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  // Button 3 is the right button; a press and then a release make one full click.
  XTestFakeButtonEvent(display, 3, True, CurrentTime);
  XTestFakeButtonEvent(display, 3, False, CurrentTime);
  // Flushed so the fake events reach the server now rather than at Xlib's next flush.
  XFlush(display);
}

// The menus the view would open, as they are once the window has trimmed
// them; none is opened, so no menu takes the pointer from the next click.
struct MenusSeen {
  std::vector<std::vector<WebKitContextMenuAction>> menus;
  // Records the menu as trimmed and returns TRUE, which marks the signal handled so the view opens
  // nothing.
  static gboolean seen(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer self) {
    static_cast<MenusSeen*>(self)->menus.push_back(actions_of(menu));
    return TRUE;
  }
};

TEST_F(ContextMenuTest, ARightClickAwayFromFieldsOpensNothingAndAFieldKeepsItsEditing) {
  Window& main = open("main");
  main.set_position({0, 0});
  main.set_size({400, 300});
  // Waits until the move lands, so that the screen coordinates below line up with the page.
  ASSERT_TRUE(spin_until([&] { return main.outer_position() == PhysicalPosition{0, 0}; }));
  // The field covers page x 20–220 and y 150–250. The capturing contextmenu listener counts every
  // right click the page sees.
  ASSERT_TRUE(run_js(main, R"(
    const field = document.createElement('input');
    // Tall, so a window manager's title bar above the page does not matter.
    field.style = 'position:fixed; left:20px; top:150px; width:200px; height:100px';
    field.value = 'typed';
    document.body.append(field);
    window.rightClicks = 0;
    document.addEventListener('contextmenu', () => window.rightClicks++, true);
    return true;)"));
  MenusSeen seen;
  // Runs after the window's own handler, which stops the signal when
  // nothing is left to show.
  g_signal_connect(main.native_web_view(), "context-menu", G_CALLBACK(MenusSeen::seen), &seen);

  // With the window at 0,0, screen (300, 100) is right of the field and above it whatever the
  // title bar, since its page y is at most 100.
  right_click(300, 100);
  ASSERT_TRUE(wait_js(main, "return window.rightClicks === 1")) << "the page never saw the first right click";
  // The field's menu comes after the first click's would have.
  right_click(100, 215);
  // Screen y 215 lands inside the field for any title bar up to 65 pixels, as 215 − 65 = 150.
  ASSERT_TRUE(spin_until([&] { return !seen.menus.empty(); })) << "the field's right click opened no menu";
  ASSERT_TRUE(wait_js(main, "return window.rightClicks === 2"));
  // One menu in all shows that the first click produced none.
  ASSERT_EQ(seen.menus.size(), 1u) << "a menu opened away from the field";
  const auto& field_menu = seen.menus.front();
  for (auto wanted : {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE}) {
    EXPECT_NE(std::find(field_menu.begin(), field_menu.end(), wanted), field_menu.end()) << wanted;
  }
  for (auto gone : {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
                    WEBKIT_CONTEXT_MENU_ACTION_STOP, WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
                    WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT}) {
    EXPECT_EQ(std::find(field_menu.begin(), field_menu.end(), gone), field_menu.end()) << gone;
  }
  // Disconnected before `seen` goes out of scope, since the handler holds its address.
  g_signal_handlers_disconnect_by_data(main.native_web_view(), &seen);
}

}  // namespace
}  // namespace tolvik::shell::testing
