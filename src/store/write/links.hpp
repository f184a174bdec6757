// The inferred links a record's body produces.
#pragma once

#include <string_view>

#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store::write {

// Rebuilds the record's inferred "mentions" links from its body: drops the
// inferred ones it has, then links each mentioned record, project or person
// that exists (never the record itself), in order of first mention. Links made
// by hand are left alone, and one that already joins the same ends keeps its
// row. Opens no transaction: it runs inside the caller's.
StoreResult<void> sync_body_links(db::Connection& conn, std::string_view item_id, std::string_view body,
                                  std::string_view now);

}  // namespace tolvik::store::write
