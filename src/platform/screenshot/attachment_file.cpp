/*
 * Serialises an AttachmentFile to an ordered JSON object with snake-case keys and publishes a
 * static description of the same record. The key names appear separately in to_json and in
 * kFields, so renaming a field means changing both to keep the wire and its description agreeing.
 */
#include "platform/screenshot/attachment_file.hpp"

namespace tolvik::platform::screenshot {

// Any earlier content of j is discarded; ordered_json keeps the keys in insertion order: path,
// name, size, mime, preview_url.
void to_json(nlohmann::ordered_json& j, const AttachmentFile& f) {
  j = nlohmann::ordered_json::object();
  j["path"] = f.path;
  j["name"] = f.name;
  j["size"] = f.size;
  j["mime"] = f.mime;
  j["preview_url"] = f.preview_url;
}

namespace {
using model::desc::FieldDesc;
using model::desc::TypeDesc;

constexpr FieldDesc kFields[] = {
    {"path", model::desc::kString, false,
     " Where the file actually is. Whether an attachment survives at all comes\n"
     " down to having this: it is what lets a click open the real file, and\n"
     " what the chat backend reads the bytes from when the conversation is\n"
     " sent to the model."},
    {"name", model::desc::kString, false, ""},
    {"size", model::desc::kInteger, false, ""},
    {"mime", model::desc::kString, false, ""},
    {"preview_url", model::desc::kString, false,
     " A data URL, used only for the thumbnail and inline preview. Empty for\n"
     " anything that is not an image small enough to carry inline."},
};
constexpr TypeDesc kTypes[] = {
    {"AttachmentFile",
     " A file about to ride as an attachment: a fresh region screenshot, a file\n"
     " picked in the native dialog, or one dropped onto the capture panel.",
     TypeDesc::Shape::Record, kFields, {}, {}},
};
}  // namespace

// The array is static, so the span stays valid for the whole program.
std::span<const model::desc::TypeDesc> attachment_file_types() { return kTypes; }

}  // namespace tolvik::platform::screenshot
