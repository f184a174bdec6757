/*
 * Turns UpdateInfo and DownloadEvent into the JSON the page receives, and describes the same two
 * shapes in descriptor tables that update_types hands out. The tables and the writers must agree
 * on field names, tag values and which fields may be null.
 */
#include "update/wire.hpp"

namespace tolvik::update {

void to_json(nlohmann::ordered_json& j, const UpdateInfo& info) {
  j = nlohmann::ordered_json::object();
  j["version"] = info.version;
  // Absent notes are written as null, so the key is always present.
  j["notes"] = info.notes ? nlohmann::ordered_json(*info.notes) : nullptr;
}

std::string download_event_json(const DownloadEvent& event) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  switch (event.kind) {
    case DownloadEvent::Kind::Started:
      j["event"] = "Started";
      // ordered_json keeps "event" first. A Started event with no known length writes
      // "contentLength": null.
      j["contentLength"] = event.content_length ? nlohmann::ordered_json(*event.content_length) : nullptr;
      break;
    case DownloadEvent::Kind::Progress:
      j["event"] = "Progress";
      j["chunkLength"] = event.chunk_length;
      break;
    case DownloadEvent::Kind::Finished: j["event"] = "Finished"; break;
  }
  return j.dump();
}

namespace {
using model::desc::FieldDesc;
using model::desc::TypeDesc;
// The entries whose third value is true are notes and contentLength, the two fields written as
// null when absent.
constexpr FieldDesc kFields[] = {
    {"version", model::desc::kString, false, ""},
    {"notes", model::desc::kString, true, " The release notes, when the update server has any."},
};
constexpr FieldDesc kStartedFields[] = {
    {"contentLength", model::desc::kInteger, true, " The package's size, when the server says it."},
};
constexpr FieldDesc kProgressFields[] = {
    {"chunkLength", model::desc::kInteger, false, " Bytes received since the last report."},
};
// Variant names match the "event" strings written by download_event_json, and the DownloadEvent
// type below names "event" as its tag. Finished carries no fields.
constexpr model::desc::VariantDesc kDownloadVariants[] = {
    {"Started", "Started", "", kStartedFields},
    {"Progress", "Progress", "", kProgressFields},
    {"Finished", "Finished", "", {}},
};
constexpr TypeDesc kTypes[] = {
    {"UpdateInfo", " A newer version the update server offers.", TypeDesc::Shape::Record, kFields, {}, {}},
    {"DownloadEvent", " One step of the update's download.", TypeDesc::Shape::Tagged, {}, kDownloadVariants, "event"},
};
}  // namespace

// The span views a static array, so it stays valid for the program's life.
std::span<const model::desc::TypeDesc> update_types() { return kTypes; }

}  // namespace tolvik::update
