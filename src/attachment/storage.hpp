// Deleting attachment files whose rows are gone. The store lists a file in
// `attachment_pending_deletion` in the same write that deletes its row; the
// file and its folder are deleted here, and the entry is struck only once the
// file is really gone, so a failure is retried at the next start.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::attachment::storage {

// Deletes each file *data*/attachments/*rel path* and its folder when that is
// empty, then strikes the deleted ones from the pending list. A file that
// cannot be deleted is printed and stays listed; only a database error while
// striking is returned (the entries not yet struck stay listed).
store::StoreResult<void> discard_all(db::Connection& conn, const std::filesystem::path& data_dir,
                                     std::span<const std::string> rel_paths);

// The start-up pass: hands the whole pending list to discard_all and answers
// how many entries it held, deleted or not.
store::StoreResult<std::size_t> sweep(db::Connection& conn, const std::filesystem::path& data_dir);

// sweep with its start-up lines: the count when it is not 0, the error when
// there is one. Never fails the start.
void sweep_at_start(db::Connection& conn, const std::filesystem::path& data_dir);

}  // namespace tolvik::attachment::storage
