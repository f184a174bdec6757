#include "x11/screenshot/gtk_file_dialog.hpp"

#include <gtk/gtk.h>

namespace tolvik::x11::screenshot {

std::expected<std::vector<std::filesystem::path>, std::string> GtkFileDialog::choose_files(std::string_view title) {
  std::vector<std::filesystem::path> chosen;
  const std::string title_text(title);
  auto handed = hand_over_([&] {
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(title_text.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), TRUE);
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
      GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
      for (GSList* f = files; f; f = f->next) {
        chosen.emplace_back(static_cast<const char*>(f->data));
        g_free(f->data);
      }
      g_slist_free(files);
    }
    g_object_unref(dialog);
  });
  if (!handed) return std::unexpected(handed.error());
  return chosen;
}

}  // namespace tolvik::x11::screenshot
