// Filling the previews of records' image attachments, after the listing
// command has let go of the database.
#pragma once

#include <filesystem>
#include <span>

#include "attachment/preview.hpp"
#include "model/records.hpp"
#include "shared/db/state.hpp"

namespace tolvik::attachment {

// Sets `preview_url` of every image attachment of `items`, in order. The
// database is locked only for each short read of a stored path; decoding
// runs without it. Never fails: an attachment whose preview cannot be built
// is left without one.
void attach_previews(shared::db::DbState& db, const std::filesystem::path& data_dir, std::span<model::Item> items,
                     const preview::Limits& limits = {});

}  // namespace tolvik::attachment
