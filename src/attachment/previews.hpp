// Filling the previews of records' image attachments, after the listing
// command has let go of the database.
#pragma once

#include <filesystem>
#include <span>

#include "attachment/preview.hpp"
#include "attachment/preview_cache.hpp"
#include "model/records.hpp"
#include "db/state.hpp"

namespace tolvik::attachment {

// The previews every listing shares.
PreviewCache& shared_previews();

// Whether attach_previews would look at any of the record's attachments.
bool has_images(const model::Item& item);

// Sets `preview_url` of every image attachment of `items`, in order. The
// database is locked once, to read the stored paths; building previews (or
// finding them in `cache`) runs without it. Never fails: an attachment whose
// preview cannot be built is left without one.
void attach_previews(db::DbState& db, const std::filesystem::path& data_dir, std::span<model::Item> items,
                     const preview::Limits& limits = {}, PreviewCache& cache = shared_previews());

}  // namespace tolvik::attachment
